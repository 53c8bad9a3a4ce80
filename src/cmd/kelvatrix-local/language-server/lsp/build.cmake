# The protocol records, their descriptors and the JSON forms of the unions are
# generated from protocol.def.
set(kvx_lsp_gen_dir ${CMAKE_BINARY_DIR}/src/cmd/kelvatrix-local/language-server/lsp)
set(kvx_lsp_gen_sources ${kvx_lsp_gen_dir}/protocol_gen.h ${kvx_lsp_gen_dir}/protocol_gen.cpp
                        ${kvx_lsp_gen_dir}/json_gen.cpp)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(
  OUTPUT ${kvx_lsp_gen_sources}
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/gen/gen_protocol.py
          ${CMAKE_CURRENT_LIST_DIR}/protocol.def ${kvx_lsp_gen_dir}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/gen/gen_protocol.py ${CMAKE_CURRENT_LIST_DIR}/protocol.def
  COMMENT "Generating the language server protocol records"
  VERBATIM)
add_custom_target(kvx_lsp_gen DEPENDS ${kvx_lsp_gen_sources})
add_dependencies(kvx_commands kvx_lsp_gen)
target_sources(kvx_commands PRIVATE ${kvx_lsp_gen_sources})
if(TARGET kvx_commands_tests)
  add_dependencies(kvx_commands_tests kvx_lsp_gen)
endif()
