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
# bytes: the caller's SOURCE_DATE_EPOCH, or else the time of the last commit. Exported, for the
# tools that read it (CPack, the linker, strip). Outside a git clone there is none to take.
ifeq ($(strip $(SOURCE_DATE_EPOCH)),)
SOURCE_DATE_EPOCH := $(shell git log -1 --format=%ct 2>/dev/null)
endif
ifeq ($(strip $(SOURCE_DATE_EPOCH)),)
unexport SOURCE_DATE_EPOCH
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
	@tools/pakete-installieren programm pruefung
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

# Builds the Debian package $(BUILD_DIR)/taktische-zeit_<version>_<architecture>.deb, and
# SHA256SUMS beside it. MAINTAINER="Name <address>" and HOMEPAGE=URL set the package's maintainer
# and the program's homepage; the build keeps them for later runs, and HOMEPAGE= clears the
# homepage again. The package's folders and members get the modes a release has, whatever the
# caller's umask.
paket_schalter = $(if $(filter-out undefined,$(origin MAINTAINER)),\
	-DTAKTISCHE_ZEIT_MAINTAINER='$(subst ','\'',$(MAINTAINER))') \
	$(if $(filter-out undefined,$(origin HOMEPAGE)),\
	-DTAKTISCHE_ZEIT_HOMEPAGE='$(subst ','\'',$(HOMEPAGE))')
package:
	@tools/pakete-installieren programm pruefung
	$(call konfigurieren,OFF)
	$(if $(strip $(paket_schalter)),cmake -B $(BUILD_DIR) $(paket_schalter))
	cmake --build $(BUILD_DIR) -j $(JOBS)
	rm -f $(BUILD_DIR)/taktische-zeit_* $(BUILD_DIR)/SHA256SUMS
	cd $(BUILD_DIR) && umask 022 && cpack -G DEB
	tools/pruefsummen $(BUILD_DIR) taktische-zeit_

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
# reproducibility check does for its second build.
WINDOWS_BUILD_DIR ?= build-windows
windows:
ifeq ($(DEBIAN_RELEASE),trixie)
	@tools/pakete-installieren windows
	$(BAU_HUELLE) tools/windows/bauen "$(WINDOWS_BUILD_DIR)" "$(SIGN_CERT)" "$(SIGN_KEY)" \
	    "$(PRUEFVERSION)"
else
	@tools/pakete-installieren chroot
	$(ALS_ROOT) $(if $(BAU_HUELLE),env BAU_HUELLE="$(BAU_HUELLE)") tools/debian-chroot windows \
	    "$(WINDOWS_BUILD_DIR)" "$(SIGN_CERT)" "$(SIGN_KEY)" "$(PRUEFVERSION)"
endif

# The Windows build under wine on a private Xvfb: installer, program, uninstaller, zip, the
# files' imports, and a signed build; the one in WINDOWS_BUILD_DIR, which make windows has just
# brought up to date.
test-windows: windows alles_bauen
	@tools/pakete-installieren windows-pruefung
	TAKTISCHE_ZEIT_WINDOWS_BAU="$(abspath $(WINDOWS_BUILD_DIR))" \
	    ctest --test-dir $(BUILD_DIR) --output-on-failure -L windows

# The package and the Windows files built a second time from a fresh clone of HEAD, in another
# folder, with another clock, time zone, locale, umask and host name, and compared byte for byte
# with these; as root on Debian 12, for the Windows build's chroot.
test-reproduzierbar: package windows
	@tools/pakete-installieren zweiter-bau reproduzierbar
	tools/reproduzierbar/pruefen "$(BUILD_DIR)" "$(WINDOWS_BUILD_DIR)"

# The arm64 packages, for the Raspberry Pi and other 64-bit ARM machines:
# build-arm64/<release>/taktische-zeit_<version>_arm64.deb for Debian 12 and 13 (or the RELEASE
# given: bookworm, trixie), each cross-built in a chroot of its release with Debian's cross
# compiler and Qt's arm64 packages (as root, through sudo) and checked by lintian. MAINTAINER and
# HOMEPAGE as for make package. The releases are made side by side.
ARM64_RELEASES := bookworm trixie
RELEASE := $(ARM64_RELEASES)
.PHONY: $(addprefix package-arm64-,$(ARM64_RELEASES)) $(addprefix test-arm64-,$(ARM64_RELEASES))
package-arm64:
	$(MAKE) --no-print-directory -j2 -O $(addprefix package-arm64-,$(RELEASE))
$(addprefix package-arm64-,$(ARM64_RELEASES)): package-arm64-%:
	@tools/pakete-installieren chroot
	$(ALS_ROOT) tools/debian-chroot arm64 $* build-arm64/$* $(paket_schalter)

# Each arm64 package installed into a fresh arm64 system of its release, run through
# qemu-user-static: the program started there on an X server of this machine and checked by
# installiert_tests, then the package purged. Where this machine cannot run arm64 programs and
# binfmt_misc cannot be set up for them, it says so before anything is built. The releases are
# tried side by side, since each keeps one core busy under emulation.
test-arm64:
	@tools/pakete-installieren chroot arm64-pruefung
	$(ALS_ROOT) tools/debian-chroot arm64-emulation
	$(MAKE) --no-print-directory -j2 -O $(addprefix test-arm64-,$(RELEASE))
$(addprefix test-arm64-,$(ARM64_RELEASES)): test-arm64-%: package-arm64-% alles_bauen
	$(ALS_ROOT) tools/debian-chroot paket $* build-arm64/$*/taktische-zeit_*_arm64.deb \
	    $(BUILD_DIR)/tests/installiert_tests

clean:
	rm -rf $(BUILD_DIR)
