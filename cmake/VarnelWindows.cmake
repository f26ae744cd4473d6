# What a Windows build needs beyond the shared build description; included only when the target is
# Windows (the MinGW-w64 cross build of cmake/MinGW-w64-x86_64.cmake).

# Debian's JUCE decodes PNG and JPEG images with the system libraries on every platform, but links
# them itself only on Linux.
pkg_check_modules(VARNEL_IMAGE_CODECS REQUIRED IMPORTED_TARGET libpng libjpeg zlib)
set(VARNEL_PLATFORM_LIBRARIES PkgConfig::VARNEL_IMAGE_CODECS)

# The crash log's stack trace names symbols through the debug-help library.
list(APPEND VARNEL_PLATFORM_LIBRARIES dbghelp)

# JUCE's larger modules hold more sections than the default COFF object allows.
add_compile_options(-Wa,-mbig-obj)

# nlohmann-json is header-only and comes from the build machine, whose package names /usr/include
# as its include folder: that would put the build machine's C library before MinGW's. Give the
# Windows build a folder that holds nothing but the library's own headers.
get_target_property(VARNEL_JSON_INCLUDE_DIRS nlohmann_json::nlohmann_json INTERFACE_INCLUDE_DIRECTORIES)
set(VARNEL_JSON_ONLY_INCLUDE "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${VARNEL_JSON_ONLY_INCLUDE}")
foreach(dir IN LISTS VARNEL_JSON_INCLUDE_DIRS)
    if(EXISTS "${dir}/nlohmann/json.hpp")
        file(CREATE_LINK "${dir}/nlohmann" "${VARNEL_JSON_ONLY_INCLUDE}/nlohmann" SYMBOLIC)
    endif()
endforeach()
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${VARNEL_JSON_ONLY_INCLUDE}")

# Tests and test discovery run the Windows executables under Wine, in a Wine prefix inside the build
# folder (the tests' files on C:\ stay there).
set(CMAKE_CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/scripts/windows/wine-run;${CMAKE_BINARY_DIR}/wine")

# FLAC is linked statically: its header must not declare the functions as DLL imports. Only the one
# JUCE source that decodes FLAC includes it.
function(varnel_declare_static_flac)
    set_source_files_properties("${JUCE_MODULES_DIR}/juce_audio_formats/juce_audio_formats.cpp"
        DIRECTORY "${PROJECT_SOURCE_DIR}/src"
        PROPERTIES COMPILE_DEFINITIONS FLAC__NO_DLL)
endfunction()
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL varnel_declare_static_flac)

