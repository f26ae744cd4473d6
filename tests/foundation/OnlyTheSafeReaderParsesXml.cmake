cmake_minimum_required(VERSION 3.22)
# Fails when code under src/ hands text to JUCE's XML parser, or turns XML into a ValueTree, other
# than through the safe reader (HVXSafeXmlReader), which refuses entities, deep nesting and oversize
# documents first. Run as: cmake -DSOURCE_DIR=<repository> -P OnlyTheSafeReaderParsesXml.cmake
#
# The only other parses allowed are of documents built into the program, never of outside data.
set(allowed_files
    # The reader itself.
    src/foundation/HVXSafeXmlReader.cpp
    # The embedded SVG icons and knob face (assets compiled into the program).
    src/gui/foundation/HVXSvgIcon.cpp
    src/gui/controls/HVXRotaryGearKnob.cpp)

set(parser_calls "parseXML|parseXMLIfTagMatches|XmlDocument|getXmlFromBinary|fromXml")

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/*.h"
     "${SOURCE_DIR}/src/*.c" "${SOURCE_DIR}/src/*.hpp")

set(offences "")
foreach(source IN LISTS sources)
    if(source IN_LIST allowed_files)
        continue()
    endif()
    file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "(${parser_calls})")
    foreach(line IN LISTS lines)
        # Comments may name the parser.
        if(line MATCHES "^[ \t]*//")
            continue()
        endif()
        string(STRIP "${line}" line)
        string(APPEND offences "  ${source}: ${line}\n")
    endforeach()
endforeach()

if(offences)
    message(FATAL_ERROR "XML from outside the program must go through HVXSafeXmlReader; these lines parse it directly:\n${offences}")
endif()

if(NOT sources)
    message(FATAL_ERROR "no sources found under ${SOURCE_DIR}/src")
endif()
list(LENGTH sources checked)
message(STATUS "Only HVXSafeXmlReader parses XML from outside the program (${checked} files checked)")
