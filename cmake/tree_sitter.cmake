# The tree-sitter runtime (Debian's libtree-sitter-dev) and grammars fetched by
# scripts/setup into .cache/npm at the versions of scripts/npm-packages.lock.
include_guard(GLOBAL)

# Debian's .pc file carries an unrelated version number, so none is asked for.
pkg_check_modules(TREE_SITTER IMPORTED_TARGET tree-sitter)
if(NOT TREE_SITTER_FOUND)
  message(FATAL_ERROR "The tree-sitter runtime is missing: run scripts/setup")
endif()

# kvx_tree_sitter_grammar(NAME VERSION): a C library kvx_tree_sitter_<NAME> built from the
# grammar's parser.c (and scanner.c when there is one); <NAME>_GRAMMAR_DIR is set to
# the unpacked package, whose src/node-types.json the generators read.
function(kvx_tree_sitter_grammar name version)
  set(dir ${CMAKE_SOURCE_DIR}/.cache/npm/tree-sitter-${name}-${version})
  if(NOT EXISTS ${dir}/src/parser.c OR NOT EXISTS ${dir}/src/node-types.json)
    message(FATAL_ERROR
      "Grammar tree-sitter-${name} ${version} is missing from ${dir}: run scripts/setup")
  endif()
  set(sources ${dir}/src/parser.c)
  if(EXISTS ${dir}/src/scanner.c)
    list(APPEND sources ${dir}/src/scanner.c)
  endif()
  set(lib kvx_tree_sitter_${name})
  add_library(${lib} STATIC ${sources})
  # The grammar's own tree_sitter/parser.h comes before the runtime's headers.
  target_include_directories(${lib} BEFORE PRIVATE ${dir}/src)
  # The parse tables are huge and hot: optimised even in debug builds, and without
  # the project's warnings.
  target_compile_options(${lib} PRIVATE -O2 -w)
  set_target_properties(${lib} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  set(${name}_GRAMMAR_DIR ${dir} PARENT_SCOPE)
endfunction()
