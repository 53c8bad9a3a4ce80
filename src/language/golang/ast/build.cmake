# The Go helper program is built by tools/kelvatrix-gohelper; the tests and the
# benchmark find it at its place in the build tree (KVX_GOHELPER_PATH of the test
# support).
foreach(target kvx_golang_tests kvx_golang_bench)
  if(TARGET ${target})
    add_dependencies(${target} kelvatrix-gohelper)
  endif()
endforeach()
