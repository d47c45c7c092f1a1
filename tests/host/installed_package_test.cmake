# Installs a build into a fresh folder and checks it the way a host author uses the installed
# tree: its layout (the GNU install directories the build was configured with), the shared
# object's name and links and the RUNPATHs (Linux), the installed C host vantrel-host renaming a
# sample with the installed library, the C host in consumer/ built with find_package(VantrelLib)
# through CMAKE_PREFIX_PATH (the DLL copied beside the program by the host's own build), and the
# same host built by hand from `pkg-config --cflags --libs VantrelLib`.
#   cmake -DBUILD_DIR=<build> -DSOURCE_DIR=<repository> -DWORK_DIR=<folder> -DCONFIG=<config>
#         -DGENERATOR=<generator> -DMAKE_PROGRAM=<ninja> [-DTOOLCHAIN=<file> -DEMULATOR=<runner>
#         -DTOOLCHAIN_TOOLS=<VAR=value|...>] -DRENAME_TOOL=<ON|OFF>
#         -DBINDIR=<dir> -DLIBDIR=<dir> -DINCLUDEDIR=<dir> -DDATADIR=<dir> -DDOCDIR=<dir>
#         -DVERSION=<x.y.z> -DC_COMPILER=<cc> -DPKG_CONFIG=<pkg-config> [-DREADELF=<readelf>]
#         -P installed_package_test.cmake
cmake_minimum_required(VERSION 3.25)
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

# The layout a host author takes as it is: every file installed, and no other (the imported
# targets' file per configuration aside).
string(REGEX MATCH "^[0-9]+" major "${VERSION}")
set(expected ${INCLUDEDIR}/VantrelLib.h ${INCLUDEDIR}/vantrel.h ${DOCDIR}/ABI.md ${DOCDIR}/API.md
  ${LIBDIR}/cmake/VantrelLib/VantrelLibConfig.cmake
  ${LIBDIR}/cmake/VantrelLib/VantrelLibConfigVersion.cmake
  ${LIBDIR}/cmake/VantrelLib/VantrelLibTargets.cmake ${LIBDIR}/pkgconfig/VantrelLib.pc
  ${LIBDIR}/pkgconfig/vantrel.pc)
if(RENAME_TOOL)
  list(APPEND expected ${DOCDIR}/vantrel-rename.md)
endif()
if(TOOLCHAIN)
  list(APPEND expected ${BINDIR}/VantrelLib.dll ${LIBDIR}/libVantrelLib.dll.a
    ${LIBDIR}/VantrelLib.def ${BINDIR}/vantrel.dll ${LIBDIR}/libvantrel.dll.a ${LIBDIR}/vantrel.def
    bindings/csharp/VantrelLib.cs bindings/csharp/Package.cs)
  set(suffix .exe)
else()
  # libVantrelLib.so -> libVantrelLib.so.<major> (the SONAME) -> libVantrelLib.so.<version>.
  # The same for libvantrel.so.
  list(APPEND expected ${LIBDIR}/libVantrelLib.so ${LIBDIR}/libVantrelLib.so.${major}
    ${LIBDIR}/libVantrelLib.so.${VERSION} ${LIBDIR}/libvantrel.so ${LIBDIR}/libvantrel.so.${major}
    ${LIBDIR}/libvantrel.so.${VERSION} ${DATADIR}/VantrelLib/bindings/csharp/VantrelLib.cs
    ${DATADIR}/VantrelLib/bindings/csharp/Package.cs)
  set(suffix "")
endif()
if(RENAME_TOOL)
  list(APPEND expected ${BINDIR}/vantrel-rename${suffix} ${BINDIR}/vantrel-host${suffix}
    ${BINDIR}/vantrel-api-host${suffix})
endif()
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${prefix} ${prefix}/*)
list(SORT installed)
list(JOIN installed "\n  " listing)
message("installed:\n  ${listing}")
foreach(file IN LISTS expected)
  if(NOT EXISTS ${prefix}/${file} AND NOT IS_SYMLINK ${prefix}/${file})
    message(FATAL_ERROR "the installed tree lacks ${file}")
  endif()
endforeach()
foreach(file IN LISTS installed)
  if(NOT file IN_LIST expected
     AND NOT file MATCHES "^${LIBDIR}/cmake/VantrelLib/VantrelLibTargets-[a-z]+\\.cmake$")
    message(FATAL_ERROR "the installed tree has ${file}, which does not belong in it")
  endif()
endforeach()

if(NOT TOOLCHAIN)
  set(lib ${prefix}/${LIBDIR})
  foreach(link_target libVantrelLib.so:libVantrelLib.so.${major}
                      libVantrelLib.so.${major}:libVantrelLib.so.${VERSION})
    string(REPLACE ":" ";" link_target ${link_target})
    list(GET link_target 0 link)
    list(GET link_target 1 target)
    if(NOT IS_SYMLINK ${lib}/${link})
      message(FATAL_ERROR "${LIBDIR}/${link} is not a link")
    endif()
    file(READ_SYMLINK ${lib}/${link} got)
    if(NOT got STREQUAL target)
      message(FATAL_ERROR "${LIBDIR}/${link} points to ${got}, not ${target}")
    endif()
  endforeach()
  if(IS_SYMLINK ${lib}/libVantrelLib.so.${VERSION})
    message(FATAL_ERROR "${LIBDIR}/libVantrelLib.so.${VERSION} is a link, not the library")
  endif()

  # The dynamic sections: the library's SONAME; RUNPATHs only relative to the file ($ORIGIN),
  # without empty entries (an empty entry is the current folder), in the installed tree and in
  # the build's bin/.
  if(NOT READELF)
    message(FATAL_ERROR "no readelf (binutils) to read the dynamic sections with")
  endif()
  function(dynamic file out_soname out_runpath)
    execute_process(COMMAND ${READELF} -d ${file} OUTPUT_VARIABLE section RESULT_VARIABLE result
      ERROR_QUIET)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "readelf -d ${file} failed (${result})")
    endif()
    if(section MATCHES "\\(RPATH\\)")
      message(FATAL_ERROR "${file} has an RPATH (DT_RPATH) rather than a RUNPATH:\n${section}")
    endif()
    string(REGEX MATCH "Library soname: \\[([^]]*)\\]" ignored "${section}")
    set(${out_soname} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    set(runpath "")
    set(has_runpath OFF)
    if(section MATCHES "Library runpath: \\[([^]]*)\\]")
      set(runpath "${CMAKE_MATCH_1}")
      set(has_runpath ON)
    endif()
    if(has_runpath)
      string(REPLACE ":" ";" entries "${runpath}")
      # A list keeps empty elements only between separators; count them from the string.
      if(runpath STREQUAL "" OR runpath MATCHES "^:|:$|::")
        message(FATAL_ERROR "${file}'s RUNPATH [${runpath}] has an empty entry")
      endif()
      foreach(entry IN LISTS entries)
        if(NOT entry MATCHES "^\\$ORIGIN(/|$)")
          message(FATAL_ERROR
            "${file}'s RUNPATH [${runpath}] has ${entry}, not relative to $ORIGIN")
        endif()
      endforeach()
    endif()
    set(${out_runpath} "${runpath}" PARENT_SCOPE)
  endfunction()

  dynamic(${lib}/libVantrelLib.so.${VERSION} soname runpath)
  if(NOT soname STREQUAL "libVantrelLib.so.${major}")
    message(FATAL_ERROR "the library's SONAME is [${soname}], not libVantrelLib.so.${major}")
  endif()
  if(NOT runpath STREQUAL "")
    message(FATAL_ERROR "the library has the RUNPATH [${runpath}]; it needs none")
  endif()
  message(STATUS "${LIBDIR}/libVantrelLib.so.${VERSION}: SONAME ${soname}, no RUNPATH")
  if(RENAME_TOOL)
    file(RELATIVE_PATH bin_to_lib ${prefix}/${BINDIR} ${lib})
    dynamic(${prefix}/${BINDIR}/vantrel-rename soname runpath)
    message(STATUS "${BINDIR}/vantrel-rename: RUNPATH [${runpath}]")
    # vantrel-host links the library: the entry that finds it once installed comes first.
    dynamic(${prefix}/${BINDIR}/vantrel-host soname runpath)
    message(STATUS "${BINDIR}/vantrel-host: RUNPATH [${runpath}]")
    string(FIND "${runpath}:" "$ORIGIN/${bin_to_lib}:" at)
    if(NOT at EQUAL 0)
      message(FATAL_ERROR
        "vantrel-host's RUNPATH [${runpath}] does not start with $ORIGIN/${bin_to_lib}")
    endif()
  endif()
  file(GLOB built LIST_DIRECTORIES false ${BUILD_DIR}/bin/*)
  foreach(file IN LISTS built)
    file(READ ${file} magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46" AND NOT IS_SYMLINK ${file})
      dynamic(${file} soname runpath)
    endif()
  endforeach()
  message(STATUS "the build's bin/ has no RUNPATH with an empty entry or outside $ORIGIN")
endif()

# The installed C host renames a bundled sample with the installed library, which it finds by
# itself: beside it on Windows, through its RUNPATH on Linux (the caller's LD_LIBRARY_PATH is
# dropped). The files are named from their folder: the library cuts a path at its first '.'.
if(RENAME_TOOL)
  set(samples ${WORK_DIR}/host)
  file(COPY ${SOURCE_DIR}/samples/Hero.uasset ${SOURCE_DIR}/samples/Villain.uasset
    DESTINATION ${samples})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH
            ${EMULATOR} ${prefix}/${BINDIR}/vantrel-host${suffix}
            Hero.uasset Villain.uasset Out.uasset
    WORKING_DIRECTORY ${samples}
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
  string(REPLACE "\r\n" "\n" output "${output}")
  message("vantrel-host's output:\n${output}${errors}")
  if(NOT result EQUAL 0 OR NOT EXISTS ${samples}/Out.uasset)
    message(FATAL_ERROR "the installed vantrel-host did not rename the sample (${result})")
  endif()
  if(NOT output MATCHES "\nVantrelLib\\.RenameUasset: Wrote Out\\.uasset\n")
    message(FATAL_ERROR "the library's line for the output written is missing")
  endif()
endif()

# The consumer's own lines and the library's, the same whichever way it was built.
function(check_consumer how program)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${ARGN} ${EMULATOR} ${program}
    WORKING_DIRECTORY ${build} OUTPUT_VARIABLE output RESULT_VARIABLE result)
  string(REPLACE "\r\n" "\n" output "${output}")
  message("consumer's output (${how}):\n${output}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the consumer (${how}) failed (${result})")
  endif()
  if(NOT output MATCHES "^DllMain DLL_PROCESS_ATTACH: Vantrel\\.dll attached\n")
    message(FATAL_ERROR "the library's attach line is not the first line (${how})")
  endif()
  if(NOT output MATCHES "\nVantrelLib\\.RenameUasset Error: Failed to read Missing\\.uasset\n")
    message(FATAL_ERROR "the library's line for the missing file is missing (${how})")
  endif()
endfunction()

set(configure_args -S ${SOURCE_DIR}/tests/host/consumer -B ${build} -G ${GENERATOR}
  -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH=${prefix})
if(TOOLCHAIN)
  # The cross toolchain looks for packages only below its roots (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE
  # ONLY); a cross-compiling host lists the installed tree among them. The tools are the build's.
  file(WRITE ${WORK_DIR}/host-toolchain.cmake
    "include(\"${TOOLCHAIN}\")\nlist(APPEND CMAKE_FIND_ROOT_PATH \"${prefix}\")\n")
  list(APPEND configure_args -DCMAKE_TOOLCHAIN_FILE=${WORK_DIR}/host-toolchain.cmake)
  string(REPLACE "|" ";" toolchain_tools "${TOOLCHAIN_TOOLS}")
  foreach(tool IN LISTS toolchain_tools)
    list(APPEND configure_args "-D${tool}")
  endforeach()
endif()
run("configuring the consumer" ${CMAKE_COMMAND} ${configure_args})
run("building the consumer" ${CMAKE_COMMAND} --build ${build})
check_consumer("find_package" ${build}/consumer${suffix})

# pkg-config, with the installed tree's pkgconfig folder as the only addition to its path.
if(NOT PKG_CONFIG)
  message(FATAL_ERROR "The installed package test needs pkg-config, which scripts/setup installs; "
    "or as root: apt-get install -y --no-install-recommends pkg-config")
endif()
set(pkg_config ${CMAKE_COMMAND} -E env --unset=PKG_CONFIG_LIBDIR --unset=PKG_CONFIG_SYSROOT_DIR
  PKG_CONFIG_PATH=${prefix}/${LIBDIR}/pkgconfig ${PKG_CONFIG})
function(query out)
  execute_process(COMMAND ${pkg_config} ${ARGN} VantrelLib OUTPUT_VARIABLE value
    RESULT_VARIABLE result OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "pkg-config ${ARGN} VantrelLib failed (${result})")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
query(modversion --modversion)
if(NOT modversion STREQUAL VERSION)
  message(FATAL_ERROR "pkg-config says version ${modversion}, the build is ${VERSION}")
endif()
query(flags --cflags --libs)
message(STATUS "pkg-config --cflags --libs VantrelLib: ${flags}")
separate_arguments(flags UNIX_COMMAND "${flags}")
# The folders are the installed tree's, wherever it was installed: not the configured prefix.
set(include_dirs)
set(library_dirs)
foreach(flag IN LISTS flags)
  if(flag MATCHES "^-I(.+)")
    file(REAL_PATH ${CMAKE_MATCH_1} dir)
    list(APPEND include_dirs ${dir})
  elseif(flag MATCHES "^-L(.+)")
    file(REAL_PATH ${CMAKE_MATCH_1} dir)
    list(APPEND library_dirs ${dir})
  endif()
endforeach()
file(REAL_PATH ${prefix}/${INCLUDEDIR} want_include)
file(REAL_PATH ${prefix}/${LIBDIR} want_lib)
if(NOT include_dirs STREQUAL want_include OR NOT library_dirs STREQUAL want_lib
   OR NOT "-lVantrelLib" IN_LIST flags)
  message(FATAL_ERROR "pkg-config's flags name -I${include_dirs} -L${library_dirs}, "
    "not -I${want_include} -L${want_lib} -lVantrelLib")
endif()

set(program ${build}/pkg_config_consumer${suffix})
set(extra)
if(TOOLCHAIN)
  # As the CMake consumer: libgcc in the program, the DLL beside it.
  set(extra -static-libgcc)
  file(COPY ${prefix}/${BINDIR}/VantrelLib.dll DESTINATION ${build})
endif()
run("compiling and linking the consumer with pkg-config's flags"
  ${C_COMPILER} -Wall -Wextra -Werror ${SOURCE_DIR}/tests/host/consumer/main.c ${flags} ${extra}
  -o ${program})
if(TOOLCHAIN)
  check_consumer("pkg-config" ${program})
else()
  check_consumer("pkg-config" ${program} LD_LIBRARY_PATH=${prefix}/${LIBDIR})
endif()
