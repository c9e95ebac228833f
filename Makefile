# The front door: each target installs the Debian packages it lacks, configures and builds what it
# needs, then runs. make run needs what debian/control's Build-Depends name for building; the
# tests add the rest of them; the other targets add parts of tools/debian-pakete.txt.
# SANITIZE=1: the same targets on a build of its own with AddressSanitizer and
# UndefinedBehaviorSanitizer.
# EINSTELLUNGEN=FILE: make's assignments (REPO_KEY = ..., REPO_DIR = ...) kept in a file, as the
# repository's server keeps them for its timer and its operator (docs/debian-it.md); what the
# command line gives still counts over them.
ifneq ($(EINSTELLUNGEN),)
include $(EINSTELLUNGEN)
endif

ifeq ($(SANITIZE),1)
BUILD_DIR ?= build-sanitize
CMAKE_SCHALTER += -DSANITIZE=ON
endif
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: all run alles_bauen test bilder bench install package release test-release windows \
	test-windows test-reproduzierbar sicherheitsrelease sicherheit-abgleich clean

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

# Everything but the tests of the Windows build (make test-windows) and of the release's packages
# (make test-release).
test: alles_bauen
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) -LE 'windows|paket'

# The guide's pictures of the dialog and the main window (docs/dialog.png, docs/hauptfenster.png),
# taken anew by the test that shows both windows on a private X server with openbox.
bilder: alles_bauen
	$(BUILD_DIR)/tests/fenster_tests --gtest_filter=EchteFenster.bilder_fuer_die_anleitung
	cp $(BUILD_DIR)/bilder/dialog.png $(BUILD_DIR)/bilder/hauptfenster.png docs/

# The fit's benchmark, two minutes of idle cost beside the floors and xclock, then start-up times.
bench: alles_bauen
	@tools/pakete-installieren bench
	$(BUILD_DIR)/bench/schriftanpassung_bench
	bench/idle $(BUILD_DIR)
	bench/start $(BUILD_DIR)

# Installs under CMAKE_INSTALL_PREFIX (/usr/local unless PREFIX=... is given), below DESTDIR if set.
install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) $(if $(PREFIX),--prefix "$(PREFIX)")

# What a release says of its makers, where the caller gives it: MAINTAINER="Name <address>", the
# package's maintainer; HOMEPAGE=URL, the program's homepage; QUELLE=URL, where its source is
# published (for the SBOM and Vcs-Git); SICHERHEIT_URL=URL, the vendor's web server, whose
# security.txt the SBOMs name. For the Debian packages they go into the source package
# (tools/quellpaket); for the Windows build they are cmake switches, which its build keeps.
angaben := MAINTAINER:TAKTISCHE_ZEIT_MAINTAINER HOMEPAGE:TAKTISCHE_ZEIT_HOMEPAGE \
	QUELLE:TAKTISCHE_ZEIT_QUELLE SICHERHEIT_URL:TAKTISCHE_ZEIT_SICHERHEIT_URL
gegeben = $(filter-out undefined,$(origin $(1)))
, := ,
als_wort = '$(subst ','\'',$(1))'
paket_schalter = $(foreach a,$(angaben),$(if $(call gegeben,$(word 1,$(subst :, ,$(a)))),\
	-D$(word 2,$(subst :, ,$(a)))=$(call als_wort,$($(word 1,$(subst :, ,$(a)))))))
paket_angaben = $(foreach a,$(angaben),$(if $(call gegeben,$(word 1,$(subst :, ,$(a)))),\
	$(word 1,$(subst :, ,$(a)))=$(call als_wort,$($(word 1,$(subst :, ,$(a)))))))

# The quick local Debian package of this machine's release, from its source package, built here
# with what this machine has installed and without running the tests again: build-deb/
# taktische-zeit_<version>_<architecture>.deb. What is released comes from make release.
package:
	@tools/pakete-installieren programm quellpaket
	rm -rf build-deb
	tools/quellpaket build-deb $(DEBIAN_RELEASE) $(paket_angaben) >/dev/null
	cd build-deb && dpkg-source --extract --no-check taktische-zeit_*.dsc quelle >/dev/null
	cd build-deb/quelle && DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage --build=binary \
	    --no-sign --no-pre-clean

# The Debian releases that packages are made for.
RELEASES := bookworm trixie
RELEASE := $(RELEASES)
RELEASE_DIR ?= build-release

# The release's Debian packages, as Debian builds its own (tools/paketbau): for each release its
# source package, and from it, in a clean chroot of that release with sbuild, the amd64 package
# (the test suite run inside) and the arm64 package (cross-built), with their -dbgsym packages,
# dpkg's .buildinfo and .changes and the SBOMs, in RELEASE_DIR/<release>/ (build-release/).
# MAINTAINER, HOMEPAGE and QUELLE as above. The releases are built side by side; a build whose
# source is unchanged is not repeated.
.PHONY: $(addprefix release-,$(RELEASES))
release:
	@tools/pakete-installieren quellpaket release
	$(MAKE) --no-print-directory -j2 -O $(addprefix release-,$(RELEASE))
$(addprefix release-,$(RELEASES)): release-%:
	$(ALS_ROOT) tools/paketbau $(RELEASE_DIR) $* $(paket_angaben)

# A security release: the same program with a fixed Qt, or a fixed program, under the version with
# its third field raised (VERSION=2.0.1), which apt and Windows Installer both take as newer than
# 2.0 (the MSI compares three fields only). The entry in debian/changelog names what it fixes
# (CVE="CVE-2026-1234 ..."; dch writes it, as DEBFULLNAME and DEBEMAIL say); the record
# sicherheit/bewertungen.toml then states the fix, make release windows builds the release, and
# make apt-repo publishes it, its advisory and the VEX (SECURITY.md, "For the vendor").
sicherheitsrelease:
	@tools/pakete-installieren sicherheitsrelease
	@echo '$(VERSION)' | grep -Eqx '[0-9]+\.[0-9]+\.[0-9]+' && [ -n '$(CVE)' ] || \
	    { echo "VERSION=x.y.z (the third field raised) and CVE=\"CVE-...\" (what it fixes)" >&2; exit 1; }
	@dpkg --compare-versions '$(VERSION)-1' gt "$$(dpkg-parsechangelog -SVersion)" || \
	    { echo "$(VERSION) is not newer than $$(dpkg-parsechangelog -SVersion)" >&2; exit 1; }
	dch --newversion '$(VERSION)-1' --urgency high --distribution unstable --force-distribution \
	    "Sicherheitsupdate: behebt $(CVE)."

# The record sicherheit/bewertungen.toml compared with the public feeds (tools/sicherheit/abgleich):
# Debian's security tracker as JSON, TRACKER_JSON (a file, or by default its public address,
# fetched over https), and the CVE Program's records, CVE_LISTE (a folder of them, such as a
# checkout of https://github.com/CVEProject/cvelistV5, which the caller keeps current with git
# pull; there is no default, as a stale copy would pass unseen). It lists each CVE in what ships
# that the record does not answer, and each answer a feed contradicts, and fails if it lists
# any: before every release, and daily from the timer that re-signs the repository (SECURITY.md).
TRACKER_JSON ?= https://security-tracker.debian.org/tracker/data/json
sicherheit-abgleich:
	@[ -n $(call als_wort,$(CVE_LISTE)) ] || { echo "CVE_LISTE=DIR: a checkout of" \
	    "https://github.com/CVEProject/cvelistV5 (git clone --depth 1), kept current" >&2; exit 2; }
	tools/sicherheit/abgleich --tracker $(call als_wort,$(TRACKER_JSON)) \
	    --cve-liste $(call als_wort,$(CVE_LISTE))

# The release's packages checked as they ship (tools/release-pruefen): their own tests, Debian 13's
# lintian, piuparts, autopkgtest, and the arm64 packages run through qemu-user-static.
test-release: release alles_bauen
	@tools/pakete-installieren release-pruefung chroot
	$(ALS_ROOT) tools/release-pruefen $(RELEASE_DIR) $(BUILD_DIR) $(RELEASE)

# The Windows installer, portable zip and MSI package in build-windows/ (or WINDOWS_BUILD_DIR, a
# folder of this tree), cross-built with Debian's MinGW-w64 against Qt built from Debian 13's
# source. Debian 13 builds them itself; other releases, whose Qt host tools are of another
# version, build them in a Debian 13 chroot (as root, through sudo). SIGN_CERT=cert.pem
# SIGN_KEY=key.pem signs the program and both installers. PRUEFVERSION=x.y builds the tree as that
# version, only for the test of upgrades. BAU_HUELLE=COMMAND runs the build through COMMAND, as the
# reproducibility check does for its second build. QT_SOURCE_VERSION=VERSION and
# HARFBUZZ_SOURCE_VERSION=VERSION build Qt from exactly those versions of the qt6-base and harfbuzz
# sources (as a build record names them), and stop if the archives no longer offer them; without
# them, from the newest. MAINTAINER, HOMEPAGE and QUELLE as for make package.
WINDOWS_BUILD_DIR ?= build-windows
windows:
ifeq ($(DEBIAN_RELEASE),trixie)
	@tools/pakete-installieren windows
	QT_SOURCE_VERSION="$(QT_SOURCE_VERSION)" HARFBUZZ_SOURCE_VERSION="$(HARFBUZZ_SOURCE_VERSION)" \
	    $(BAU_HUELLE) tools/windows/bauen \
	    "$(WINDOWS_BUILD_DIR)" "$(SIGN_CERT)" "$(SIGN_KEY)" "$(PRUEFVERSION)" $(paket_schalter)
else
	@tools/pakete-installieren chroot
	$(ALS_ROOT) env BAU_HUELLE="$(BAU_HUELLE)" QT_SOURCE_VERSION="$(QT_SOURCE_VERSION)" \
	    HARFBUZZ_SOURCE_VERSION="$(HARFBUZZ_SOURCE_VERSION)" tools/debian-chroot windows "$(WINDOWS_BUILD_DIR)" "$(SIGN_CERT)" "$(SIGN_KEY)" \
	    "$(PRUEFVERSION)" $(paket_angaben)
endif

# The Windows build under wine on a private Xvfb: installer, program, uninstaller, zip, the
# files' imports, and a signed build; the one in WINDOWS_BUILD_DIR, which make windows has just
# brought up to date.
test-windows: windows alles_bauen
	@tools/pakete-installieren windows-pruefung
	TAKTISCHE_ZEIT_WINDOWS_BAU="$(abspath $(WINDOWS_BUILD_DIR))" \
	    ctest --test-dir $(BUILD_DIR) --output-on-failure -L windows

# The release's packages and the Windows files built a second time and compared byte for byte with
# the first build: the amd64 package of this machine's release with reprotest, in a fresh chroot
# with the versions its .buildinfo records, varying what a second builder elsewhere would (build
# path, time, time zone, locale, umask, host name, file order, ...); the Windows files from their
# record (tools/nachbau), through another clock, time zone, locale, umask and host name. (The
# auditors' recipe, tools/nachbau on a package's .buildinfo, runs in make test-apt-repo, where the
# repository it downloads from is served.)
test-reproduzierbar: release windows
	@tools/pakete-installieren zweiter-bau reproduzierbar quellpaket release
	$(ALS_ROOT) tools/reproduzierbar/reprotest $(RELEASE_DIR)/$(DEBIAN_RELEASE)
	$(ALS_ROOT) tools/nachbau --huelle tools/reproduzierbar/zweiter-bau \
	    $(WINDOWS_BUILD_DIR)/taktische-zeit-*.baunachweis

# A signed apt repository in REPO_DIR (build-repo/), static, for any web server or file share:
# suites bookworm and trixie, component main, amd64 and arm64, holding the release's packages that
# make release built into RELEASE_DIR (build-release/; what it holds of the releases in RELEASE, as
# a security release may be for one of them) with their -dbgsym packages, build records,
# SBOMs and source packages, the Windows files that make windows built into WINDOWS_BUILD_DIR, and
# beside them the public key and each suite's setup package for REPO_URL. It builds nothing: the
# packages may come from another machine, and whoever keeps the key need not be able to build. What
# REPO_DIR holds already stays, every version of it. With REPO_ZIEL (a folder, or user@host:/path
# for rsync over SSH), REPO_DIR is first made a copy of what is served there, and what results is
# published there (make apt-repo-veroeffentlichen): a release made in a fresh clone adds to the
# versions published before. It is signed with the key whose fingerprint REPO_KEY names, from the
# caller's GNUPGHOME; a Release is valid for REPO_DAYS days (7, as Debian's backports: a daily timer
# that re-signs it, make apt-repo-signieren, has a week to spare, and a copy held back by an
# attacker is refused after a week). The key is checked, and REPO_URL too, before anything is
# written. Beside it, in CSAF_DIR (build-csaf/), what the vendor's web server serves at its root for
# security: the CSAF provider folder with the VEX of every version of the Debian and the Windows
# files that the repository holds, as the record now assesses them, and advisories, signed with the
# same key, and security.txt (tools/sicherheit/veroeffentlichen),
# for SICHERHEIT_URL (the server's address, by default REPO_URL's) and SICHERHEIT_KONTAKT (where
# vulnerabilities are reported: an e-mail address or an https URL; by default the maintainer's
# address); with CSAF_ZIEL, the documents served there are its start, and it is published there.
# MAINTAINER as for make release.
REPO_DIR ?= build-repo
REPO_DAYS ?= 7
# For tools/apt-repo/signieren and veroeffentlichen, also where EINSTELLUNGEN sets it.
export REPO_BEHALTEN
CSAF_DIR ?= build-csaf
csaf_basis = $(or $(SICHERHEIT_URL),$(shell echo '$(REPO_URL)' | sed -n 's|^\(https\{0,1\}://[^/]*\).*|\1|p'))
.PHONY: apt-repo apt-repo-signieren apt-repo-veroeffentlichen test-apt-repo
release_bauten = $(wildcard $(foreach r,$(RELEASE),$(RELEASE_DIR)/$(r)/*.changes))
apt-repo:
	@tools/pakete-installieren apt-repo
	@tools/apt-repo/schluessel-pruefen "$(REPO_KEY)" "$(REPO_DAYS)" "$(REPO_URL)"
	@[ -n '$(release_bauten)' ] || { echo "apt-repo: no packages of $(RELEASE) in" \
	    "$(RELEASE_DIR) (make release builds them)" >&2; exit 1; }
	$(if $(REPO_ZIEL),tools/apt-repo/holen "$(REPO_ZIEL)" "$(REPO_DIR)")
	$(if $(CSAF_ZIEL),tools/apt-repo/holen "$(CSAF_ZIEL)/.well-known/csaf" "$(CSAF_DIR)/.well-known/csaf")
	tools/apt-repo/erstellen "$(REPO_DIR)" "$(REPO_KEY)" "$(REPO_URL)" "$(REPO_DAYS)" \
	    --windows $(WINDOWS_BUILD_DIR) $(release_bauten)
	tools/sicherheit/veroeffentlichen "$(CSAF_DIR)" \
	    --release-dateien "$(REPO_DIR)"/pool/*/main/t/taktische-zeit "$(REPO_DIR)/windows" \
	    --schluessel "$(lastword $(REPO_KEY))" --basis-url "$(csaf_basis)" \
	    --kontakt "$(SICHERHEIT_KONTAKT)" --betreuer "$(MAINTAINER)"
	$(if $(REPO_ZIEL),@$(MAKE) --no-print-directory apt-repo-veroeffentlichen)

# The repository in REPO_DIR signed again, with a new Date and Valid-Until, and a new setup package
# where the keys have changed: what a timer on the server runs (REPO_KEY and REPO_DAYS as above;
# REPO_KEY="OLD NEW" while a new key is announced, REPO_KEY=NEW once it is switched to;
# REPO_BEHALTEN=N keeps only the newest N versions of the clock in the indices). With REPO_ZIEL,
# as for make apt-repo: what is served there is signed, and published again.
apt-repo-signieren:
	@tools/pakete-installieren apt-repo
	$(if $(REPO_ZIEL),tools/apt-repo/holen "$(REPO_ZIEL)" "$(REPO_DIR)")
	tools/apt-repo/signieren "$(REPO_DIR)" "$(REPO_KEY)" "$(REPO_DAYS)" $(REPO_URL)
	$(if $(REPO_ZIEL),@$(MAKE) --no-print-directory apt-repo-veroeffentlichen)

# The repository in REPO_DIR copied to where it is served, REPO_ZIEL, in the order apt needs: the
# pool, the indices, the Release files, and then what is gone; a copy that would remove what was
# published is refused unless REPO_BEHALTEN allows it (tools/apt-repo/veroeffentlichen). With
# CSAF_ZIEL, the security documents in CSAF_DIR to the web server's root there.
apt-repo-veroeffentlichen:
	@tools/pakete-installieren apt-repo
	tools/apt-repo/veroeffentlichen "$(REPO_DIR)" "$(REPO_ZIEL)"
	$(if $(CSAF_ZIEL),rsync --recursive --links --times --chmod=D755$(,)F644 "$(CSAF_DIR)/" "$(CSAF_ZIEL)/")

# The repository served on 127.0.0.1 and used by fresh Debian 12 and 13 systems over the years:
# install, upgrade, rollback, key renewal and replacement, refusals (tools/apt-repo/pruefen; as
# root, for the chroots).
test-apt-repo: release windows alles_bauen
	@tools/pakete-installieren chroot apt-repo apt-repo-pruefung release-pruefung
	$(ALS_ROOT) tools/apt-repo/pruefen "$(BUILD_DIR)"

clean:
	rm -rf $(BUILD_DIR)
