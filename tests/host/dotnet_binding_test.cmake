# Builds the binding's xunit tests (bindings/csharp/test/dotnet, .NET) and runs them against
# the built libVantrelLib.so and libvantrel.so, found through LD_LIBRARY_PATH.
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<folder> -DLIBRARY_DIR=<folder of the .so files>
#         -DRENAME_PROGRAM=<vantrel-rename> -DAPI_LAYOUT=<vantrel_api_layout>
#         -P dotnet_binding_test.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/binding_environment.cmake)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${binding_environment}
          VANTREL_RENAME_PROGRAM=${RENAME_PROGRAM} VANTREL_API_LAYOUT=${API_LAYOUT}
          ${SOURCE_DIR}/scripts/dotnet test
          ${SOURCE_DIR}/bindings/csharp/test/dotnet/VantrelLib.Tests.csproj
          --artifacts-path ${WORK_DIR} -nologo -v:q --logger "console;verbosity=normal"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the C# binding's tests on .NET failed")
endif()
