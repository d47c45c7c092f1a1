# The NuGet package as a host gets it, from the feed nuget_pack packed (FEED): restores
# tests/host/nuget_consumer from it into the packages folder PACKAGES (which nuget_pack emptied
# of VantrelLib) and runs its tests without LD_LIBRARY_PATH: .NET must find both libraries in
# the package by itself. Then builds the .NET Framework 4.7.2 host
# tests/host/nuget_framework_consumer with the package against Mono's reference assemblies
# (Debian's mono-devel), checks that the libraries lie beside its program, and runs it under
# Mono: the netstandard2.0 assembly, Vantrel.Package and the seven exports on a runtime without
# .NET's library lookup.
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<folder> -DFEED=<folder> -DPACKAGES=<folder>
#         -P nuget_consumer_test.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(STRINGS ${SOURCE_DIR}/lib/exports/VantrelLib.h version REGEX "#define VANTREL_VERSION_STRING")
string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" version "${version}")
set(package ${FEED}/VantrelLib.${version}.nupkg)
set(symbols ${FEED}/VantrelLib.Symbols.${version}.nupkg)
if(NOT EXISTS ${package} OR NOT EXISTS ${symbols})
  message(FATAL_ERROR "${FEED} has no VantrelLib ${version} packages (the test nuget_pack packs them)")
endif()

# VantrelLib from the feed only; the test framework from the machine's package folder where it
# has one; the rest (System.Text.Encoding.CodePages for .NET Framework) from nuget.org.
set(sources "    <add key=\"vantrel\" value=\"${FEED}\" />\n")
set(mapping "    <packageSource key=\"vantrel\"><package pattern=\"VantrelLib\" /><package pattern=\"VantrelLib.Symbols\" /></packageSource>\n")
if(EXISTS /opt/nuget/packages/xunit)
  string(APPEND sources "    <add key=\"local\" value=\"/opt/nuget/packages\" />\n")
  string(APPEND mapping "    <packageSource key=\"local\"><package pattern=\"*\" /></packageSource>\n")
endif()
string(APPEND sources "    <add key=\"nuget.org\" value=\"https://api.nuget.org/v3/index.json\" />\n")
string(APPEND mapping "    <packageSource key=\"nuget.org\"><package pattern=\"*\" /></packageSource>\n")
file(WRITE ${WORK_DIR}/nuget.config "<?xml version=\"1.0\" encoding=\"utf-8\"?>
<configuration>
  <packageSources>
    <clear />
${sources}  </packageSources>
  <packageSourceMapping>
${mapping}  </packageSourceMapping>
</configuration>
")

set(project ${SOURCE_DIR}/tests/host/nuget_consumer/NugetConsumer.csproj)
set(dotnet ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH NUGET_PACKAGES=${PACKAGES}
    VANTREL_PACKAGE=${package} VANTREL_SYMBOLS_PACKAGE=${symbols} VANTREL_SOURCE_DIR=${SOURCE_DIR}
    ${SOURCE_DIR}/scripts/dotnet)
execute_process(
  COMMAND ${dotnet} restore ${project} --configfile ${WORK_DIR}/nuget.config
          --artifacts-path ${WORK_DIR}/build -p:VantrelVersion=${version} -nologo -v:q
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the consumer could not be restored from ${FEED}")
endif()
execute_process(
  COMMAND ${dotnet} test ${project} --no-restore --artifacts-path ${WORK_DIR}/build
          -p:VantrelVersion=${version} -nologo -v:q --logger "console;verbosity=detailed"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the NuGet package's consumer test failed")
endif()

# A .NET Framework host of the package, built against Mono's reference assemblies for 4.7.2.
set(reference_assemblies /usr/lib/mono/4.7.2-api)
if(NOT EXISTS ${reference_assemblies}/mscorlib.dll)
  message(FATAL_ERROR "${reference_assemblies} is missing: the .NET Framework host is built "
    "against Mono's reference assemblies (Debian's mono-devel, which scripts/setup installs)")
endif()
set(project ${SOURCE_DIR}/tests/host/nuget_framework_consumer/FrameworkHost.csproj)
execute_process(
  COMMAND ${dotnet} build ${project} --configfile ${WORK_DIR}/nuget.config
          --artifacts-path ${WORK_DIR}/framework -p:VantrelVersion=${version}
          -p:FrameworkPathOverride=${reference_assemblies} -nologo -v:q
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the .NET Framework host could not be built with the package")
endif()
set(output ${WORK_DIR}/framework/bin/FrameworkHost/debug)
file(MAKE_DIRECTORY ${WORK_DIR}/extracted)
file(ARCHIVE_EXTRACT INPUT ${package} DESTINATION ${WORK_DIR}/extracted PATTERNS "runtimes/*")
foreach(pair "VantrelLib.dll=win-x64" "vantrel.dll=win-x64" "libVantrelLib.so=linux-x64"
             "libvantrel.so=linux-x64")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 rid)
  if(NOT EXISTS ${output}/${name})
    message(FATAL_ERROR "the .NET Framework host's output has no ${name} beside FrameworkHost.exe")
  endif()
  file(SHA256 ${output}/${name} got)
  file(SHA256 ${WORK_DIR}/extracted/runtimes/${rid}/native/${name} want)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${output}/${name} is not the package's runtimes/${rid}/native/${name}")
  endif()
endforeach()
foreach(name VantrelLib.Net.dll System.Text.Encoding.CodePages.dll)
  if(NOT EXISTS ${output}/${name})
    message(FATAL_ERROR "the .NET Framework host's output has no ${name}")
  endif()
endforeach()
message(STATUS "the .NET Framework host has VantrelLib.Net.dll and the four libraries beside it")

# Run under Mono, from a folder without a '.' (the seven exports cut paths at the first one).
find_program(MONO mono)
if(NOT MONO)
  message(FATAL_ERROR "Mono (mono) runs the .NET Framework host; scripts/setup installs it")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/dotless_folder.cmake)
vantrel_dotless_folder(run ${WORK_DIR}/run)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${MONO} --debug ${output}/FrameworkHost.exe
          ${SOURCE_DIR}/samples ${run}
  RESULT_VARIABLE result OUTPUT_VARIABLE printed ERROR_VARIABLE errors)
message(STATUS "FrameworkHost.exe under Mono:\n${printed}${errors}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the .NET Framework host failed under Mono (exit status ${result})")
endif()
