# SPDX-FileCopyrightText: 2026 The Zelbo developers
#
# SPDX-License-Identifier: MIT

# Fails when a text the sources give to tr() has no finished translation in TS, or TS
# still holds a text the sources no longer have. lupdate works on a copy; TS is untouched.
# cmake -DLUPDATE=... -DTS=... -DSOURCES=list-file -DWORK=folder -P translations_complete.cmake
# (the list file names the sources, one a line)
file(MAKE_DIRECTORY "${WORK}")
get_filename_component(name "${TS}" NAME)
set(copy "${WORK}/${name}")
file(COPY_FILE "${TS}" "${copy}")
execute_process(COMMAND "${LUPDATE}" -locations none -no-ui-lines "@${SOURCES}" -ts "${copy}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "lupdate failed (${status}):\n${out}${err}")
endif()
file(READ "${copy}" ts)
# Each message as one line, so a regex can see its source beside its translation.
string(REPLACE "\n" " " ts "${ts}")
# A semicolon would split a message in two: CMake's lists are joined with it.
string(REPLACE ";" "<semicolon>" ts "${ts}")
string(REGEX MATCHALL "<message[^>]*>.*</message>" whole "${ts}")
string(REPLACE "</message>" "</message>\n" whole "${whole}")
string(REGEX MATCHALL "[^\n]+\n" messages "${whole}")
set(faults "")
foreach(message IN LISTS messages)
    if(message MATCHES "type=\"(unfinished|vanished|obsolete)\"")
        set(kind "${CMAKE_MATCH_1}")
        string(REGEX REPLACE ".*<source>(.*)</source>.*" "\\1" source "${message}")
        string(APPEND faults "  ${kind}: ${source}\n")
    elseif(message MATCHES "<translation></translation>")
        string(REGEX REPLACE ".*<source>(.*)</source>.*" "\\1" source "${message}")
        string(APPEND faults "  empty: ${source}\n")
    endif()
endforeach()
if(faults)
    message(FATAL_ERROR "${name} is not complete (update it with the update_translations target, "
                        "then translate):\n${faults}")
endif()
list(LENGTH messages count)
if(count EQUAL 0)
    message(FATAL_ERROR "${name}: no messages found")
endif()
message(STATUS "${name}: ${count} texts, all translated")
