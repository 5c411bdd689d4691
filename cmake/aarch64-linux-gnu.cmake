# Cross build for 64-bit Arm Linux on an x86-64 Debian machine: Debian's
# aarch64-linux-gnu compiler, the arm64 libraries that tools/arm64-sysroot
# unpacks, and qemu-aarch64 to run the tests and the built binary.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(RELEASEDIFF_ARM64_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../build/arm64-sysroot"
  CACHE PATH "The arm64 sysroot that tools/arm64-sysroot makes")
get_filename_component(RELEASEDIFF_ARM64_SYSROOT "${RELEASEDIFF_ARM64_SYSROOT}"
  ABSOLUTE)
if(NOT EXISTS "${RELEASEDIFF_ARM64_SYSROOT}/.stamp")
  message(FATAL_ERROR "No arm64 sysroot at ${RELEASEDIFF_ARM64_SYSROOT}: "
    "run tools/arm64-sysroot first.")
endif()

find_program(RELEASEDIFF_ARM64_CXX aarch64-linux-gnu-g++)
find_program(RELEASEDIFF_QEMU_AARCH64 qemu-aarch64)
if(NOT RELEASEDIFF_ARM64_CXX OR NOT RELEASEDIFF_QEMU_AARCH64)
  message(FATAL_ERROR "aarch64-linux-gnu-g++ or qemu-aarch64 is missing: "
    "run tools/arm64-sysroot first.")
endif()

set(CMAKE_CXX_COMPILER "${RELEASEDIFF_ARM64_CXX}")
set(CMAKE_SYSROOT "${RELEASEDIFF_ARM64_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest, gtest_discover_tests and the end-to-end tests start arm64 programs
# through this; -L makes the emulated loader find the sysroot's libraries.
set(CMAKE_CROSSCOMPILING_EMULATOR
  "${RELEASEDIFF_QEMU_AARCH64};-L;${RELEASEDIFF_ARM64_SYSROOT}")
