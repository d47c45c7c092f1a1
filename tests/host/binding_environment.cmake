# What the C# binding's tests run with, on Mono and on .NET: the built libVantrelLib.so and
# libvantrel.so found through LD_LIBRARY_PATH, the real path of the first for the tests to
# compare with the library loaded, lib/package/fixed_positions.h, from which the tests take the
# format's fixed positions, and the repository (its samples, lib/api/vantrel.h).
#   include(binding_environment.cmake) with LIBRARY_DIR and SOURCE_DIR set; gives `library`
#   and `binding_environment` (NAME=VALUE words for `cmake -E env`).
file(REAL_PATH ${LIBRARY_DIR}/libVantrelLib.so library)
if("$ENV{LD_LIBRARY_PATH}" STREQUAL "")
  set(library_path ${LIBRARY_DIR})
else()
  set(library_path "${LIBRARY_DIR}:$ENV{LD_LIBRARY_PATH}")
endif()
set(binding_environment LD_LIBRARY_PATH=${library_path} VANTREL_EXPECTED_LIBRARY=${library}
    VANTREL_FIXED_POSITIONS_HEADER=${SOURCE_DIR}/lib/package/fixed_positions.h
    VANTREL_SOURCE_DIR=${SOURCE_DIR})
