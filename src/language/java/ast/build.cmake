# The Java node kinds and their mechanical code are generated from nodes.def.
set(kvx_java_ast_gen_dir ${CMAKE_BINARY_DIR}/src/language/java/ast)
set(kvx_java_ast_gen_library_sources
  ${kvx_java_ast_gen_dir}/node_kind_gen.h
  ${kvx_java_ast_gen_dir}/nodes_gen.h
  ${kvx_java_ast_gen_dir}/nodes_gen.cpp
  ${kvx_java_ast_gen_dir}/walk_gen.cpp
  ${kvx_java_ast_gen_dir}/equals_gen.cpp)
set(kvx_java_ast_gen_outputs ${kvx_java_ast_gen_library_sources} ${kvx_java_ast_gen_dir}/sample_gen.cpp)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(
  OUTPUT ${kvx_java_ast_gen_outputs}
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/gen/gen_nodes.py
          ${CMAKE_CURRENT_LIST_DIR}/nodes.def ${kvx_java_ast_gen_dir}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/gen/gen_nodes.py ${CMAKE_CURRENT_LIST_DIR}/nodes.def
  COMMENT "Generating the Java syntax-tree nodes"
  VERBATIM)
add_custom_target(kvx_java_ast_gen DEPENDS ${kvx_java_ast_gen_outputs})
add_dependencies(kvx_java kvx_java_ast_gen)
target_sources(kvx_java PRIVATE ${kvx_java_ast_gen_library_sources})
if(TARGET kvx_java_tests)
  # Samples of every node kind with every field set, for the tests.
  target_sources(kvx_java_tests PRIVATE ${kvx_java_ast_gen_dir}/sample_gen.cpp)
  add_dependencies(kvx_java_tests kvx_java_ast_gen)
endif()
