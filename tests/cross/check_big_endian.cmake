# Configures this tree for big-endian arm64 (the cross compiler's
# -mbig-endian, compiling without linking, as there is no big-endian C
# library) and checks that configuring stops with the one message that says
# the target is not little-endian.
#
# Run as: cmake -DSOURCE_DIR=... -DWORK_DIR=... -DTOOLCHAIN=...
#   -DSYSROOT=... -P this file.

foreach(var SOURCE_DIR WORK_DIR TOOLCHAIN SYSROOT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}" -G Ninja
    "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}"
    "-DRELEASEDIFF_ARM64_SYSROOT=${SYSROOT}"
    -DCMAKE_CXX_FLAGS=-mbig-endian
    -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
file(REMOVE_RECURSE "${WORK_DIR}")

string(REGEX MATCHALL "CMake Error" errors "${err}")
list(LENGTH errors count)
if(status EQUAL 0 OR NOT count EQUAL 1
    OR NOT err MATCHES "builds for little-endian targets only")
  message(FATAL_ERROR "configuring for big-endian arm64 should stop with one "
    "error about the byte order; status ${status}, stderr:\n${err}")
endif()
message("big-endian arm64 stops at configure time:\n${err}")
