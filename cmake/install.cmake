# What a host author gets: one folder to take as it is.
#   bin/              VantrelLib.dll (Windows), the command-line program vantrel-rename and
#                     the C host vantrel-host
#   include/          VantrelLib.h
#   lib/              libVantrelLib.dll.a and VantrelLib.def (Windows), libVantrelLib.so (Linux)
#   lib/cmake/VantrelLib/  package config: find_package(VantrelLib) gives VantrelLib::VantrelLib
#   bindings/csharp/  VantrelLib.cs, the P/Invoke declarations
#   docs/             ABI.md, the guide for host authors
include(CMakePackageConfigHelpers)
include(${CMAKE_CURRENT_LIST_DIR}/version.cmake)

set(vantrel_config_dir lib/cmake/VantrelLib)

install(TARGETS VantrelLib EXPORT VantrelLibTargets
  RUNTIME DESTINATION bin LIBRARY DESTINATION lib ARCHIVE DESTINATION lib
  INCLUDES DESTINATION include)
install(FILES lib/exports/VantrelLib.h DESTINATION include)
if(WIN32)
  install(FILES lib/exports/VantrelLib.def DESTINATION lib)
endif()
if(TARGET vantrel-rename)
  install(TARGETS vantrel-rename vantrel-host RUNTIME DESTINATION bin)
endif()
install(FILES bindings/csharp/VantrelLib.cs DESTINATION bindings/csharp)
install(FILES docs/ABI.md docs/vantrel-rename.md DESTINATION docs)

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
