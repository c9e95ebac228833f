# The front door: each target installs missing packages, configures and builds as needed.
# SANITIZE=1: the same targets on a build of its own with AddressSanitizer and
# UndefinedBehaviorSanitizer.
ifeq ($(SANITIZE),1)
BUILD_DIR ?= build-sanitize
CMAKE_SCHALTER += -DSANITIZE=ON
endif
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: all run test bench install package pakete konfigurieren bauen clean

all: bauen

pakete:
	@tools/pakete-installieren

$(BUILD_DIR)/CMakeCache.txt: CMakeLists.txt | pakete
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_SCHALTER)

konfigurieren: pakete $(BUILD_DIR)/CMakeCache.txt

bauen: konfigurieren
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: bauen
	$(BUILD_DIR)/app/taktische-zeit

test: bauen
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# The fit's benchmark, then two minutes of the running program's idle cost beside xclock's.
bench: bauen
	$(BUILD_DIR)/bench/schriftanpassung_bench
	bench/idle $(BUILD_DIR)/app/taktische-zeit

# Installs under CMAKE_INSTALL_PREFIX (/usr/local unless PREFIX=... is given), below DESTDIR if set.
install: bauen
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) $(if $(PREFIX),--prefix "$(PREFIX)")

# Builds the Debian package $(BUILD_DIR)/taktische-zeit_<version>_<architecture>.deb.
package: bauen
	cd $(BUILD_DIR) && cpack -G DEB

clean:
	rm -rf $(BUILD_DIR)
