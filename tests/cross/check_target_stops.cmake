# Configures this tree for a target it cannot build for and checks that
# configuring stops with the one message that names what the target lacks.
# The cases compile without linking (CMAKE_TRY_COMPILE_TARGET_TYPE), as
# there is no C library of the target to link with:
#
#   big-endian  the arm64 cross compiler with -mbig-endian
#               (TOOLCHAIN and SYSROOT are the cross build's)
#   32-bit      COMPILER with -m32; skipped when it cannot compile for it
#   not-linux   COMPILER for FreeBSD
#
# Run as: cmake -DCASE=... -DSOURCE_DIR=... -DWORK_DIR=... [-DCOMPILER=...]
#   [-DTOOLCHAIN=... -DSYSROOT=...] -P this file.

foreach(var CASE SOURCE_DIR WORK_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

set(args -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY)
if(CASE STREQUAL "big-endian")
  list(APPEND args "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}"
    "-DRELEASEDIFF_ARM64_SYSROOT=${SYSROOT}" -DCMAKE_CXX_FLAGS=-mbig-endian)
  set(expected "builds for little-endian targets only")
elseif(CASE STREQUAL "32-bit")
  # Compiling for 32-bit x86 needs only the compiler; its headers and
  # libraries come with g++-multilib, which this does not need.
  file(WRITE "${WORK_DIR}.cc" "int probe;\n")
  execute_process(
    COMMAND "${COMPILER}" -m32 -c "${WORK_DIR}.cc" -o "${WORK_DIR}.o"
    RESULT_VARIABLE probe OUTPUT_QUIET ERROR_QUIET)
  file(REMOVE "${WORK_DIR}.cc" "${WORK_DIR}.o")
  if(NOT probe EQUAL 0)
    message("skipped: ${COMPILER} does not compile with -m32")
    return()
  endif()
  list(APPEND args "-DCMAKE_CXX_COMPILER=${COMPILER}" -DCMAKE_CXX_FLAGS=-m32)
  set(expected "builds for 64-bit targets only")
elseif(CASE STREQUAL "not-linux")
  list(APPEND args "-DCMAKE_CXX_COMPILER=${COMPILER}"
    -DCMAKE_SYSTEM_NAME=FreeBSD)
  set(expected "builds for Linux only")
else()
  message(FATAL_ERROR "unknown CASE ${CASE}")
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}" -G Ninja
    ${args}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
file(REMOVE_RECURSE "${WORK_DIR}")

string(REGEX MATCHALL "CMake Error" errors "${err}")
list(LENGTH errors count)
if(status EQUAL 0 OR NOT count EQUAL 1 OR NOT err MATCHES "${expected}")
  message(FATAL_ERROR "configuring for ${CASE} should stop with one error, "
    "\"${expected}\"; status ${status}, stderr:\n${err}")
endif()
message("${CASE} stops at configure time:\n${err}")
