# Installs a build into a fresh folder and builds and runs the C host in consumer/ against it,
# the way a host author uses the installed tree: find_package(VantrelLib) through
# CMAKE_PREFIX_PATH, the DLL copied beside the program by the host's own build.
#   cmake -DBUILD_DIR=<build> -DSOURCE_DIR=<repository> -DWORK_DIR=<folder> -DCONFIG=<config>
#         -DGENERATOR=<generator> -DMAKE_PROGRAM=<ninja> [-DTOOLCHAIN=<file> -DEMULATOR=<runner>]
#         -DRENAME_TOOL=<ON|OFF> -P installed_package_test.cmake
set(prefix ${WORK_DIR}/prefix)
set(build ${WORK_DIR}/build)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result})")
  endif()
endfunction()

if(CONFIG)
  set(config_args --config ${CONFIG})
endif()
run("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} ${config_args})

# The layout a host author takes as it is.
set(expected include/VantrelLib.h bindings/csharp/VantrelLib.cs docs/ABI.md docs/vantrel-rename.md
  lib/cmake/VantrelLib/VantrelLibConfig.cmake lib/cmake/VantrelLib/VantrelLibConfigVersion.cmake
  lib/cmake/VantrelLib/VantrelLibTargets.cmake)
if(TOOLCHAIN)
  list(APPEND expected bin/VantrelLib.dll lib/libVantrelLib.dll.a lib/VantrelLib.def)
  set(program ${build}/consumer.exe)
  if(RENAME_TOOL)
    list(APPEND expected bin/vantrel-rename.exe)
  endif()
else()
  list(APPEND expected lib/libVantrelLib.so)
  set(program ${build}/consumer)
  if(RENAME_TOOL)
    list(APPEND expected bin/vantrel-rename)
  endif()
endif()
file(GLOB_RECURSE installed RELATIVE ${prefix} ${prefix}/*)
list(SORT installed)
list(JOIN installed "\n  " listing)
message("installed:\n  ${listing}")
foreach(file IN LISTS expected)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "the installed tree lacks ${file}")
  endif()
endforeach()

set(configure_args -S ${SOURCE_DIR}/tests/host/consumer -B ${build} -G ${GENERATOR}
  -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH=${prefix})
if(TOOLCHAIN)
  # The cross toolchain looks for packages only below its roots (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE
  # ONLY); a cross-compiling host lists the installed tree among them.
  file(WRITE ${WORK_DIR}/host-toolchain.cmake
    "include(\"${TOOLCHAIN}\")\nlist(APPEND CMAKE_FIND_ROOT_PATH \"${prefix}\")\n")
  list(APPEND configure_args -DCMAKE_TOOLCHAIN_FILE=${WORK_DIR}/host-toolchain.cmake)
endif()
run("configuring the consumer" ${CMAKE_COMMAND} ${configure_args})
run("building the consumer" ${CMAKE_COMMAND} --build ${build})

execute_process(COMMAND ${EMULATOR} ${program} WORKING_DIRECTORY ${build}
  OUTPUT_VARIABLE output RESULT_VARIABLE result)
string(REPLACE "\r\n" "\n" output "${output}")
message("consumer's output:\n${output}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the consumer failed (${result})")
endif()
if(NOT output MATCHES "^DllMain DLL_PROCESS_ATTACH: Vantrel\\.dll attached\n")
  message(FATAL_ERROR "the library's attach line is not the first line")
endif()
if(NOT output MATCHES "\nVantrelLib\\.RenameUasset Error: Failed to read Missing\\.uasset\n")
  message(FATAL_ERROR "the library's line for the missing file is missing")
endif()
