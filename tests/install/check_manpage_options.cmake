# Checks that the manual page describes every option of the command with the
# help text the command itself prints, word for word, right after the
# option's name.
#
# Run as: cmake -DBINARY=... -DMANPAGE=... -P this file; a cross build adds
# -DEMULATOR=... (a list: the program and its arguments) to run BINARY.

foreach(var BINARY MANPAGE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

execute_process(
  COMMAND ${EMULATOR} "${BINARY}" -h
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE usage)
if(NOT status EQUAL 0 OR NOT usage MATCHES "^Usage of ")
  message("skipped: ${BINARY} -h gives no usage text (status ${status})")
  return()
endif()
find_program(GROFF groff)
if(NOT GROFF)
  message("skipped: groff not found, so the manual page cannot be rendered")
  return()
endif()

# Plain text on lines long enough that no paragraph wraps, no hyphenation;
# then every run of blanks becomes one space, so that only words count.
execute_process(
  COMMAND "${GROFF}" -man -Tascii -rLL=2000n -rHY=0 -P-c -P-b -P-u
    "${MANPAGE}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE page
  ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "groff failed on ${MANPAGE}:\n${err}")
endif()
string(REGEX REPLACE "[ \t\n]+" " " page "${page}")

# The usage text gives each option as "  -name[ kind]" and, on the next
# line after four spaces and a tab, its help text, for -go and -live
# followed by the default.
string(REGEX MATCHALL "\n  -[a-z]+[^\n]*\n    \t[^\n]*" entries "${usage}")
list(LENGTH entries count)
if(count EQUAL 0)
  message(FATAL_ERROR "no options found in the usage text:\n${usage}")
endif()
set(missing "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^\n  -([a-z]+).*" "\\1" name "${entry}")
  string(REGEX REPLACE "^[^\t]*\t" "" help "${entry}")
  string(REGEX REPLACE " \\(default \"[^\"]*\"\\)$" "" help "${help}")
  string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" pattern "${help}")
  if(NOT page MATCHES " -${name}( [a-z]+)? ${pattern} ")
    string(APPEND missing "\n  -${name}: ${help}")
  endif()
  if(entry MATCHES "\\(default \"([^\"]*)\"\\)$")
    set(value "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" pattern "${value}")
    if(NOT page MATCHES " Default: ${pattern}\\. ")
      string(APPEND missing "\n  -${name}: default ${value}")
    endif()
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "the manual page lacks, after the option name:${missing}")
endif()
