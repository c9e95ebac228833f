# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on the staged files of the Debian package, before its SBOM
# is made. A package whose version has a Debian revision keeps its changelog as
# changelog.Debian.gz, where Debian's policy and lintian look for it, with the latest entry naming
# the package's version and release; make install lays out the program's own changelog.gz.
set(doku ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${CPACK_TAKTISCHE_ZEIT_DOKU})
file(REMOVE ${doku}/changelog.gz)
file(COPY ${CPACK_TAKTISCHE_ZEIT_DEBIAN_CHANGELOG} DESTINATION ${doku}
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
