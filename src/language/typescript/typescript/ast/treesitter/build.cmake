# The typed TypeScript grammar tree is generated from the pinned grammar's node types
# (its TypeScript dialect, whose scanner shares ../../common with the TSX one), an
# overlay that gives back the node types it is built for and a manifest of them.
include(${CMAKE_SOURCE_DIR}/cmake/tree_sitter.cmake)
kvx_tree_sitter_grammar(typescript 0.20.3 SUBDIR typescript)
kvx_typed_grammar_tree(GRAMMAR typescript PACKAGE language/typescript/typescript/ast/treesitter
                       AREA typescript PARTS 4)
