# The NuGet packages as scripts/nuget-pack makes them. Packs VantrelLib and VantrelLib.Symbols
# from the builds' libraries into WORK_DIR/feed, the feed that nuget_consumer and nuget_app
# restore from (the fixture vantrel_nuget_feed), with linux-arm64 when ARM64_BIN holds both its
# libraries; then packs again, in another work folder, from copies of the libraries with other
# file times: both packs must be the same bytes. A pack without linux-arm64 leaves it out and
# says so. Then the script's refusals, each a call that
# must fail with its reason and pack nothing. Last, empties PACKAGES (the packages folder the
# consumers share) of VantrelLib, so that no package cached from an earlier pack of the same
# version stands in for this one.
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<folder> -DNATIVES=<RID=FILE|RID=FILE|...>
#         -DARM64_BIN=<folder> -DPACKAGES=<folder> -P nuget_pack_test.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
string(REPLACE "|" ";" natives "${NATIVES}")
foreach(native IN LISTS natives)
  string(REGEX REPLACE "^[^=]*=" "" file "${native}")
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} is missing: the package needs both builds' libraries "
      "(make windows builds the Windows ones, make test all of them)")
  endif()
endforeach()
if(EXISTS ${ARM64_BIN}/libVantrelLib.so AND EXISTS ${ARM64_BIN}/libvantrel.so)
  list(APPEND natives linux-arm64=${ARM64_BIN}/libVantrelLib.so linux-arm64=${ARM64_BIN}/libvantrel.so)
  set(arm64 ON)
else()
  message(STATUS "no linux-arm64 build in ${ARM64_BIN}: packed without linux-arm64")
  set(arm64 OFF)
endif()

function(pack out work)
  execute_process(
    COMMAND ${SOURCE_DIR}/scripts/nuget-pack --work ${work} ${out} ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  message(STATUS "scripts/nuget-pack ${out}:\n${output}${errors}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "scripts/nuget-pack failed")
  endif()
  set(pack_output "${output}" PARENT_SCOPE)
endfunction()

pack(${WORK_DIR}/feed ${WORK_DIR}/work ${natives})
if(NOT arm64 AND NOT pack_output MATCHES "no linux-arm64 libraries given: the package leaves linux-arm64 out")
  message(FATAL_ERROR "scripts/nuget-pack did not say that it left linux-arm64 out")
endif()

file(STRINGS ${SOURCE_DIR}/lib/exports/VantrelLib.h version REGEX "#define VANTREL_VERSION_STRING")
string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" version "${version}")
set(packages VantrelLib.${version}.nupkg VantrelLib.Symbols.${version}.nupkg nuget.config)
file(GLOB packed RELATIVE ${WORK_DIR}/feed ${WORK_DIR}/feed/*)
list(SORT packed)
set(expected ${packages})
list(SORT expected)
if(NOT packed STREQUAL expected)
  message(FATAL_ERROR "the feed holds ${packed}, not ${expected} (the header's version is ${version})")
endif()

# The second pack: the same libraries under other paths and times, another work folder.
set(copies)
foreach(native IN LISTS natives)
  string(REGEX MATCH "^[^=]*" rid "${native}")
  string(REGEX REPLACE "^[^=]*=" "" file "${native}")
  get_filename_component(name ${file} NAME)
  file(MAKE_DIRECTORY ${WORK_DIR}/copies/${rid})
  file(COPY_FILE ${file} ${WORK_DIR}/copies/${rid}/${name})
  file(TOUCH ${WORK_DIR}/copies/${rid}/${name})
  list(APPEND copies ${rid}=${WORK_DIR}/copies/${rid}/${name})
endforeach()
pack(${WORK_DIR}/again ${WORK_DIR}/work-again ${copies})
foreach(file IN LISTS packages)
  file(SHA256 ${WORK_DIR}/feed/${file} first)
  file(SHA256 ${WORK_DIR}/again/${file} second)
  if(NOT first STREQUAL second)
    message(FATAL_ERROR "two packs of the same sources gave two ${file}: ${first} and ${second}")
  endif()
endforeach()
message(STATUS "two packs gave the same bytes: ${packages}")

# Without linux-arm64 (when the first pack had it): packed all the same, and said so.
if(arm64)
  list(FILTER natives EXCLUDE REGEX "^linux-arm64=")
  pack(${WORK_DIR}/without-arm64 ${WORK_DIR}/work-without-arm64 ${natives})
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${WORK_DIR}/without-arm64/VantrelLib.${version}.nupkg
                  OUTPUT_VARIABLE listed RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR listed MATCHES "linux-arm64" OR NOT listed MATCHES "runtimes/linux-x64/native/libvantrel.so"
     OR NOT pack_output MATCHES "no linux-arm64 libraries given: the package leaves linux-arm64 out")
    message(FATAL_ERROR "a pack without linux-arm64 did not leave it out and say so: ${listed}")
  endif()
endif()

# Refusals: the arguments, the message expected on stderr. Each packs into a folder of its own,
# which must stay without a package.
list(GET natives 0 dll)
list(GET natives 1 api_dll)
list(GET natives 2 so)
list(GET natives 3 api_so)
string(REGEX REPLACE "^[^=]*=" "" so_file "${so}")
string(REGEX REPLACE "^[^=]*=" "" api_so_file "${api_so}")
file(COPY_FILE ${api_so_file} ${WORK_DIR}/vantrel.dll)
set(refusals
  "${dll}|${api_dll}" "no linux-x64 libraries given"
  "${so}|${api_so}" "no win-x64 libraries given"
  "${dll}|${api_dll}|${so}" "linux-x64 has libVantrelLib.so alone"
  "${dll}|${api_dll}|${so}|${api_so}|linux-arm64=${api_so_file}" "linux-arm64's"
  "${dll}|win-x64=${WORK_DIR}/vantrel.dll|${so}|${api_so}" "is not a Windows DLL"
  "${dll}|${api_dll}|${so}|linux-x64=${WORK_DIR}/vantrel.dll" "which is not a library for linux-x64"
  "${dll}|${api_dll}|${so}|${api_so}|osx-arm64=${so_file}" "unknown runtime identifier 'osx-arm64'"
  "${dll}|${api_dll}|${so}|${api_so}|linux-x64=${SOURCE_DIR}/README.md" "is none of the libraries"
  "${dll}|${api_dll}|${so}|${api_so}|${so}" "given twice"
  "${dll}|${api_dll}|${so}|linux-x64=${WORK_DIR}/missing/libvantrel.so" "is missing"
  "${dll}|${api_dll}|${so}|${api_so_file}" "is not RID=FILE")
list(LENGTH refusals count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET refusals ${i} arguments)
  list(GET refusals ${j} reason)
  string(REPLACE "|" ";" arguments "${arguments}")
  execute_process(
    COMMAND ${SOURCE_DIR}/scripts/nuget-pack --work ${WORK_DIR}/refused-work ${WORK_DIR}/refused ${arguments}
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  file(GLOB written ${WORK_DIR}/refused/*.nupkg)
  if(result EQUAL 0 OR written OR NOT errors MATCHES "${reason}")
    message(FATAL_ERROR "scripts/nuget-pack ${arguments}: exit status ${result}, "
      "packed '${written}', said: ${errors}(expected a failure saying '${reason}')")
  endif()
endforeach()
math(EXPR count "${count} / 2")
message(STATUS "scripts/nuget-pack refused ${count} wrong calls with their reasons")

file(GLOB cached LIST_DIRECTORIES true ${PACKAGES}/vantrellib ${PACKAGES}/vantrellib.symbols)
if(cached)
  file(REMOVE_RECURSE ${cached})
endif()
