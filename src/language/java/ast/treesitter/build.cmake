# The typed Java grammar tree is generated from the pinned grammar's node types, an
# overlay of what it leaves out and a manifest of what it is built for.
include(${CMAKE_SOURCE_DIR}/cmake/tree_sitter.cmake)
kvx_tree_sitter_grammar(java 0.20.2)
kvx_typed_grammar_tree(GRAMMAR java PACKAGE language/java/ast/treesitter AREA java PARTS 4)
