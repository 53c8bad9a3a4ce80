# The program's version and revision are build settings; only version.cpp sees them,
# so changing them recompiles one file.
set(KELVATRIX_VERSION "development" CACHE STRING "Version of the kelvatrix program")
set(KELVATRIX_REVISION "" CACHE STRING "Revision the kelvatrix program is built from")
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/version.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  "KELVATRIX_VERSION=\"${KELVATRIX_VERSION}\"" "KELVATRIX_REVISION=\"${KELVATRIX_REVISION}\"")
