# Programs of every kind that take the NuGet package, from the feed nuget_pack packed (FEED),
# restored with the nuget.config beside the packages as it ships (VantrelLib from the feed,
# everything else, .NET 8's reference pack and the runtime packs among it, from nuget.org):
# tests/host/nuget_app built for .NET 8 and .NET 10 and run, then published for linux-x64
# trimmed and compiled ahead of time, with every trimming and AOT warning an error, and run;
# and published for win-x64 with .NET 8's and .NET 10's runtimes and run under Wine, in the
# locales of two ANSI code pages (1252, 932), which the seven exports' narrow strings must be in.
# The packages folder PACKAGES is shared with nuget_consumer (nuget_pack emptied it of
# VantrelLib), so that the runtime packs are fetched once.
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<folder> -DFEED=<folder> -DPACKAGES=<folder>
#         [-DWINE=<wine64> -DWINEPREFIX=<prefix>] -P nuget_app_test.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(STRINGS ${SOURCE_DIR}/lib/exports/VantrelLib.h version REGEX "#define VANTREL_VERSION_STRING")
string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" version "${version}")
if(NOT EXISTS ${FEED}/VantrelLib.${version}.nupkg OR NOT EXISTS ${FEED}/nuget.config)
  message(FATAL_ERROR "${FEED} has no VantrelLib ${version} package and nuget.config (the test nuget_pack packs them)")
endif()

set(project ${SOURCE_DIR}/tests/host/nuget_app/NugetApp.csproj)
# The programs' own folders, one per run, in a folder without a '.' (dotless_folder.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/dotless_folder.cmake)
vantrel_dotless_folder(programs ${WORK_DIR}/programs)
set(dotnet ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH NUGET_PACKAGES=${PACKAGES} ${SOURCE_DIR}/scripts/dotnet)
set(restore --configfile ${FEED}/nuget.config -p:VantrelVersion=${version} -nologo -v:q)

# Runs a program (its command line in ARGN) on the samples in <programs>/<name>, a name without
# a '.' (the seven exports cut paths at the first one).
function(run name)
  execute_process(COMMAND ${ARGN} ${SOURCE_DIR}/samples ${programs}/${name}
                  RESULT_VARIABLE result OUTPUT_VARIABLE printed ERROR_VARIABLE errors)
  message(STATUS "${name}:\n${printed}${errors}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the ${name} program failed (exit status ${result})")
  endif()
endfunction()

execute_process(COMMAND ${dotnet} build ${project} --artifacts-path ${WORK_DIR}/build ${restore}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the program could not be restored with ${FEED}/nuget.config and built")
endif()
set(dotnet_run ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH dotnet)
run(net10 ${dotnet_run} ${WORK_DIR}/build/bin/NugetApp/debug_net10.0/NugetApp.dll)
execute_process(COMMAND dotnet --list-runtimes OUTPUT_VARIABLE runtimes)
if(runtimes MATCHES "Microsoft\\.NETCore\\.App 8\\.")
  run(net8 ${dotnet_run} ${WORK_DIR}/build/bin/NugetApp/debug_net8.0/NugetApp.dll)
else()
  # The .NET 8 build all the same, on the newest runtime there is.
  message(STATUS "no .NET 8 runtime here (dotnet --list-runtimes): the net8.0 build runs on the newest, with DOTNET_ROLL_FORWARD=Major")
  run(net8-rolled-forward ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH DOTNET_ROLL_FORWARD=Major
      dotnet ${WORK_DIR}/build/bin/NugetApp/debug_net8.0/NugetApp.dll)
endif()

# Published for linux-x64: trimmed, then native AOT (which links with the C compiler, gcc or
# clang, that ILCompiler finds).
set(kinds trimmed)
find_program(C_COMPILER NAMES clang gcc)
if(C_COMPILER)
  list(APPEND kinds aot)
else()
  message(STATUS "neither clang nor gcc found: native AOT, which links with one, is not tried")
endif()
foreach(kind IN LISTS kinds)
  execute_process(
    COMMAND ${dotnet} publish ${project} -f net10.0 -p:VantrelPublish=${kind}
            --artifacts-path ${WORK_DIR}/${kind} ${restore}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the ${kind} publish failed (a trimming or AOT warning is an error)")
  endif()
  set(published ${WORK_DIR}/${kind}/publish/NugetApp/release_net10.0_linux-x64)
  foreach(library libVantrelLib.so libvantrel.so)
    if(NOT EXISTS ${published}/${library})
      message(FATAL_ERROR "the ${kind} program has no ${library} beside it")
    endif()
  endforeach()
  if(kind STREQUAL aot AND EXISTS ${published}/NugetApp.dll)
    message(FATAL_ERROR "the aot publish holds NugetApp.dll: it was not compiled ahead of time")
  endif()
  run(${kind} ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${published}/NugetApp)
endforeach()

# Under Wine: .NET's Windows runtime, with the package's win-x64 libraries. The prefix is the
# Windows tests' (scripts/wine-run makes it when it is missing); mscoree stays enabled here, as
# Wine loads .NET's own assemblies through it (scripts/wine-run turns it off for the C tests).
if(NOT WINE OR NOT EXISTS ${WINE})
  message(STATUS "Wine (${WINE}) is missing: the Windows programs are not run")
  return()
endif()
# scripts/wine-run makes the prefix when it is missing and starts Wine's server and services
# without this test's output streams, which they would otherwise hold open after the program
# ends: each run follows it at once, while that server lives.
function(start_wine)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env VANTREL_WINEPREFIX=${WINEPREFIX}
                  ${SOURCE_DIR}/scripts/wine-run cmd /c exit
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Wine did not start in the prefix ${WINEPREFIX}")
  endif()
endfunction()
# "Z:\..." for a Linux path.
function(windows_path path out)
  string(REPLACE "/" "\\" path "${path}")
  set(${out} "Z:${path}" PARENT_SCOPE)
endfunction()
windows_path(${SOURCE_DIR}/samples samples)
# The two locales, made here: Wine takes the ANSI code page from the locale's name, and the
# code of Linux file names from the C library's locale, which must exist for names beyond ASCII.
file(MAKE_DIRECTORY ${WORK_DIR}/locale)
foreach(locale en_US ja_JP)
  execute_process(COMMAND localedef -i ${locale} -f UTF-8 ${WORK_DIR}/locale/${locale}.UTF-8
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "localedef could not make ${locale}.UTF-8 (Debian's locales): ${errors}")
  endif()
endforeach()
foreach(framework net8.0 net10.0)
  execute_process(
    COMMAND ${dotnet} publish ${project} -f ${framework} -p:VantrelPublish=windows
            --artifacts-path ${WORK_DIR}/windows ${restore}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the ${framework} publish for win-x64 failed")
  endif()
  set(published ${WORK_DIR}/windows/publish/NugetApp/release_${framework}_win-x64)
  string(REPLACE "." "" kind "wine-${framework}")
  set(runs "1252=en_US.UTF-8")
  if(framework STREQUAL net8.0)
    list(APPEND runs "932=ja_JP.UTF-8")
  endif()
  foreach(run IN LISTS runs)
    string(REGEX MATCH "^[0-9]+" acp "${run}")
    string(REGEX REPLACE "^[0-9]+=" "" locale "${run}")
    windows_path(${programs}/${kind}-${acp} folder)
    start_wine()
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${WINEPREFIX} WINEDEBUG=-all
              "WINEDLLOVERRIDES=mshtml=;winedbg.exe=d" LOCPATH=${WORK_DIR}/locale LANG=${locale} LC_ALL=${locale}
              VANTREL_EXPECTED_ACP=${acp} ${WINE} ${published}/NugetApp.exe ${samples} ${folder}
      RESULT_VARIABLE result OUTPUT_VARIABLE printed ERROR_VARIABLE errors TIMEOUT 300)
    message(STATUS "${kind}, code page ${acp}:\n${printed}${errors}")
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "the ${framework} program failed under Wine in ${locale} (exit status ${result})")
    endif()
  endforeach()
endforeach()
