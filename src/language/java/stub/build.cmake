# The stub benchmark preloads the installed Java standard library.
if(TARGET kvx_java_bench)
  set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/library_stubs_bench.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    "KVX_STDLIB_JAVA_ARCHIVE=\"${KVX_STDLIB_JAVA_ARCHIVE}\"")
  add_dependencies(kvx_java_bench kvx_stdlib_java_archive)
endif()
