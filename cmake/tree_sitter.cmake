# The tree-sitter runtime and grammars fetched by scripts/setup: the runtime's C sources
# into .cache/pypi at the version of scripts/pypi-packages.lock, the grammars into
# .cache/npm at the versions of scripts/npm-packages.lock.
include_guard(GLOBAL)

# Debian's runtime (0.20.7) aborts on 65,533 consecutive comments; the pinned one does
# not. Code is compiled against the API header of Debian's libtree-sitter-dev, which is
# the same API, so that the runtime's version does not change every compile line.
set(KVX_TREE_SITTER_RUNTIME_DIR ${CMAKE_SOURCE_DIR}/.cache/pypi/tree-sitter-0.20.4/tree_sitter/core/lib)
if(NOT EXISTS ${KVX_TREE_SITTER_RUNTIME_DIR}/src/lib.c)
  message(FATAL_ERROR "The tree-sitter runtime is missing from ${KVX_TREE_SITTER_RUNTIME_DIR}: run scripts/setup")
endif()
add_library(kvx_tree_sitter_runtime STATIC ${KVX_TREE_SITTER_RUNTIME_DIR}/src/lib.c)
target_include_directories(kvx_tree_sitter_runtime PRIVATE ${KVX_TREE_SITTER_RUNTIME_DIR}/include
                                                           ${KVX_TREE_SITTER_RUNTIME_DIR}/src)
target_compile_options(kvx_tree_sitter_runtime PRIVATE -O2 -w)
set_target_properties(kvx_tree_sitter_runtime PROPERTIES POSITION_INDEPENDENT_CODE ON C_STANDARD 99)

# kvx_tree_sitter_grammar(NAME VERSION [SUBDIR dir]): a C library kvx_tree_sitter_<NAME>
# built from the grammar's parser.c (and scanner.c when there is one); <NAME>_GRAMMAR_DIR
# is set to the unpacked package (or its SUBDIR, for packages with several dialects whose
# scanners share ../../common), whose src/node-types.json the generators read.
function(kvx_tree_sitter_grammar name version)
  cmake_parse_arguments(A "" "SUBDIR" "" ${ARGN})
  set(dir ${CMAKE_SOURCE_DIR}/.cache/npm/tree-sitter-${name}-${version})
  if(A_SUBDIR)
    set(dir ${dir}/${A_SUBDIR})
  endif()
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
  set_target_properties(${lib} PROPERTIES POSITION_INDEPENDENT_CODE ON KVX_GRAMMAR_DIR ${dir})
  set(${name}_GRAMMAR_DIR ${dir} PARENT_SCOPE)
endfunction()

# kvx_typed_grammar_tree(GRAMMAR name PACKAGE dir AREA area [PARTS n]): the typed tree of
# a grammar fetched by kvx_tree_sitter_grammar, generated into the build tree's copy of
# the package src/<dir> (namespace kelvatrix::<dir with ::>) from the grammar's
# node-types.json and the package's committed grammar/overlay.json and
# grammar/manifest.json. Records, readers and walks join the library kvx_<area>, the
# test-only S-expression dump its test executable; the readers are split into PARTS
# sources so that they compile in parallel.
function(kvx_typed_grammar_tree)
  cmake_parse_arguments(A "" "GRAMMAR;PACKAGE;AREA;PARTS" "" ${ARGN})
  if(NOT A_PARTS)
    set(A_PARTS 4)
  endif()
  get_target_property(grammar_dir kvx_tree_sitter_${A_GRAMMAR} KVX_GRAMMAR_DIR)
  set(pkg ${CMAKE_SOURCE_DIR}/src/${A_PACKAGE})
  set(out ${CMAKE_BINARY_DIR}/src/${A_PACKAGE})
  string(REPLACE "/" "::" namespace "kelvatrix/${A_PACKAGE}")
  set(library_sources ${out}/typed_tree_gen.h ${out}/unmarshal_gen.h ${out}/kinds_gen.cpp
                      ${out}/walk_gen.cpp)
  math(EXPR last "${A_PARTS} - 1")
  foreach(i RANGE ${last})
    list(APPEND library_sources ${out}/unmarshal_gen_${i}.cpp)
  endforeach()
  set(generator ${CMAKE_SOURCE_DIR}/src/language/treesitter/gen/gen_typed_tree.py)
  set(inputs ${grammar_dir}/src/node-types.json ${pkg}/grammar/overlay.json
             ${pkg}/grammar/manifest.json)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_custom_command(
    OUTPUT ${library_sources} ${out}/dump_gen.cpp
    COMMAND Python3::Interpreter ${generator} ${inputs} ${namespace} ${A_PACKAGE} ${out}
            ${A_PARTS}
    DEPENDS ${generator} ${inputs}
    COMMENT "Generating the typed ${A_GRAMMAR} grammar tree"
    VERBATIM)
  set(gen kvx_ts_${A_GRAMMAR}_gen)
  add_custom_target(${gen} DEPENDS ${library_sources} ${out}/dump_gen.cpp)
  add_dependencies(kvx_${A_AREA} ${gen})
  target_sources(kvx_${A_AREA} PRIVATE ${library_sources})
  target_link_libraries(kvx_${A_AREA} PUBLIC kvx_tree_sitter_${A_GRAMMAR} kvx_tree_sitter_runtime)
  if(TARGET kvx_${A_AREA}_tests)
    target_sources(kvx_${A_AREA}_tests PRIVATE ${out}/dump_gen.cpp)
    add_dependencies(kvx_${A_AREA}_tests ${gen})
  endif()
endfunction()
