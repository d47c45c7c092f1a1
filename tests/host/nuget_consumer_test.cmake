# The NuGet package as a host gets it: packs VantrelLib from the two builds' libraries (the
# Windows build's VantrelLib.dll, this build's libVantrelLib.so) with scripts/nuget-pack,
# restores tests/host/nuget_consumer from it into a packages folder of its own (emptied first,
# so no cached VantrelLib package stands in for the one just packed) and runs its tests
# without LD_LIBRARY_PATH: .NET must find the library in the package by itself.
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<folder> -DWINDOWS_LIBRARY=<VantrelLib.dll>
#         -DLINUX_LIBRARY=<libVantrelLib.so> -P nuget_consumer_test.cmake
if(NOT EXISTS ${WINDOWS_LIBRARY})
  message(FATAL_ERROR "${WINDOWS_LIBRARY} is missing: the package needs the Windows build "
    "(make windows, or make test, builds it)")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

execute_process(
  COMMAND ${SOURCE_DIR}/scripts/nuget-pack ${WINDOWS_LIBRARY} ${LINUX_LIBRARY}
          ${WORK_DIR}/feed ${WORK_DIR}/pack
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "scripts/nuget-pack failed")
endif()

file(STRINGS ${SOURCE_DIR}/lib/VantrelLib.h version REGEX "#define VANTREL_VERSION_STRING")
string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" version "${version}")
set(package ${WORK_DIR}/feed/VantrelLib.${version}.nupkg)
if(NOT EXISTS ${package})
  file(GLOB packed ${WORK_DIR}/feed/*.nupkg)
  message(FATAL_ERROR "the header's version is ${version}, but the package packed is ${packed}")
endif()

# VantrelLib from the package just packed only; the test framework from the machine's package
# folder where it has one, otherwise from nuget.org.
if(EXISTS /opt/nuget/packages/xunit)
  set(others /opt/nuget/packages)
else()
  set(others https://api.nuget.org/v3/index.json)
endif()
file(WRITE ${WORK_DIR}/nuget.config "<?xml version=\"1.0\" encoding=\"utf-8\"?>
<configuration>
  <config>
    <add key=\"globalPackagesFolder\" value=\"${WORK_DIR}/packages\" />
  </config>
  <packageSources>
    <clear />
    <add key=\"vantrel\" value=\"${WORK_DIR}/feed\" />
    <add key=\"others\" value=\"${others}\" />
  </packageSources>
  <packageSourceMapping>
    <packageSource key=\"vantrel\"><package pattern=\"VantrelLib\" /></packageSource>
    <packageSource key=\"others\"><package pattern=\"*\" /></packageSource>
  </packageSourceMapping>
</configuration>
")

set(project ${SOURCE_DIR}/tests/host/nuget_consumer/NugetConsumer.csproj)
set(dotnet ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH NUGET_PACKAGES=${WORK_DIR}/packages
    VANTREL_PACKAGE=${package} VANTREL_SOURCE_DIR=${SOURCE_DIR} ${SOURCE_DIR}/scripts/dotnet)
execute_process(
  COMMAND ${dotnet} restore ${project} --configfile ${WORK_DIR}/nuget.config
          --artifacts-path ${WORK_DIR}/build -p:VantrelVersion=${version} -nologo -v:q
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the consumer could not be restored from ${WORK_DIR}/feed")
endif()
execute_process(
  COMMAND ${dotnet} test ${project} --no-restore --artifacts-path ${WORK_DIR}/build
          -p:VantrelVersion=${version} -nologo -v:q --logger "console;verbosity=detailed"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the NuGet package's consumer test failed")
endif()
