# What a host author gets, in the GNU install directories (GNUInstallDirs, included by the
# top-level CMakeLists.txt; the defaults below the prefix shown):
#   bin/              VantrelLib.dll and vantrel.dll (Windows), the command-line program
#                     vantrel-rename and the C hosts vantrel-host and vantrel-api-host
#                     (VANTREL_TOOLS)
#   include/          VantrelLib.h (the seven exports) and vantrel.h (the UTF-8 C API)
#   lib/              libVantrelLib.dll.a, VantrelLib.def, libvantrel.dll.a and vantrel.def
#                     (Windows); libVantrelLib.so.<version> and libvantrel.so.<version>, each
#                     with its links .so.1 (the SONAME) and .so (Linux)
#   lib/cmake/VantrelLib/  package config: find_package(VantrelLib) gives VantrelLib::VantrelLib
#                     and VantrelLib::vantrel
#   lib/pkgconfig/    VantrelLib.pc and vantrel.pc: pkg-config --cflags --libs vantrel
#   the C# binding    VantrelLib.cs (the seven exports) and Package.cs (the C API):
#                     bindings/csharp/ on Windows,
#                     share/VantrelLib/bindings/csharp/ on Linux
#   the guides        ABI.md and API.md for host authors, vantrel-rename.md for the program: docs/ on
#                     Windows (one folder to take as it is), share/doc/VantrelLib/ on Linux
include(CMakePackageConfigHelpers)
include(${CMAKE_CURRENT_LIST_DIR}/version.cmake)

set(vantrel_config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/VantrelLib)
set(vantrel_pkgconfig_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(WIN32)
  set(vantrel_csharp_dir bindings/csharp)
else()
  set(vantrel_csharp_dir ${CMAKE_INSTALL_DATADIR}/VantrelLib/bindings/csharp)
endif()

install(TARGETS VantrelLib vantrel EXPORT VantrelLibTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES lib/exports/VantrelLib.h lib/api/vantrel.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(WIN32)
  install(FILES lib/exports/VantrelLib.def lib/api/vantrel.def DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()
if(VANTREL_TOOLS)
  install(TARGETS vantrel-rename vantrel-host vantrel-api-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES docs/vantrel-rename.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
install(FILES bindings/csharp/VantrelLib.cs bindings/csharp/Package.cs DESTINATION ${vantrel_csharp_dir})
install(FILES docs/ABI.md docs/API.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The programs of tools/ that link a shared object (vantrel-host, vantrel-api-host) find it
# through one RUNPATH, relative to themselves: LIBDIR once installed, their own folder in the
# build tree (bin/, beside the library). They are linked with it as it is installed: CMake's
# rewriting at install time would leave an empty entry at the end of the build tree's RUNPATH.
if(VANTREL_TOOLS AND NOT WIN32)
  file(RELATIVE_PATH vantrel_bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
  set(vantrel_program_rpath "$ORIGIN")
  if(vantrel_bin_to_lib)
    set(vantrel_program_rpath "$ORIGIN/${vantrel_bin_to_lib}" "$ORIGIN")
  endif()
  get_property(vantrel_programs DIRECTORY tools PROPERTY BUILDSYSTEM_TARGETS)
  foreach(program IN LISTS vantrel_programs)
    get_target_property(links ${program} LINK_LIBRARIES)
    if(VantrelLib IN_LIST links OR vantrel IN_LIST links)
      set_target_properties(${program} PROPERTIES BUILD_WITH_INSTALL_RPATH ON
        INSTALL_RPATH "${vantrel_program_rpath}")
    endif()
  endforeach()
endif()

# The imported target knows the DLL (IMPORTED_LOCATION, bin/) and the import library it links
# with (IMPORTED_IMPLIB, lib/) on Windows, the shared object on Linux.
install(EXPORT VantrelLibTargets NAMESPACE VantrelLib:: DESTINATION ${vantrel_config_dir})
configure_package_config_file(cmake/VantrelLibConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/VantrelLibConfig.cmake INSTALL_DESTINATION ${vantrel_config_dir})
# One library for 64-bit hosts; a host asking for another major version is turned away.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/VantrelLibConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/VantrelLibConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/VantrelLibConfigVersion.cmake DESTINATION ${vantrel_config_dir})

# VantrelLib.pc names its folders from its own (${pcfiledir}), so the tree works under whatever
# prefix `cmake --install --prefix` gives it, and after a move. A folder set as an absolute path
# stays absolute.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(vantrel_pc_prefix "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH vantrel_pc_up "/${vantrel_pkgconfig_dir}" "/")
  string(REGEX REPLACE "/$" "" vantrel_pc_up "${vantrel_pc_up}")
  set(vantrel_pc_prefix "\${pcfiledir}/${vantrel_pc_up}")
endif()
set(vantrel_pc_libdir "\${exec_prefix}/${CMAKE_INSTALL_LIBDIR}")
set(vantrel_pc_includedir "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(vantrel_pc_libdir "${CMAKE_INSTALL_LIBDIR}")
endif()
if(IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(vantrel_pc_includedir "${CMAKE_INSTALL_INCLUDEDIR}")
endif()
configure_file(cmake/VantrelLib.pc.in ${CMAKE_CURRENT_BINARY_DIR}/VantrelLib.pc @ONLY)
configure_file(cmake/vantrel.pc.in ${CMAKE_CURRENT_BINARY_DIR}/vantrel.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/VantrelLib.pc ${CMAKE_CURRENT_BINARY_DIR}/vantrel.pc
  DESTINATION ${vantrel_pkgconfig_dir})
