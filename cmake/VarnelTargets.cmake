# Helpers shared by the source, test and benchmark folders.

# Warnings for the project's own code only (JUCE's module sources keep their own settings, and its
# headers reach our code as system headers). A warning in our code fails the build: CI's three
# compilers (GCC, clang and MinGW's GCC) each build it.
option(VARNEL_WARNINGS_AS_ERRORS "Fail the build on a warning in the project's own code" ON)
# -Wno-psabi: the engine's lane vectors (HVXLanes) are wider than the baseline's registers, and
# clang warns that passing them by value has another ABI where AVX is on. They are passed only
# between inline functions of one build with one set of flags, never across a library's boundary.
function(varnel_own_code_warnings target)
    target_compile_options(${target} PRIVATE
        $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wno-unused-parameter>
        $<$<COMPILE_LANG_AND_ID:CXX,Clang>:-Wno-psabi>
        $<$<BOOL:${VARNEL_WARNINGS_AS_ERRORS}>:-Werror>)
endfunction()

# JUCE's module headers and the standard library's are most of what every source of ours compiles:
# they are parsed once into a precompiled header that the sources start from. They are compiled
# with the targets' own flags (the engine's floating-point ones included). The rooms' own headers
# stay out, so a source still sees only the rooms it links. Sources that set up a platform's own
# headers before anything else (src/*/platform/) start without it.
# Targets of one SHARED group build with the flags a precompiled header must agree on (the same
# language standard, the same kind of position-independent code, no macro of the header's maker
# that a user lacks): the group's first target precompiles the headers and the others reuse them,
# so a build parses them once per group, not once per target. The groups: the rooms, and the test
# code (see varnel_test_code_flags).
option(VARNEL_PRECOMPILED_HEADERS "Precompile JUCE's and the standard library's headers for our targets" ON)
set(varnel_precompiled_headers
    <algorithm> <array> <atomic> <cmath> <complex> <cstdint> <functional> <limits> <map> <memory>
    <mutex> <optional> <random> <set> <string> <thread> <utility> <vector>
    <juce_core/juce_core.h> <juce_events/juce_events.h> <juce_data_structures/juce_data_structures.h>
    <juce_audio_basics/juce_audio_basics.h> <juce_graphics/juce_graphics.h>
    <juce_gui_basics/juce_gui_basics.h> <juce_audio_processors/juce_audio_processors.h>)
#   varnel_precompile_headers(<target> [TESTS] [SHARED <group>])
#   TESTS adds GoogleTest's and GoogleMock's headers (every target of a group says it alike).
function(varnel_precompile_headers target)
    cmake_parse_arguments(ARG "TESTS" "SHARED" "" ${ARGN})
    if(NOT VARNEL_PRECOMPILED_HEADERS)
        return()
    endif()
    if(ARG_SHARED)
        get_property(group_host GLOBAL PROPERTY varnel_precompiled_headers_of_${ARG_SHARED})
    endif()
    if(group_host)
        target_precompile_headers(${target} REUSE_FROM ${group_host})
    else()
        set(headers ${varnel_precompiled_headers})
        if(ARG_TESTS)
            list(APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
        endif()
        list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
        list(TRANSFORM headers APPEND ">")
        target_precompile_headers(${target} PRIVATE ${headers})
        if(ARG_SHARED)
            set_property(GLOBAL PROPERTY varnel_precompiled_headers_of_${ARG_SHARED} ${target})
        endif()
    endif()
    # clang stamps a precompiled header with its time, which would keep the compiler cache from
    # ever serving the sources that use it.
    target_compile_options(${target} PRIVATE
        "$<$<COMPILE_LANG_AND_ID:CXX,Clang>:SHELL:-Xclang -fno-pch-timestamp>")
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "/platform/")
    if(sources)
        set_source_files_properties(${sources} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
endfunction()

# The tests' own code is built with light optimisation in an optimised build: most of a test
# source's build time goes to optimising GoogleTest's expanded macros, and the code under test is
# the rooms', built as the deliverables build it. (The arithmetic is the same at any level: no
# flag here lets the compiler reorder or fuse floating-point operations.)
# Test code is position-independent code of a library's kind (-fPIC after CMake's -fPIE, which an
# executable may hold): a precompiled header serves only code of its own kind, and the test areas
# reuse the one of the test support library, which they all link. (Reusing an executable's would
# hold every other test source back until that executable is linked.)
function(varnel_test_code_flags target)
    target_compile_options(${target} PRIVATE
        $<$<CONFIG:Release>:-O1>
        $<$<NOT:$<PLATFORM_ID:Windows>>:-fPIC>)
endfunction()

# Collects the sources of one folder tree, sorted so that builds are reproducible.
function(varnel_glob_sources out_var)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${ARGN})
    list(SORT found)
    set(${out_var} ${found} PARENT_SCOPE)
endfunction()

# One room of src/: a static library of the room's sources that links the rooms it builds on and the
# one JUCE library. Its headers are reached as "<room>/Name.h" through an include root of its own in
# the build tree, which holds only a link to the room's folder: a room sees exactly the headers of
# the rooms it links, so an include against the house's direction fails to build.
#   varnel_add_room(<room> [ROOMS <room>...] [LINKS <target>...])
# A nested room such as gui/editor becomes the target varnel_gui_editor.
function(varnel_add_room room)
    cmake_parse_arguments(ARG "" "" "ROOMS;LINKS" ${ARGN})
    string(REPLACE "/" "_" name "${room}")
    set(target varnel_${name})
    set(room_dir "${CMAKE_CURRENT_SOURCE_DIR}/${room}")

    set(include_root "${CMAKE_BINARY_DIR}/rooms/${name}")
    get_filename_component(link_parent "${include_root}/${room}" DIRECTORY)
    file(MAKE_DIRECTORY "${link_parent}")
    file(CREATE_LINK "${room_dir}" "${include_root}/${room}" SYMBOLIC)

    set(room_links VarnelFilter ${ARG_LINKS})
    foreach(below IN LISTS ARG_ROOMS)
        string(REPLACE "/" "_" below_name "${below}")
        list(PREPEND room_links varnel_${below_name})
    endforeach()

    varnel_glob_sources(sources "${room_dir}/*.cpp" "${room_dir}/*.h")
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    if(sources)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC "${include_root}")
        target_link_libraries(${target} PUBLIC ${room_links})
        set_target_properties(${target} PROPERTIES
            POSITION_INDEPENDENT_CODE TRUE
            VISIBILITY_INLINES_HIDDEN TRUE
            C_VISIBILITY_PRESET hidden
            CXX_VISIBILITY_PRESET hidden)
        varnel_own_code_warnings(${target})
        varnel_precompile_headers(${target} SHARED rooms)
    else()
        # A room that holds no sources yet still gives the rooms above it its place in the chain.
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE "${include_root}")
        target_link_libraries(${target} INTERFACE ${room_links})
    endif()
endfunction()
