# Compiles the C# binding with its test cases and the Mono test program (Mono's mcs) and runs
# the program under mono against the built libVantrelLib.so, found through LD_LIBRARY_PATH;
# then once more without LD_LIBRARY_PATH, finding the library through a dllmap.
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<folder> -DLIBRARY_DIR=<folder of the .so>
#         -P csharp_binding_test.cmake
find_program(MCS mcs)
find_program(MONO mono)
if(NOT MCS OR NOT MONO)
  message(FATAL_ERROR "The C# binding test needs Mono (mcs and mono), which scripts/setup "
    "installs; or as root: apt-get install -y --no-install-recommends mono-mcs mono-runtime "
    "libmono-corlib4.5-cil libmono-system4.0-cil libmono-i18n-west4.0-cil")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(program ${WORK_DIR}/BindingTest.exe)
execute_process(
  COMMAND ${MCS} -nologo -warn:4 -warnaserror+ -out:${program}
          ${SOURCE_DIR}/bindings/csharp/VantrelLib.cs
          ${SOURCE_DIR}/bindings/csharp/test/BindingCases.cs
          ${SOURCE_DIR}/bindings/csharp/test/BindingTest.cs
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "mcs could not compile the binding and its test")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/binding_environment.cmake)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${binding_environment} ${MONO} --debug ${program}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the C# binding test failed")
endif()

# Mono's own way to a library outside the search path: a dllmap beside the program.
file(WRITE ${program}.config
  "<configuration>\n  <dllmap dll=\"VantrelLib\" target=\"${library}\" />\n</configuration>\n")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH VANTREL_EXPECTED_LIBRARY=${library}
          VANTREL_FIXED_POSITIONS_HEADER=${SOURCE_DIR}/lib/package/fixed_positions.h
          ${MONO} --debug ${program} --lookup
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "under Mono, a dllmap to ${library} did not find the library")
endif()
message(STATUS "Mono found the library through a dllmap")
