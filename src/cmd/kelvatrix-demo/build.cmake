# The program: `kelvatrix` in <build>/bin.
add_executable(kelvatrix ${CMAKE_CURRENT_LIST_DIR}/kelvatrix_main.cpp)
target_link_libraries(kelvatrix PRIVATE kvx_commands)
set_target_properties(kelvatrix PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
# The command tests run the program.
if(TARGET kvx_commands_tests)
  add_dependencies(kvx_commands_tests kelvatrix)
endif()
