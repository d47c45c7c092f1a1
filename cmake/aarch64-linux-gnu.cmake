# Cross-compiles for Linux on 64-bit Arm with Debian's aarch64 toolchain (g++-aarch64-linux-gnu);
# the programs it builds run here under qemu's user-mode emulator (scripts/qemu-run), which loads
# them with the target's C library from the toolchain's root. The tools are Debian's names unless
# the cache says otherwise, e.g. cmake --preset arm64 -DVANTREL_AARCH64_CXX=aarch64-linux-gnu-g++-12
# (with the matching VANTREL_AARCH64_CC; a changed compiler needs a fresh build folder).
set(VANTREL_AARCH64_CC aarch64-linux-gnu-gcc CACHE STRING "The aarch64 C compiler")
set(VANTREL_AARCH64_CXX aarch64-linux-gnu-g++ CACHE STRING "The aarch64 C++ compiler")
set(VANTREL_AARCH64_ROOT /usr/aarch64-linux-gnu CACHE PATH
  "The root of the aarch64 C library, its headers and its dynamic loader")
# try_compile's projects read this file again, with the same choices.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VANTREL_AARCH64_CC VANTREL_AARCH64_CXX
  VANTREL_AARCH64_ROOT)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER ${VANTREL_AARCH64_CC})
set(CMAKE_CXX_COMPILER ${VANTREL_AARCH64_CXX})
set(CMAKE_FIND_ROOT_PATH ${VANTREL_AARCH64_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/qemu-run ${VANTREL_AARCH64_ROOT})
