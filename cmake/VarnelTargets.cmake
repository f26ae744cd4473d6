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
