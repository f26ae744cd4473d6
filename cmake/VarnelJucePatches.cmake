# Patches of our own to JUCE. Debian's JUCE stays untouched on the system: a patched module is a copy
# in the build folder made at configure time (links to JUCE's files, real copies of those a patch
# changes), and the targets that compile the module's sources compile them from the copy. The native and the Windows cross build both come through here.
#
#   juce_audio_plugin_client  juce-patches/juce_audio_plugin_client-vst3-state-trailer.patch: the
#                             VST3 wrapper trusts the size in the trailer at the end of a component
#                             state ("JUCEPrivateData") and the counts inside its private data; the
#                             patch keeps every read inside the state it was given.
#                             juce-patches/juce_audio_plugin_client-vst3-oversized-process.patch
#                             (made on top of the one above): a process call longer than the
#                             announced most overran the wrapper's scratch buffer; the wrapper now
#                             runs such a call in pieces no longer than announced.

find_program(VARNEL_PATCH_PROGRAM patch REQUIRED)

# A hash of every file of a folder, its patches, the patch program and this file: the copy is made
# again only when one of them changes, so an unchanged configure does not rebuild the module.
function(varnel_juce_patch_key out_var original)
    file(GLOB_RECURSE files LIST_DIRECTORIES FALSE "${original}/*")
    list(SORT files)
    set(text "${VARNEL_PATCH_PROGRAM}")
    foreach(file IN LISTS files ARGN)
        file(SHA256 "${file}" hash)
        string(APPEND text " ${file}=${hash}")
    endforeach()
    string(SHA256 key "${text}")
    set(${out_var} "${key}" PARENT_SCOPE)
endfunction()

# Copies JUCE's module <module> to <build>/juce-patched/<module> and applies the patches to the copy;
# configure fails when one does not apply.
function(varnel_patch_juce_module out_var module)
    set(original "${JUCE_MODULES_DIR}/${module}")
    set(copy_root "${CMAKE_BINARY_DIR}/juce-patched")
    set(copy "${copy_root}/${module}")
    set(stamp "${copy_root}/${module}.applied")
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARGN})

    varnel_juce_patch_key(key "${original}" ${ARGN} "${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
    set(previous "")
    if(EXISTS "${stamp}" AND EXISTS "${copy}")
        file(READ "${stamp}" previous)
    endif()

    if(NOT previous STREQUAL key)
        set(work "${copy_root}/${module}.work")
        file(REMOVE_RECURSE "${copy}" "${work}" "${stamp}")
        # The copy links to every file of the module but those a patch changes, which are copied:
        # a header that a source reaches both through the include path (in the system's module)
        # and by a path relative to the copy is then still one file, included once.
        file(GLOB_RECURSE files LIST_DIRECTORIES FALSE RELATIVE "${original}" "${original}/*")
        foreach(file IN LISTS files)
            get_filename_component(folder "${work}/${module}/${file}" DIRECTORY)
            file(MAKE_DIRECTORY "${folder}")
            file(CREATE_LINK "${original}/${file}" "${work}/${module}/${file}" SYMBOLIC)
        endforeach()
        foreach(patch IN LISTS ARGN)
            file(STRINGS "${patch}" patched_files REGEX "^\\+\\+\\+ b/")
            foreach(line IN LISTS patched_files)
                string(REGEX REPLACE "^\\+\\+\\+ b/([^\t\r]*).*" "\\1" file "${line}")
                file(REMOVE "${work}/${module}/${file}")
                file(COPY_FILE "${original}/${file}" "${work}/${module}/${file}")
            endforeach()
        endforeach()

        foreach(patch IN LISTS ARGN)
            execute_process(
                COMMAND "${VARNEL_PATCH_PROGRAM}" -p1 --forward --batch --no-backup-if-mismatch --reject-file=-
                    -d "${work}/${module}" -i "${patch}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
            if(NOT result EQUAL 0)
                file(REMOVE_RECURSE "${work}")
                message(FATAL_ERROR "The patch ${patch} does not apply to JUCE ${JUCE_VERSION}'s module at "
                    "${original}:\n${output}\nThe patch was made for JUCE 7.0.5 as Debian ships it; "
                    "carry it over to this JUCE before building.")
            endif()
        endforeach()

        file(RENAME "${work}/${module}" "${copy}")
        file(REMOVE_RECURSE "${work}")
        file(WRITE "${stamp}" "${key}")
        message(STATUS "JUCE's ${module}: patched copy in ${copy}")
    endif()

    set(${out_var} "${copy}" PARENT_SCOPE)
endfunction()

# The plug-in client: every wrapper target (and the utilities the shared code compiles) takes its
# sources from the patched copy.
varnel_patch_juce_module(varnel_patched_plugin_client juce_audio_plugin_client
    "${CMAKE_CURRENT_LIST_DIR}/juce-patches/juce_audio_plugin_client-vst3-state-trailer.patch"
    "${CMAKE_CURRENT_LIST_DIR}/juce-patches/juce_audio_plugin_client-vst3-oversized-process.patch")

set(varnel_plugin_client_targets juce_audio_plugin_client_utils)
foreach(kind VST VST3 AU AUv3 AAX Standalone Unity LV2)
    list(APPEND varnel_plugin_client_targets juce_audio_plugin_client_${kind})
endforeach()
foreach(target IN LISTS varnel_plugin_client_targets)
    if(NOT TARGET ${target})
        continue()
    endif()
    get_target_property(sources ${target} INTERFACE_SOURCES)
    set(patched_sources "")
    foreach(source IN LISTS sources)
        string(REPLACE "${JUCE_MODULES_DIR}/juce_audio_plugin_client/" "${varnel_patched_plugin_client}/" source "${source}")
        list(APPEND patched_sources "${source}")
    endforeach()
    set_property(TARGET ${target} PROPERTY INTERFACE_SOURCES ${patched_sources})
endforeach()
