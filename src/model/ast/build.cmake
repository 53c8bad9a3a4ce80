# The node classes and their mechanical code are generated from nodes.def.
set(kvx_ast_gen_dir ${CMAKE_BINARY_DIR}/src/model/ast)
set(kvx_ast_gen_library_sources
  ${kvx_ast_gen_dir}/node_kind_gen.h
  ${kvx_ast_gen_dir}/nodes_gen.h
  ${kvx_ast_gen_dir}/nodes_gen.cpp
  ${kvx_ast_gen_dir}/walk_gen.cpp
  ${kvx_ast_gen_dir}/swap_gen.cpp
  ${kvx_ast_gen_dir}/json_gen.cpp
  ${kvx_ast_gen_dir}/json_decoders_gen.h
  ${kvx_ast_gen_dir}/serialize_gen.cpp)
# The per-node code of the largest two is split into groups that compile in parallel
# (GROUPS in gen_nodes.py).
foreach(group RANGE 1 4)
  list(APPEND kvx_ast_gen_library_sources
       ${kvx_ast_gen_dir}/nodes_gen_${group}.cpp ${kvx_ast_gen_dir}/json_gen_${group}.cpp)
endforeach()
set(kvx_ast_gen_outputs ${kvx_ast_gen_library_sources} ${kvx_ast_gen_dir}/sample_gen.cpp)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(
  OUTPUT ${kvx_ast_gen_outputs}
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/gen/gen_nodes.py
          ${CMAKE_CURRENT_LIST_DIR}/nodes.def ${kvx_ast_gen_dir}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/gen/gen_nodes.py ${CMAKE_CURRENT_LIST_DIR}/nodes.def
  COMMENT "Generating the syntax-tree nodes"
  VERBATIM)
add_custom_target(kvx_ast_gen DEPENDS ${kvx_ast_gen_outputs})
add_dependencies(kvx_ast kvx_ast_gen)
target_sources(kvx_ast PRIVATE ${kvx_ast_gen_library_sources})
if(TARGET kvx_ast_tests)
  # Fully populated samples of every node type, for the tests.
  target_sources(kvx_ast_tests PRIVATE ${kvx_ast_gen_dir}/sample_gen.cpp)
  add_dependencies(kvx_ast_tests kvx_ast_gen)
endif()
