# YAML rides on yaml-cpp; its headers stay inside the encoding's sources.
pkg_check_modules(YAMLCPP REQUIRED IMPORTED_TARGET yaml-cpp)
target_link_libraries(kvx_foundation PUBLIC PkgConfig::YAMLCPP)

# A libFuzzer target for the readers of outside input (clang only).
option(KELVATRIX_FUZZ "Build the libFuzzer targets of the encodings" OFF)
if(KELVATRIX_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_executable(kvx_encoding_fuzz ${CMAKE_CURRENT_LIST_DIR}/fuzz/decode_fuzz_main.cpp)
  target_include_directories(kvx_encoding_fuzz PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
  # The readers are instrumented where they live, in the foundation library.
  target_compile_options(kvx_foundation PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
  target_compile_options(kvx_encoding_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(kvx_encoding_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(kvx_encoding_fuzz PRIVATE kvx_foundation)
endif()
