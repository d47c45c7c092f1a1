# The version resource of VantrelLib.dll, made from the numbers in the public header (windres
# reads the header through the C preprocessor and keeps only its #defines).
if(WIN32)
  enable_language(RC)
  target_sources(VantrelLib PRIVATE ${PROJECT_SOURCE_DIR}/lib/exports/VantrelLib.rc)
  # A new version in the header remakes the resource.
  set_property(SOURCE ${PROJECT_SOURCE_DIR}/lib/exports/VantrelLib.rc APPEND PROPERTY
    OBJECT_DEPENDS ${PROJECT_SOURCE_DIR}/lib/exports/VantrelLib.h)
endif()
