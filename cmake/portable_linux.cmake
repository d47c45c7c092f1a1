# Linux shared libraries that load wherever glibc 2.28 or later runs, beside whatever C++
# runtime the host has, or none:
#
#   vantrel_portable_shared_library(<target> [THREADS])
#
# <target> is a SHARED library that links vantrel_core and exports through a version script
# that makes everything else local (lib/exports/VantrelLib.map). On other systems than Linux
# the function does nothing. It links:
# - libstdc++ and libgcc into the library (-static-libstdc++ -static-libgcc), so that it needs
#   neither libstdc++.so.6 nor libgcc_s.so.1; the version script keeps their symbols inside;
# - with --gc-sections, which leaves out what nothing in the library reaches, and with it the
#   C library functions that only those parts call (random_device's arc4random, glibc 2.36);
# - portable_linux.cpp, which answers inside the library what the static runtime would take from
#   a glibc after 2.28 (__libc_single_threaded, _dl_find_object), or binds it to the C library's
#   first version (pthread_once, __pthread_key_create), the linker's --wrap sending the
#   runtime's calls there; and which frees the runtime's emergency pool as the library unloads;
# - THREADS, for a library that starts threads: portable_linux_threads.cpp, the same for
#   pthread_create, pthread_join and pthread_detach, and libpthread.so.0 named as needed (where
#   those are before glibc 2.34).
# The library's own code keeps to functions of glibc 2.28 (lib/io/file_status.h for stat). The
# test export_symbol_versions (tests/check_symbol_versions) reads the result: symbol versions
# and needed libraries.
function(vantrel_portable_shared_library target)
  cmake_parse_arguments(PARSE_ARGV 1 portable "THREADS" "" "")
  if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
  endif()
  set(here ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  target_sources(${target} PRIVATE ${here}/portable_linux.cpp)
  target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc -Wl,--gc-sections
    -Wl,--wrap=pthread_once -Wl,--wrap=__pthread_key_create -Wl,--wrap=_dl_find_object)
  if(portable_THREADS)
    target_sources(${target} PRIVATE ${here}/portable_linux_threads.cpp)
    target_link_options(${target} PRIVATE -Wl,--wrap=pthread_create -Wl,--wrap=pthread_join
      -Wl,--wrap=pthread_detach -Wl,--push-state,--no-as-needed,-l:libpthread.so.0,--pop-state)
  endif()
endfunction()
