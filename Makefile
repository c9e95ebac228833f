# The front door: each target installs the Debian packages it lacks, configures and builds what it
# needs, then runs. make run needs only the program's part of tools/debian-pakete.txt; the tests,
# the benchmarks and the package need the rest as well.
# SANITIZE=1: the same targets on a build of its own with AddressSanitizer and
# UndefinedBehaviorSanitizer.
ifeq ($(SANITIZE),1)
BUILD_DIR ?= build-sanitize
CMAKE_SCHALTER += -DSANITIZE=ON
endif
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: all run alles_bauen test bench install package test-debian13 test-paket windows \
	test-windows test-reproduzierbar package-arm64 test-arm64 clean

DEBIAN_RELEASE := $(shell . /etc/os-release && echo $$VERSION_CODENAME)
ALS_ROOT := $(if $(filter 0,$(shell id -u)),,sudo)

# The time that every time stamp in a release file takes, so that the same commit gives the same
# bytes: the caller's SOURCE_DATE_EPOCH, or else the time of the commit that the tree is (from git
# in a clone, from what git archive wrote into a release tarball), or else the date of the
# changelog's latest entry (tools/quellstand). Exported, for the tools that read it (CPack, the
# linker, strip).
ifeq ($(strip $(SOURCE_DATE_EPOCH)),)
SOURCE_DATE_EPOCH := $(shell tools/quellstand zeit)
endif
ifeq ($(strip $(SOURCE_DATE_EPOCH)),)
$(error tools/quellstand found no time for the release files' time stamps)
else
ohne_0_bis_4 = $(subst 0,,$(subst 1,,$(subst 2,,$(subst 3,,$(subst 4,,$(1))))))
ohne_ziffern = $(call ohne_0_bis_4,$(subst 5,,$(subst 6,,$(subst 7,,$(subst 8,,$(subst 9,,$(1)))))))
ifneq ($(words $(SOURCE_DATE_EPOCH))$(call ohne_ziffern,$(SOURCE_DATE_EPOCH)),1)
$(error SOURCE_DATE_EPOCH="$(SOURCE_DATE_EPOCH)" is not a whole number of seconds since 1970)
endif
export SOURCE_DATE_EPOCH
endif

# Configures $(BUILD_DIR) once, with the tests if $(1) is ON. A tree that has the tests keeps
# them when only the program is asked for; later changes of the CMake files reconfigure by
# themselves when building.
define konfigurieren
	@if [ ! -f $(BUILD_DIR)/CMakeCache.txt ] || { [ $(1) = ON ] && \
	    ! grep -q '^BUILD_TESTING:BOOL=ON' $(BUILD_DIR)/CMakeCache.txt; }; then \
	    echo cmake -S . -B $(BUILD_DIR) -DBUILD_TESTING=$(1) $(CMAKE_SCHALTER); \
	    cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=$(1) \
	        $(CMAKE_SCHALTER); \
	fi
endef

all:
	@tools/pakete-installieren programm
	$(call konfigurieren,OFF)
	cmake --build $(BUILD_DIR) -j $(JOBS)

run:
	@tools/pakete-installieren programm
	$(call konfigurieren,OFF)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target taktische-zeit
	$(BUILD_DIR)/app/taktische-zeit

# Everything, with the tests and the benchmarks.
alles_bauen:
	@tools/pakete-installieren programm pruefung sbom-schema
	$(call konfigurieren,ON)
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Everything but the Windows build's tests, which make test-windows runs.
test: alles_bauen
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) -LE windows

# The fit's benchmark, two minutes of idle cost beside the floors and xclock, then start-up times.
bench: alles_bauen
	$(BUILD_DIR)/bench/schriftanpassung_bench
	bench/idle $(BUILD_DIR)
	bench/start $(BUILD_DIR)

# Installs under CMAKE_INSTALL_PREFIX (/usr/local unless PREFIX=... is given), below DESTDIR if set.
install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) $(if $(PREFIX),--prefix "$(PREFIX)")

# What a release says of its makers, where the caller gives it: MAINTAINER="Name <address>", the
# package's maintainer; HOMEPAGE=URL, the program's homepage; QUELLE=URL, where its source is
# published (for the SBOM). The build keeps them for later runs; HOMEPAGE= clears the homepage
# again. As cmake switches for a build here, and as make's own assignments for one in a chroot.
angaben := MAINTAINER:TAKTISCHE_ZEIT_MAINTAINER HOMEPAGE:TAKTISCHE_ZEIT_HOMEPAGE \
	QUELLE:TAKTISCHE_ZEIT_QUELLE
gegeben = $(filter-out undefined,$(origin $(1)))
als_wort = '$(subst ','\'',$(1))'
paket_schalter = $(foreach a,$(angaben),$(if $(call gegeben,$(word 1,$(subst :, ,$(a)))),\
	-D$(word 2,$(subst :, ,$(a)))=$(call als_wort,$($(word 1,$(subst :, ,$(a)))))))
paket_angaben = $(foreach a,$(angaben),$(if $(call gegeben,$(word 1,$(subst :, ,$(a)))),\
	$(word 1,$(subst :, ,$(a)))=$(call als_wort,$($(word 1,$(subst :, ,$(a)))))))

# Builds the Debian package $(BUILD_DIR)/taktische-zeit_<version>_<architecture>.deb, and
# SHA256SUMS and the build record (tools/baunachweis) beside it. The package's folders and members
# get the modes a release has, whatever the caller's umask.
package:
	@tools/pakete-installieren programm pruefung
	$(call konfigurieren,OFF)
	$(if $(strip $(paket_schalter)),cmake -B $(BUILD_DIR) $(paket_schalter))
	cmake --build $(BUILD_DIR) -j $(JOBS)
	rm -f $(BUILD_DIR)/taktische-zeit_* $(BUILD_DIR)/SHA256SUMS
	cd $(BUILD_DIR) && umask 022 && cpack -G DEB
	tools/pruefsummen $(BUILD_DIR) taktische-zeit_
	tools/baunachweis $(BUILD_DIR)

# The whole suite in a fresh minimal Debian 13 (a chroot; needs root): make test and make package
# from a clean clone of HEAD; then that package installed, started and purged in another one.
test-debian13:
	@tools/pakete-installieren chroot
	rm -rf $(BUILD_DIR)/debian13
	tools/debian-chroot test trixie $(BUILD_DIR)/debian13
	tools/debian-chroot paket trixie $(BUILD_DIR)/debian13/taktische-zeit_*.deb

# This machine's package installed, started and purged in a fresh chroot of the same release.
test-paket: package
	@tools/pakete-installieren chroot
	tools/debian-chroot paket $(DEBIAN_RELEASE) $(BUILD_DIR)/taktische-zeit_*.deb

# The Windows installer, portable zip and MSI package in build-windows/ (or WINDOWS_BUILD_DIR, a
# folder of this tree), cross-built with Debian's MinGW-w64 against Qt built from Debian 13's
# source. Debian 13 builds them itself; other releases, whose Qt host tools are of another
# version, build them in a Debian 13 chroot (as root, through sudo). SIGN_CERT=cert.pem
# SIGN_KEY=key.pem signs the program and both installers. PRUEFVERSION=x.y builds the tree as that
# version, only for the test of upgrades. BAU_HUELLE=COMMAND runs the build through COMMAND, as the
# reproducibility check does for its second build. QT_SOURCE_VERSION=VERSION builds Qt from exactly
# that version of qt6-base's source (as a build record names it), and stops if the archives no
# longer offer it; without it, from the newest. MAINTAINER, HOMEPAGE and QUELLE as for make package.
WINDOWS_BUILD_DIR ?= build-windows
windows:
ifeq ($(DEBIAN_RELEASE),trixie)
	@tools/pakete-installieren windows
	QT_SOURCE_VERSION="$(QT_SOURCE_VERSION)" $(BAU_HUELLE) tools/windows/bauen \
	    "$(WINDOWS_BUILD_DIR)" "$(SIGN_CERT)" "$(SIGN_KEY)" "$(PRUEFVERSION)" $(paket_schalter)
else
	@tools/pakete-installieren chroot
	$(ALS_ROOT) env BAU_HUELLE="$(BAU_HUELLE)" QT_SOURCE_VERSION="$(QT_SOURCE_VERSION)" \
	    tools/debian-chroot windows "$(WINDOWS_BUILD_DIR)" "$(SIGN_CERT)" "$(SIGN_KEY)" \
	    "$(PRUEFVERSION)" $(paket_angaben)
endif

# The Windows build under wine on a private Xvfb: installer, program, uninstaller, zip, the
# files' imports, and a signed build; the one in WINDOWS_BUILD_DIR, which make windows has just
# brought up to date.
test-windows: windows alles_bauen
	@tools/pakete-installieren windows-pruefung
	TAKTISCHE_ZEIT_WINDOWS_BAU="$(abspath $(WINDOWS_BUILD_DIR))" \
	    ctest --test-dir $(BUILD_DIR) --output-on-failure -L windows

# The package and the Windows files built a second time from their build records (tools/nachbau):
# the versions of what builds them checked against the records, then a fresh clone of the
# records' commit built in another folder, with another clock, time zone, locale, umask and host
# name, and compared byte for byte with these; as root on Debian 12, for the Windows build's
# chroot. The check's own tools are installed before the first build, since installing them can
# upgrade packages that the build records, which the second build would then not find.
test-reproduzierbar:
	@tools/pakete-installieren zweiter-bau reproduzierbar
	$(MAKE) --no-print-directory package windows
	tools/nachbau --huelle tools/reproduzierbar/zweiter-bau $(BUILD_DIR)/taktische-zeit_*.buildinfo \
	    $(WINDOWS_BUILD_DIR)/taktische-zeit-*.buildinfo

# The Debian releases that packages are made for.
RELEASES := bookworm trixie
RELEASE := $(RELEASES)

# The amd64 packages of Debian 12 and 13 (or the RELEASE given: bookworm, trixie), each built in a
# chroot of its release (as root, through sudo) and checked by lintian:
# build-amd64/<release>/taktische-zeit_<version>_amd64.deb with SHA256SUMS and the build record.
# make package makes the one of this machine's release in build/; this one, the other as well.
# MAINTAINER and HOMEPAGE as for make package.
.PHONY: package-amd64 $(addprefix package-amd64-,$(RELEASES))
package-amd64:
	$(MAKE) --no-print-directory -j2 -O $(addprefix package-amd64-,$(RELEASE))
$(addprefix package-amd64-,$(RELEASES)): package-amd64-%:
	@tools/pakete-installieren chroot
	$(ALS_ROOT) env BAU_HUELLE="$(BAU_HUELLE)" tools/debian-chroot paket-bauen $* amd64 \
	    build-amd64/$* $(paket_schalter)

# The arm64 packages, for the Raspberry Pi and other 64-bit ARM machines:
# build-arm64/<release>/taktische-zeit_<version>_arm64.deb for Debian 12 and 13 (or the RELEASE
# given), each cross-built in a chroot of its release with Debian's cross compiler and Qt's arm64
# packages (as root, through sudo) and checked by lintian. MAINTAINER and HOMEPAGE as for make
# package. The releases are made side by side.
.PHONY: $(addprefix package-arm64-,$(RELEASES)) $(addprefix test-arm64-,$(RELEASES))
package-arm64:
	$(MAKE) --no-print-directory -j2 -O $(addprefix package-arm64-,$(RELEASE))
$(addprefix package-arm64-,$(RELEASES)): package-arm64-%:
	@tools/pakete-installieren chroot
	$(ALS_ROOT) env BAU_HUELLE="$(BAU_HUELLE)" tools/debian-chroot paket-bauen $* arm64 \
	    build-arm64/$* $(paket_schalter)

# Each arm64 package installed into a fresh arm64 system of its release, run through
# qemu-user-static: the program started there on an X server of this machine and checked by
# installiert_tests, then the package purged. Where this machine cannot run arm64 programs and
# binfmt_misc cannot be set up for them, it says so before anything is built. The releases are
# tried side by side, since each keeps one core busy under emulation.
test-arm64:
	@tools/pakete-installieren chroot arm64-pruefung
	$(ALS_ROOT) tools/debian-chroot arm64-emulation
	$(MAKE) --no-print-directory -j2 -O $(addprefix test-arm64-,$(RELEASE))
$(addprefix test-arm64-,$(RELEASES)): test-arm64-%: package-arm64-% alles_bauen
	$(ALS_ROOT) tools/debian-chroot paket $* build-arm64/$*/taktische-zeit_*_arm64.deb \
	    $(BUILD_DIR)/tests/installiert_tests

# A signed apt repository in REPO_DIR (build-repo/), static, for any web server or file share:
# suites bookworm and trixie, component main, amd64 and arm64, holding this machine's package
# (make package), the other release's (make package-amd64) and both arm64 packages (make
# package-arm64), and beside them the public key and each suite's setup package for REPO_URL. It
# is signed with the key whose fingerprint REPO_KEY names, from the caller's GNUPGHOME; a Release
# is valid for REPO_DAYS days (7, as Debian's backports: a daily timer that re-signs it, make
# apt-repo-signieren, has a week to spare, and a copy held back by an attacker is refused after a
# week). The key is checked, and REPO_URL too, before anything is built or written. MAINTAINER,
# HOMEPAGE and QUELLE as for make package.
REPO_DIR ?= build-repo
REPO_DAYS ?= 7
ANDERE_RELEASES := $(filter-out $(DEBIAN_RELEASE),$(RELEASES))
.PHONY: apt-repo apt-repo-signieren test-apt-repo
apt-repo:
	@tools/pakete-installieren apt-repo
	@tools/apt-repo/schluessel-pruefen "$(REPO_KEY)" "$(REPO_URL)"
	$(MAKE) --no-print-directory package $(paket_angaben)
	$(MAKE) --no-print-directory package-amd64 RELEASE="$(ANDERE_RELEASES)" $(paket_angaben)
	$(MAKE) --no-print-directory package-arm64 RELEASE="$(RELEASES)" $(paket_angaben)
	tools/apt-repo/erstellen "$(REPO_DIR)" "$(REPO_KEY)" "$(REPO_URL)" "$(REPO_DAYS)" \
	    $(BUILD_DIR)/taktische-zeit_*.deb \
	    $(foreach r,$(ANDERE_RELEASES),build-amd64/$(r)/taktische-zeit_*.deb) \
	    $(foreach r,$(RELEASES),build-arm64/$(r)/taktische-zeit_*.deb)

# The repository in REPO_DIR signed again as it is, with a new Date and Valid-Until: what a timer
# on the server runs (REPO_KEY and REPO_DAYS as above).
apt-repo-signieren:
	@tools/pakete-installieren apt-repo
	tools/apt-repo/signieren "$(REPO_DIR)" "$(REPO_KEY)" "$(REPO_DAYS)"

# The repository served on 127.0.0.1 and used by fresh Debian 12 and 13 systems: install, upgrade
# and refusals (tools/apt-repo/pruefen; as root, for the chroots).
test-apt-repo: alles_bauen
	@tools/pakete-installieren chroot apt-repo apt-repo-pruefung
	$(ALS_ROOT) tools/apt-repo/pruefen "$(BUILD_DIR)"

clean:
	rm -rf $(BUILD_DIR)
