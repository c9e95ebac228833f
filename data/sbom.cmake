# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on the staged files of the Debian package: its SBOM, with
# a copy named like the package beside it. A cross-built package names its architecture; any
# other is for this machine's.
set(architektur ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE})
if(NOT architektur)
    execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE architektur
        OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()
set(version ${CPACK_DEBIAN_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
set(kopie ${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_NAME}_${version}_${architektur})
execute_process(COMMAND ${CPACK_TAKTISCHE_ZEIT_SBOM}
    --wurzel=${CPACK_TEMPORARY_INSTALL_DIRECTORY} --kopie=${kopie}.cdx.json
    COMMAND_ERROR_IS_FATAL ANY)
