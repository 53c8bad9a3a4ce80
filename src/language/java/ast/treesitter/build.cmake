# The typed Java grammar tree is generated from the pinned grammar's node types, an
# overlay of what it leaves out and a manifest of what it is built for.
include(${CMAKE_SOURCE_DIR}/cmake/tree_sitter.cmake)
kvx_tree_sitter_grammar(java 0.20.2)
set(kvx_ts_java_dir ${CMAKE_CURRENT_LIST_DIR})
set(kvx_ts_java_gen_dir ${CMAKE_BINARY_DIR}/src/language/java/ast/treesitter)
set(kvx_ts_java_library_sources
  ${kvx_ts_java_gen_dir}/typed_tree_gen.h
  ${kvx_ts_java_gen_dir}/unmarshal_gen.h
  ${kvx_ts_java_gen_dir}/unmarshal_gen_0.cpp
  ${kvx_ts_java_gen_dir}/unmarshal_gen_1.cpp
  ${kvx_ts_java_gen_dir}/unmarshal_gen_2.cpp
  ${kvx_ts_java_gen_dir}/unmarshal_gen_3.cpp
  ${kvx_ts_java_gen_dir}/kinds_gen.cpp
  ${kvx_ts_java_gen_dir}/walk_gen.cpp)
set(kvx_ts_java_outputs ${kvx_ts_java_library_sources} ${kvx_ts_java_gen_dir}/dump_gen.cpp)
set(kvx_ts_java_generator ${CMAKE_SOURCE_DIR}/src/language/treesitter/gen/gen_typed_tree.py)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(
  OUTPUT ${kvx_ts_java_outputs}
  COMMAND Python3::Interpreter ${kvx_ts_java_generator}
          ${java_GRAMMAR_DIR}/src/node-types.json
          ${kvx_ts_java_dir}/grammar/overlay.json ${kvx_ts_java_dir}/grammar/manifest.json
          kelvatrix::language::java::ast::treesitter language/java/ast/treesitter
          ${kvx_ts_java_gen_dir} 4
  DEPENDS ${kvx_ts_java_generator} ${java_GRAMMAR_DIR}/src/node-types.json
          ${kvx_ts_java_dir}/grammar/overlay.json ${kvx_ts_java_dir}/grammar/manifest.json
  COMMENT "Generating the typed Java grammar tree"
  VERBATIM)
add_custom_target(kvx_ts_java_gen DEPENDS ${kvx_ts_java_outputs})
add_dependencies(kvx_java kvx_ts_java_gen)
target_sources(kvx_java PRIVATE ${kvx_ts_java_library_sources})
target_link_libraries(kvx_java PUBLIC kvx_tree_sitter_java PkgConfig::TREE_SITTER)
if(TARGET kvx_java_tests)
  # The S-expression dump serves the tests only.
  target_sources(kvx_java_tests PRIVATE ${kvx_ts_java_gen_dir}/dump_gen.cpp)
  add_dependencies(kvx_java_tests kvx_ts_java_gen)
endif()
