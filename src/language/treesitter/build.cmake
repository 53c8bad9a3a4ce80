# The tree-sitter runtime that the grammar readers of the language area use.
include(${CMAKE_SOURCE_DIR}/cmake/tree_sitter.cmake)
target_link_libraries(kvx_language PUBLIC kvx_tree_sitter_runtime)
