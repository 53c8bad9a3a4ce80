# The scripted server that the protocol's own client library drives in the tests.
add_executable(kvx-jsonrpc-scripted-server ${CMAKE_CURRENT_LIST_DIR}/scripted_server_main.cpp)
target_link_libraries(kvx-jsonrpc-scripted-server PRIVATE kvx_commands)
set_target_properties(kvx-jsonrpc-scripted-server PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
if(TARGET kvx_commands_tests)
  add_dependencies(kvx_commands_tests kvx-jsonrpc-scripted-server)
  set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/node_client_test.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    "KVX_JSONRPC_SCRIPTED_SERVER=\"${CMAKE_BINARY_DIR}/bin/kvx-jsonrpc-scripted-server\"")
endif()
