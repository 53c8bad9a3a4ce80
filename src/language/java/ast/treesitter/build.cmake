# The typed Java grammar tree is generated from the pinned grammar's node types, an
# overlay of what it leaves out and a manifest of what it is built for.
include(${CMAKE_SOURCE_DIR}/cmake/tree_sitter.cmake)
kvx_tree_sitter_grammar(java 0.20.2)
kvx_typed_grammar_tree(GRAMMAR java PACKAGE language/java/ast/treesitter AREA java PARTS 4)

# The tests compare converted Java syntax trees in a text form derived from nodes.def.
if(TARGET kvx_java_tests)
  set(kvx_java_tree_dump_gen ${CMAKE_BINARY_DIR}/src/language/java/ast/treesitter/java_tree_dump_gen.cpp)
  add_custom_command(
    OUTPUT ${kvx_java_tree_dump_gen}
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/gen/gen_java_tree_dump.py
            ${CMAKE_SOURCE_DIR}/src/language/java/ast/nodes.def
            ${CMAKE_SOURCE_DIR}/src/language/java/ast/gen ${kvx_java_tree_dump_gen}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/gen/gen_java_tree_dump.py ${CMAKE_SOURCE_DIR}/src/language/java/ast/nodes.def
            ${CMAKE_SOURCE_DIR}/src/language/java/ast/gen/gen_nodes.py
    COMMENT "Generating the Java syntax-tree dump for the tests"
    VERBATIM)
  target_sources(kvx_java_tests PRIVATE ${kvx_java_tree_dump_gen})
endif()
