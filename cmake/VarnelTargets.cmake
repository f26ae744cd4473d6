# Helpers shared by the source, test and benchmark folders.

# Warnings for the project's own code only (JUCE's module sources keep their own settings).
function(varnel_own_code_warnings target)
    target_compile_options(${target} PRIVATE
        $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wno-unused-parameter>)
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
    else()
        # A room that holds no sources yet still gives the rooms above it its place in the chain.
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE "${include_root}")
        target_link_libraries(${target} INTERFACE ${room_links})
    endif()
endfunction()
