# Cross build for 64-bit Windows with Debian's MinGW-w64 (the POSIX-threads flavour, which std::thread
# and JUCE's threads need). The libraries that Debian has no MinGW package for are built by
# scripts/windows/deps into a prefix that is handed in as VARNEL_WINDOWS_DEPS.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(VARNEL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VARNEL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VARNEL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VARNEL_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${VARNEL_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${VARNEL_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "Archive indexer")

# try_compile projects read this file again: hand them the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VARNEL_WINDOWS_DEPS)
if(NOT VARNEL_WINDOWS_DEPS AND DEFINED ENV{VARNEL_WINDOWS_DEPS})
    set(VARNEL_WINDOWS_DEPS "$ENV{VARNEL_WINDOWS_DEPS}")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${VARNEL_MINGW_TRIPLE} ${VARNEL_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Packages are searched in the Windows prefixes first, then on the build machine: JUCE's CMake support
# (whose helper tool runs here) and header-only packages come from there.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# Debian keeps JUCE's CMake support under the build machine's multiarch folder, which a search for
# another architecture does not look into.
if(NOT JUCE_DIR)
    file(GLOB VARNEL_HOST_JUCE_DIRS /usr/lib/*-linux-gnu/cmake/JUCE-*)
    if(VARNEL_HOST_JUCE_DIRS)
        list(GET VARNEL_HOST_JUCE_DIRS 0 JUCE_DIR)
    endif()
endif()

# pkg-config answers for Windows libraries only.
set(ENV{PKG_CONFIG_LIBDIR} "${VARNEL_WINDOWS_DEPS}/lib/pkgconfig:/usr/${VARNEL_MINGW_TRIPLE}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The deliverables and tests carry the GCC runtime, the C++ library and winpthreads inside them, so
# that a Windows machine needs none of MinGW's DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
