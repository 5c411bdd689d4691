# Installs the build tree into a scratch prefix and checks what lands where:
# the command, its manual page, both shell completions and the list of what
# was installed, and nothing else.
#
# Run as: cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DPREFIX=... -P this file;
# a cross build adds -DEMULATOR=... (a list: the program and its arguments)
# to run the installed command through.

foreach(var BUILD_DIR SOURCE_DIR PREFIX)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${out}")
endif()

# Exactly these files, each a copy of its source where it has one, and the
# list of what the install added (tests/install/removal_test.bash).
set(expected
  bin/releasediff
  share/bash-completion/completions/releasediff
  share/man/man1/releasediff.1
  share/releasediff/install_manifest.txt
  share/zsh/site-functions/_releasediff)
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}"
  "${PREFIX}/*")
list(SORT installed)
if(NOT installed STREQUAL expected)
  string(REPLACE ";" "\n  " got "${installed}")
  string(REPLACE ";" "\n  " want "${expected}")
  message(FATAL_ERROR "installed files:\n  ${got}\nexpected:\n  ${want}")
endif()

foreach(pair
    "docs/releasediff.1=share/man/man1/releasediff.1"
    "completion/releasediff.bash=share/bash-completion/completions/releasediff"
    "completion/_releasediff=share/zsh/site-functions/_releasediff")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 target)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E compare_files
      "${SOURCE_DIR}/${source}" "${PREFIX}/${target}"
    RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${target} is not a copy of ${source}")
  endif()
endforeach()

# The installed command runs: with a LIVE root that does not exist it stops
# with its fatal line and status 1.
execute_process(
  COMMAND ${EMULATOR} "${PREFIX}/bin/releasediff" -live "${PREFIX}/no such root"
  WORKING_DIRECTORY "${PREFIX}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT status EQUAL 1 OR NOT out STREQUAL ""
    OR NOT err MATCHES "no month directories found in")
  message(FATAL_ERROR "installed bin/releasediff misbehaves: status "
    "${status}, stdout [${out}], stderr [${err}]")
endif()

# The manual page renders without a single warning.
set(page "${PREFIX}/share/man/man1/releasediff.1")
find_program(GROFF groff)
if(GROFF)
  execute_process(
    COMMAND "${GROFF}" -man -Tutf8 -ww -z "${page}"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE out)
  if(NOT status EQUAL 0 OR NOT out STREQUAL "")
    message(FATAL_ERROR "groff -man -Tutf8 -ww -z ${page} (status "
      "${status}):\n${out}")
  endif()
else()
  message(NOTICE "groff not found: the manual page render check is skipped")
endif()

find_program(MAN man)
if(MAN)
  execute_process(
    COMMAND "${MAN}" -l -P cat "${page}"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT out MATCHES "\nNAME\n +releasediff ")
    message(FATAL_ERROR "man -l ${page} (status ${status}):\n${err}${out}")
  endif()
else()
  message(NOTICE "man not found: the man -l check is skipped")
endif()
