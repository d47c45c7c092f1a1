# The NuGet package as a host gets it: packs VantrelLib from the two builds' libraries (the
# Windows build's VantrelLib.dll, this build's libVantrelLib.so) with scripts/nuget-pack,
# restores tests/host/nuget_consumer from it into a packages folder of its own (emptied first,
# so no cached VantrelLib package stands in for the one just packed) and runs its tests
# without LD_LIBRARY_PATH: .NET must find the library in the package by itself. Then builds
# the .NET Framework host tests/host/nuget_framework_consumer with the package and checks that
# both libraries lie beside its program.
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

file(STRINGS ${SOURCE_DIR}/lib/exports/VantrelLib.h version REGEX "#define VANTREL_VERSION_STRING")
string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" version "${version}")
set(package ${WORK_DIR}/feed/VantrelLib.${version}.nupkg)
if(NOT EXISTS ${package})
  file(GLOB packed ${WORK_DIR}/feed/*.nupkg)
  message(FATAL_ERROR "the header's version is ${version}, but the package packed is ${packed}")
endif()

# VantrelLib from the package just packed only; the test framework from the machine's package
# folder where it has one, otherwise from nuget.org; .NET Framework's reference assemblies
# from nuget.org.
set(nuget_org https://api.nuget.org/v3/index.json)
if(EXISTS /opt/nuget/packages/xunit)
  set(others /opt/nuget/packages)
else()
  set(others ${nuget_org})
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
    <add key=\"framework\" value=\"${nuget_org}\" />
  </packageSources>
  <packageSourceMapping>
    <packageSource key=\"vantrel\"><package pattern=\"VantrelLib\" /></packageSource>
    <packageSource key=\"framework\"><package pattern=\"Microsoft.NETFramework.ReferenceAssemblies*\" /></packageSource>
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

# A .NET Framework host of the package: its libraries beside the program, as built.
set(project ${SOURCE_DIR}/tests/host/nuget_framework_consumer/FrameworkHost.csproj)
execute_process(
  COMMAND ${dotnet} build ${project} --configfile ${WORK_DIR}/nuget.config
          --artifacts-path ${WORK_DIR}/framework -p:VantrelVersion=${version} -nologo -v:q
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the .NET Framework host could not be built with the package")
endif()
set(output ${WORK_DIR}/framework/bin/FrameworkHost/debug)
foreach(pair "VantrelLib.dll=${WINDOWS_LIBRARY}" "libVantrelLib.so=${LINUX_LIBRARY}")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 built)
  if(NOT EXISTS ${output}/${name})
    message(FATAL_ERROR "the .NET Framework host's output has no ${name} beside FrameworkHost.exe")
  endif()
  file(SHA256 ${output}/${name} got)
  file(SHA256 ${built} want)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${output}/${name} is not the build's ${built}")
  endif()
endforeach()
if(NOT EXISTS ${output}/VantrelLib.Net.dll)
  message(FATAL_ERROR "the .NET Framework host's output has no VantrelLib.Net.dll")
endif()
message(STATUS "the .NET Framework host has VantrelLib.Net.dll, VantrelLib.dll and libVantrelLib.so beside it")
