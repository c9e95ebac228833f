# The Debian package's version. Each Debian release gets a package of its own, built against its
# libraries, and with it a version of its own that sorts by release: 2.0-1~deb12 below
# 2.0-1~deb13, so that one apt repository holds both, and a machine upgraded from Debian 12 to 13
# moves on to the Debian 13 build. The release is the one this build runs on (its chroot, when
# cross-built), read from /etc/os-release. The "1" is the package's revision, raised when the
# package changes without a new program version.
set(debian_revision 1)

file(STRINGS /etc/os-release os_release REGEX "^(ID|VERSION_ID|VERSION_CODENAME)=")
foreach(zeile ${os_release})
    string(REGEX MATCH "^([A-Z_]+)=\"?([^\"]*)\"?$" _ "${zeile}")
    set(os_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()
# Debian's own short form for its releases, "deb12"; other systems by their name, "ubuntu24.04".
# A release without a number (Debian testing) has no suffix: its package sorts above them all.
set(release_kuerzel)
if(os_VERSION_ID)
    if(os_ID STREQUAL debian)
        set(release_kuerzel "~deb${os_VERSION_ID}")
    else()
        set(release_kuerzel "~${os_ID}${os_VERSION_ID}")
    endif()
endif()
set(debian_paket_version "${PROJECT_VERSION}-${debian_revision}${release_kuerzel}")
# The release's code name, for the latest entry of the package's changelog.
set(debian_release "${os_VERSION_CODENAME}")
if(NOT debian_release)
    set(debian_release unstable)
endif()
