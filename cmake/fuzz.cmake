# libFuzzer targets over the readers of outside input, built with clang and
# -DKELVATRIX_FUZZ=ON (scripts/fuzz). Every library is instrumented for coverage
# and the sanitizers; a target is its *_fuzz_main.cpp linked with its area.
include_guard(GLOBAL)

function(kvx_fuzz_target name source lib)
  if(NOT KELVATRIX_FUZZ)
    return()
  endif()
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${lib})
endfunction()
