# `cpack` in build-windows/ (make windows) builds the installer, the portable zip and the MSI
# package of what `cmake --install` puts in place; the installer's script is NSIS.template.in
# beside this file, the MSI's taktische-zeit.wxs.in and msi.cmake.
set(CPACK_GENERATOR NSIS ZIP External)
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win64)
set(CPACK_TAKTISCHE_ZEIT_VERSION_PATCH ${version_patch})
set(CPACK_PACKAGE_INSTALL_DIRECTORY "${produkt}")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY de.quenlark.TaktischeZeit)
set(CPACK_NSIS_DISPLAY_NAME "${produkt}")
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
set(CPACK_TAKTISCHE_ZEIT_URHEBER "${urheber}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/paket-namen.cmake)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})

# The same commit gives the same installer, zip and MSI: the staged files take the commit's time,
# which they keep; the uninstaller removes them in the order of their names, and the zip's members
# are put in that order too (CPack takes the order in which the file system lists them), with that
# time in UTC and without the builder's user and group.
find_program(STRIP_NONDETERMINISM strip-nondeterminism REQUIRED)
set(CPACK_TAKTISCHE_ZEIT_STRIP_NONDETERMINISM ${STRIP_NONDETERMINISM})
list(APPEND CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/zeitstempel.cmake
    ${CMAKE_CURRENT_LIST_DIR}/deinstallation.cmake)
list(APPEND CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/zip-ordnen.cmake)

# The MSI package. Its upgrade code stays the same for every release: by it Windows Installer
# knows an installed copy of any version as this program. The product code is new for each
# version, derived from the upgrade code and the version.
set(upgrade_code 34EE0B95-2F77-4B2B-B287-067B9C0BA08A)
string(UUID produkt_code NAMESPACE ${upgrade_code} NAME "${PROJECT_VERSION}" TYPE SHA1 UPPER)
string(UUID startmenue_guid NAMESPACE ${upgrade_code} NAME Startmenue TYPE SHA1 UPPER)
# The registry key under which the MSI package notes its product code, and the NSIS installer's
# uninstall key: each installer refuses to install over the other's installation.
set(msi_schluessel "Software\\${CPACK_PACKAGE_VENDOR}\\${produkt}")
set(nsis_schluessel ${CPACK_PACKAGE_INSTALL_REGISTRY_KEY})
get_filename_component(symbol_ico_name ${CPACK_NSIS_MUI_ICON} NAME)
get_filename_component(CPACK_TAKTISCHE_ZEIT_SYMBOL_ORDNER ${CPACK_NSIS_MUI_ICON} DIRECTORY)
set(CPACK_TAKTISCHE_ZEIT_WXS ${CMAKE_BINARY_DIR}/windows/taktische-zeit.wxs)
configure_file(${CMAKE_CURRENT_LIST_DIR}/taktische-zeit.wxs.in ${CPACK_TAKTISCHE_ZEIT_WXS} @ONLY)
set(CPACK_TAKTISCHE_ZEIT_UPGRADE_CODE ${upgrade_code})
set(CPACK_TAKTISCHE_ZEIT_MSI_SCHLUESSEL "${msi_schluessel}")
set(CPACK_TAKTISCHE_ZEIT_MSI_NAME ${CPACK_PACKAGE_FILE_NAME}.msi)
set(CPACK_TAKTISCHE_ZEIT_PRODUKT "${produkt}")
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/msi.cmake)
if(TAKTISCHE_ZEIT_SIGN_CERT)
    set(CPACK_TAKTISCHE_ZEIT_OSSLSIGNCODE ${OSSLSIGNCODE})
    set(CPACK_TAKTISCHE_ZEIT_SIGN_CERT ${TAKTISCHE_ZEIT_SIGN_CERT})
    set(CPACK_TAKTISCHE_ZEIT_SIGN_KEY ${TAKTISCHE_ZEIT_SIGN_KEY})
endif()

# The SBOM of what the installer and the zip ship, made when installing after every other install
# rule (this file comes after them all), so that it sees each file as it ships, signed: beside the
# program, and a copy named like the installers beside them (tools/sbom/sbom-erzeugen, whose
# arguments go into a file, one a line).
set(sbom_argumente --name ${CPACK_PACKAGE_NAME} --version ${PROJECT_VERSION}
    --hersteller ${CPACK_PACKAGE_VENDOR} --lizenz ${lizenz_spdx} --quelle ${PROJECT_SOURCE_DIR}
    --quelle-url=${TAKTISCHE_ZEIT_QUELLE} --homepage=${TAKTISCHE_ZEIT_HOMEPAGE})
if(TAKTISCHE_ZEIT_SICHERHEIT_URL)
    string(REGEX REPLACE "/$" "" url "${TAKTISCHE_ZEIT_SICHERHEIT_URL}")
    list(APPEND sbom_argumente --sicherheit=${url}/.well-known/security.txt)
endif()
if(NOT TAKTISCHE_ZEIT_MAINTAINER STREQUAL betreuer_platzhalter)
    list(APPEND sbom_argumente --betreuer=${TAKTISCHE_ZEIT_MAINTAINER})
endif()
set(sbom_erzeugen ${PROJECT_SOURCE_DIR}/tools/sbom/sbom-erzeugen @${CMAKE_BINARY_DIR}/sbom.args)
list(APPEND sbom_argumente windows --programm taktische-zeit.exe --ausgabe taktische-zeit.cdx.json
    --kopie=${CMAKE_BINARY_DIR}/${CPACK_PACKAGE_FILE_NAME}.cdx.json ${sbom_windows})
list(JOIN sbom_erzeugen "\" \"" befehl)
install(CODE "execute_process(COMMAND \"${befehl}\"
    \"--wurzel=\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\" COMMAND_ERROR_IS_FATAL ANY)")
