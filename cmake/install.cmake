# What a host author gets: the library, its header and, on Windows, the import library and .def.
install(TARGETS VantrelLib RUNTIME DESTINATION bin LIBRARY DESTINATION lib ARCHIVE DESTINATION lib)
install(FILES lib/VantrelLib.h DESTINATION include)
if(WIN32)
  install(FILES lib/VantrelLib.def DESTINATION lib)
endif()
