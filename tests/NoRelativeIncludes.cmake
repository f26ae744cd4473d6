# Fails when a source includes a header by a path that climbs out of its folder ("../"). Each room
# reaches the others only through the include roots of the rooms it links, so that an include
# against the house's direction fails to build; a relative path would reach any file and slip past
# that. Run as: cmake -DROOT=<repository> -P NoRelativeIncludes.cmake
if(NOT ROOT)
    message(FATAL_ERROR "ROOT (the repository's folder) is not set")
endif()

file(GLOB_RECURSE sources LIST_DIRECTORIES false
    "${ROOT}/src/*.h" "${ROOT}/src/*.cpp" "${ROOT}/src/*.c"
    "${ROOT}/tests/*.h" "${ROOT}/tests/*.cpp"
    "${ROOT}/bench/*.h" "${ROOT}/bench/*.cpp")

set(offenders "")
foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
    foreach(line IN LISTS lines)
        file(RELATIVE_PATH shown "${ROOT}" "${source}")
        string(STRIP "${line}" line)
        list(APPEND offenders "${shown}: ${line}")
    endforeach()
endforeach()

if(offenders)
    list(JOIN offenders "\n  " listed)
    message(FATAL_ERROR "relative includes bypass the rooms' include roots:\n  ${listed}")
endif()
