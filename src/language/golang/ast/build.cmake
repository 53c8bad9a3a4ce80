# The Go helper program is built by tools/kelvatrix-gohelper; the tests and the
# benchmark find it at its place in the build tree.
set(kvx_gohelper_path ${CMAKE_BINARY_DIR}/bin/kelvatrix-gohelper)
foreach(target kvx_golang_tests kvx_golang_bench)
  if(TARGET ${target})
    target_compile_definitions(${target} PRIVATE KVX_GOHELPER_PATH="${kvx_gohelper_path}")
    add_dependencies(${target} kelvatrix-gohelper)
  endif()
endforeach()
