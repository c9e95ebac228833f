# Cross-building for 64-bit Windows with Debian's MinGW-w64 (the posix-thread variant, whose C++
# runtime has std::thread and the rest of <mutex>, which Qt needs).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ziel x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ziel}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ziel}-g++-posix)
set(CMAKE_RC_COMPILER ${ziel}-windres)
set(CMAKE_STRIP ${ziel}-strip)

# Hardened as far as MinGW-w64 goes, for Qt and the program alike: the stack protector and
# fortified C library calls (MinGW-w64's own, linked in statically). The linker marks every file
# for ASLR with high-entropy addresses and for DEP by itself.
set(CMAKE_C_FLAGS_INIT "-fstack-protector-strong -D_FORTIFY_SOURCE=2")
set(CMAKE_CXX_FLAGS_INIT "-fstack-protector-strong -D_FORTIFY_SOURCE=2")
foreach(art EXE SHARED MODULE)
    set(CMAKE_${art}_LINKER_FLAGS_INIT "-fstack-protector-strong")
endforeach()

# Libraries and packages only from the Windows side: MinGW's own, and whatever prefixes the
# caller adds (the Qt built for Windows); programs only from this machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${ziel})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt for Windows is built and used with the host tools (moc, rcc, uic) of this machine's own Qt,
# which must be the same version.
set(QT_HOST_PATH /usr CACHE PATH "")
execute_process(COMMAND dpkg-architecture -qDEB_BUILD_MULTIARCH
    OUTPUT_VARIABLE mehrarchitektur OUTPUT_STRIP_TRAILING_WHITESPACE)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${mehrarchitektur}/cmake CACHE PATH "")
