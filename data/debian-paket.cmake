# `cpack` (make package) builds a Debian package of what `cmake --install` puts in place. Its
# dependencies are the shared libraries the program links, as dpkg-shlibdeps finds them, and the
# font that stands in for Arial: Liberation 2, which Debian 12 ships as fonts-liberation2 and
# Debian 13 as fonts-liberation (fonts-liberation2 is only a transitional package there). Qt's
# platform plugins, without which no window opens, are only recommended by Qt's libraries, so
# the package asks for them itself.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Uhr mit großer Anzeige der taktischen Zeit")
set(CPACK_PACKAGE_DESCRIPTION [[
Zeigt das aktuelle Datum und die Uhrzeit groß in einem Fenster beliebiger
Größe an, als taktische Zeit: als Datum-Zeit-Gruppe aus zwölf Zeichen wie
151430Adec26. Beim Start wählt man die Zeitzone: A (UTC + 1 Stunde),
B (UTC + 2 Stunden) oder Z (UTC).]])
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TAKTISCHE_ZEIT_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TAKTISCHE_ZEIT_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation (>= 1:2) | fonts-liberation2, qt6-qpa-plugins")
# Qt's Wayland plugin: without it the program runs on a Wayland desktop (Raspberry Pi OS's) only
# through XWayland, whose windows labwc scales up, blurred, at a desktop scale such as 1.5.
# Debian 13's Qt recommends it too, Debian 12's does not.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
# The version, 2.0-1~deb12 for Debian 12 (debian-version.cmake), and the file name that follows it.
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
string(REPLACE "${PROJECT_VERSION}-" "" CPACK_DEBIAN_PACKAGE_RELEASE "${debian_paket_version}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")
# The same files give the same package in every file system.
list(APPEND CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/paket-groesse.cmake)

# The package's SBOM, made by cpack once the files are staged (and stripped) and before they are
# packed: into the package's documentation folder, and beside the package.
string(REGEX REPLACE "^/" "" usr "${CPACK_PACKAGING_INSTALL_PREFIX}")
# First the package's changelog in place of the program's (debian-changelog.cmake), so that the
# SBOM describes the files as they ship.
set(CPACK_TAKTISCHE_ZEIT_DOKU ${usr}/${CMAKE_INSTALL_DOCDIR})
set(CPACK_TAKTISCHE_ZEIT_DEBIAN_CHANGELOG ${CMAKE_BINARY_DIR}/data/gzip/changelog.Debian.gz)
list(APPEND CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian-changelog.cmake)
list(APPEND sbom_argumente deb --programm ${usr}/${CMAKE_INSTALL_BINDIR}/taktische-zeit
    --ausgabe ${usr}/${CMAKE_INSTALL_DOCDIR}/taktische-zeit.cdx.json
    --depends=${CPACK_DEBIAN_PACKAGE_DEPENDS})
set(CPACK_TAKTISCHE_ZEIT_SBOM ${sbom_erzeugen})
list(APPEND CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/sbom.cmake)

# Cross-built (make package-arm64), the package is for the architecture that the compiler builds
# for, as dpkg names it from the compiler's triplet; cpack then runs dpkg-shlibdeps for that
# architecture too (debian-architektur.cmake), which reads its libraries and symbols files.
if(CMAKE_CROSSCOMPILING)
    execute_process(COMMAND dpkg-architecture -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
        OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/debian-architektur.cmake)
endif()
