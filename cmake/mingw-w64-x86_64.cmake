# Cross-compiles for Windows x64 with Debian's mingw-w64 toolchain (posix thread model); the
# Windows programs it builds run here under Wine. The tools are Debian's names unless the cache
# says otherwise, e.g. cmake --preset windows -DVANTREL_MINGW_CXX=x86_64-w64-mingw32-g++ (with
# the matching VANTREL_MINGW_CC; a changed compiler needs a fresh build folder).
set(VANTREL_MINGW_CC x86_64-w64-mingw32-gcc-posix CACHE STRING "The mingw-w64 C compiler")
set(VANTREL_MINGW_CXX x86_64-w64-mingw32-g++-posix CACHE STRING "The mingw-w64 C++ compiler")
set(VANTREL_MINGW_WINDRES x86_64-w64-mingw32-windres CACHE STRING "The mingw-w64 resource compiler")
set(VANTREL_MINGW_ROOT /usr/x86_64-w64-mingw32 CACHE PATH
  "The root of the mingw-w64 headers and libraries")
# try_compile's projects read this file again, with the same choices.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VANTREL_MINGW_CC VANTREL_MINGW_CXX
  VANTREL_MINGW_WINDRES VANTREL_MINGW_ROOT)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER ${VANTREL_MINGW_CC})
set(CMAKE_CXX_COMPILER ${VANTREL_MINGW_CXX})
set(CMAKE_RC_COMPILER ${VANTREL_MINGW_WINDRES})
set(CMAKE_FIND_ROOT_PATH ${VANTREL_MINGW_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
