# The assets the `kelvatrix` executable carries: the solver and the Go helper
# (gzipped, executable by the mode list), the mode list and, once built, the Go and
# Java standard-library caches. They are linked in with `.incbin` below a generated index
# in lexical order. Test builds that need no installation turn this off.
option(KELVATRIX_EMBED_ASSETS "Embed the solver, the Go helper and the standard-library caches in kelvatrix" ON)

find_package(ZLIB REQUIRED)
target_link_libraries(kvx_commands PUBLIC ZLIB::ZLIB)

set(kvx_assets_source_dir ${CMAKE_CURRENT_LIST_DIR})
set(kvx_assets_dir ${CMAKE_BINARY_DIR}/assets)

if(KELVATRIX_EMBED_ASSETS)
  # The assembler takes the .incbin files; it runs without ccache, which would not
  # see a change of the included bytes.
  enable_language(ASM)
  find_program(KVX_Z3 z3 REQUIRED)
  find_program(KVX_GZIP gzip REQUIRED)
  # The installed solver runs on its own: it must not need a shared libz3.
  execute_process(COMMAND ldd ${KVX_Z3} OUTPUT_VARIABLE kvx_z3_libraries RESULT_VARIABLE kvx_ldd_status)
  if(NOT kvx_ldd_status EQUAL 0 OR kvx_z3_libraries MATCHES "libz3")
    message(FATAL_ERROR "${KVX_Z3} is not a self-contained solver executable (ldd: ${kvx_z3_libraries})")
  endif()
endif()

# The gzipped copy of `input` at `output`.
function(kvx_gzip_asset input output depends)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "${KVX_GZIP} -n -6 -c \"$1\" > \"$2.tmp\" && mv \"$2.tmp\" \"$2\"" sh ${input} ${output}
    DEPENDS ${input} ${depends}
    COMMENT "Packing ${output}"
    VERBATIM)
endfunction()

# Runs at the end of src/, when every package rule (the standard-library archive's
# among them) is known.
function(kvx_embed_assets)
  set(index ${kvx_assets_dir}/embedded_assets_gen.cpp)
  if(NOT KELVATRIX_EMBED_ASSETS)
    file(CONFIGURE OUTPUT ${index} CONTENT [[
// Generated: a build without embedded assets.
#include "cmd/kelvatrix-local/cmd/embedded_assets.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

const EmbeddedTree* EmbeddedAssets() { return nullptr; }

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
]])
    add_library(kvx_embedded_assets STATIC ${index})
    target_link_libraries(kvx_embedded_assets PRIVATE kvx_commands)
    target_link_libraries(kelvatrix PRIVATE kvx_embedded_assets)
    return()
  endif()

  # Tree path and file of every asset, sorted by path.
  set(gohelper ${CMAKE_BINARY_DIR}/bin/kelvatrix-gohelper)
  set(assets
    "static/bin/kelvatrix-gohelper.gz|${kvx_assets_dir}/bin/kelvatrix-gohelper.gz"
    "static/bin/z3.gz|${kvx_assets_dir}/bin/z3.gz"
    "static/permissions|${kvx_assets_source_dir}/permissions")
  kvx_gzip_asset(${gohelper} ${kvx_assets_dir}/bin/kelvatrix-gohelper.gz kelvatrix-gohelper)
  kvx_gzip_asset(${KVX_Z3} ${kvx_assets_dir}/bin/z3.gz "")
  set(producers "")
  if(TARGET kvx_stdlib_archive)
    get_property(stdlib GLOBAL PROPERTY KVX_STDLIB_ARCHIVE)
    if(NOT stdlib)
      set(stdlib ${KVX_STDLIB_ARCHIVE})
    endif()
    list(APPEND assets "static/build/cache/dependencies/golang/stdlib.zip|${stdlib}")
    list(APPEND producers kvx_stdlib_archive)
  endif()
  if(TARGET kvx_stdlib_java_archive)
    list(APPEND assets "static/build/cache/dependencies/java/stdlib.zip|${KVX_STDLIB_JAVA_ARCHIVE}")
    list(APPEND producers kvx_stdlib_java_archive)
  endif()
  list(SORT assets)

  set(asm "")
  set(declarations "")
  set(entries "")
  set(files "")
  set(i 0)
  foreach(asset IN LISTS assets)
    string(REPLACE "|" ";" asset "${asset}")
    list(GET asset 0 path)
    list(GET asset 1 file)
    list(APPEND files ${file})
    foreach(label begin end)
      string(APPEND asm "  .global kvx_asset_${i}_${label}\n  .hidden kvx_asset_${i}_${label}\n")
    endforeach()
    string(APPEND asm "  .balign 16\nkvx_asset_${i}_begin:\n  .incbin \"${file}\"\nkvx_asset_${i}_end:\n")
    string(APPEND declarations "extern \"C\" const char kvx_asset_${i}_begin[], kvx_asset_${i}_end[];\n")
    string(APPEND entries "    {\"${path}\", kvx_asset_${i}_begin, kvx_asset_${i}_end},\n")
    math(EXPR i "${i} + 1")
  endforeach()
  # The digest is computed when the assets change, not at every start.
  set(digest_list ${kvx_assets_dir}/embedded_assets_files.txt)
  string(REPLACE ";" "\n" digest_lines "${assets}")
  file(CONFIGURE OUTPUT ${digest_list} CONTENT "${digest_lines}\n")
  set(digest_header ${kvx_assets_dir}/embedded_assets_digest_gen.h)
  add_custom_command(OUTPUT ${digest_header}
    COMMAND ${CMAKE_COMMAND} -DLIST=${digest_list} -DOUTPUT=${digest_header} -P ${kvx_assets_source_dir}/digest.cmake
    DEPENDS ${files} ${digest_list} ${kvx_assets_source_dir}/digest.cmake
    COMMENT "Digesting the embedded assets"
    VERBATIM)
  set(blob ${kvx_assets_dir}/embedded_assets_gen.S)
  file(CONFIGURE OUTPUT ${blob} CONTENT "// Generated: the asset bytes.
  .section .rodata.kvx_assets,\"a\"
${asm}  .section .note.GNU-stack,\"\",@progbits
")
  file(CONFIGURE OUTPUT ${index} CONTENT "// Generated: the index of the asset bytes, in lexical order.
#include <array>

#include \"cmd/kelvatrix-local/cmd/embedded_assets.h\"
#include \"embedded_assets_digest_gen.h\"

${declarations}
namespace kelvatrix::cmd::kelvatrix_local::cmd {

const EmbeddedTree* EmbeddedAssets() {
  static const std::array<EmbeddedFile, ${i}> files{{
${entries}  }};
  static const EmbeddedTree tree(files, KVX_EMBEDDED_ASSETS_DIGEST);
  return &tree;
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
")
  add_custom_target(kvx_asset_files DEPENDS ${files})
  if(producers)
    add_dependencies(kvx_asset_files ${producers})
  endif()
  set_source_files_properties(${blob} PROPERTIES OBJECT_DEPENDS "${files}")
  add_library(kvx_embedded_assets STATIC ${blob} ${index} ${digest_header})
  target_include_directories(kvx_embedded_assets PRIVATE ${kvx_assets_dir})
  add_dependencies(kvx_embedded_assets kvx_asset_files)
  target_link_libraries(kvx_embedded_assets PRIVATE kvx_commands)
  target_link_libraries(kelvatrix PRIVATE kvx_embedded_assets)
endfunction()
cmake_language(DEFER CALL kvx_embed_assets)
# The program tests know whether the program installs its own solver.
if(TARGET kvx_commands_tests)
  if(KELVATRIX_EMBED_ASSETS)
    target_compile_definitions(kvx_commands_tests PRIVATE KVX_EMBEDDED_ASSETS=1)
  else()
    target_compile_definitions(kvx_commands_tests PRIVATE KVX_EMBEDDED_ASSETS=0)
  endif()
endif()
# The download service of the update check and `update` is a build setting with no
# default: without it no run asks for updates and `update` refuses.
set(KELVATRIX_DOWNLOAD_URL "" CACHE STRING "Base URL of the download service (update check, update); empty: none")
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/cmd/kelvatrix-local/cmd/update_check_service.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS "KELVATRIX_DOWNLOAD_SERVICE_URL=\"${KELVATRIX_DOWNLOAD_URL}\"")
