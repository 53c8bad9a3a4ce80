# Sources are grouped into one static library per area, assigned by directory: a
# source file belongs to the area whose directory is the longest prefix of its own.
# Tests (*_test.cpp) of an area form one test executable, benchmarks (*_bench.cpp)
# one benchmark executable. New packages only need a directory below an area.

set(KVX_AREA_NAMES "")

# kvx_area(NAME DIRS dir... [DEPS area-or-lib...])
function(kvx_area name)
  cmake_parse_arguments(A "" "" "DIRS;DEPS" ${ARGN})
  set(KVX_AREA_NAMES ${KVX_AREA_NAMES} ${name} PARENT_SCOPE)
  set(KVX_AREA_${name}_DIRS ${A_DIRS} PARENT_SCOPE)
  set(KVX_AREA_${name}_DEPS ${A_DEPS} PARENT_SCOPE)
endfunction()

# Returns in OUT the area whose directory is the longest prefix of FILE.
function(kvx_area_of file out)
  set(best "")
  set(best_len 0)
  foreach(area IN LISTS KVX_AREA_NAMES)
    foreach(dir IN LISTS KVX_AREA_${area}_DIRS)
      set(prefix "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
      string(LENGTH "${prefix}" len)
      string(FIND "${file}" "${prefix}" pos)
      if(pos EQUAL 0 AND len GREATER best_len)
        set(best ${area})
        set(best_len ${len})
      endif()
    endforeach()
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

# What every test executable shares: the places of the trees as runtime values (a
# definition holding a path would make every test object differ between clones of the
# tree, so that the compiler cache could not share them), GoogleTest and the standard library
# precompiled, and cheaper code generation than the libraries get.
function(kvx_test_support_library)
  find_program(GO_EXECUTABLE go REQUIRED)
  execute_process(COMMAND ${GO_EXECUTABLE} env GOROOT OUTPUT_VARIABLE KVX_GOROOT OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(gen ${CMAKE_BINARY_DIR}/src/testsupport/source_dir_gen.cpp)
  file(CONFIGURE OUTPUT ${gen} CONTENT [=[
#include "testsupport/source_dir.h"

#include <cstdlib>
#include <string>

const char* kvxSourceDir() { return "@CMAKE_SOURCE_DIR@"; }
const char* kvxGoHelperPath() { return "@CMAKE_BINARY_DIR@/bin/kelvatrix-gohelper"; }
const char* kvxGoLibrariesPath() { return "@CMAKE_BINARY_DIR@/language"; }
const char* kvxGoTestingPath() { return "@CMAKE_BINARY_DIR@/language/golang/testing"; }
const char* kvxGoToolsBin() { return "@CMAKE_BINARY_DIR@/go-tools/bin"; }
const char* kvxGoCorpusPath() { return "@CMAKE_BINARY_DIR@/go-tools/corpus"; }
const char* kvxGoRoot() { return "@KVX_GOROOT@"; }
const char* kvxGoBuildCache() {
  static const std::string cache = [] {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    std::string base = xdg && *xdg ? xdg : std::string(home && *home ? home : "/tmp") + "/.cache";
    return base + "/kelvatrix/go-build-tests";
  }();
  return cache.c_str();
}
const char* kvxJavaJarPath() { return "@CMAKE_BINARY_DIR@/java-jars"; }
const char* kvxMavenRepository() { return "@KVX_MAVEN_REPOSITORY@"; }
]=] @ONLY)
  add_library(kvx_test_support STATIC ${gen})
  target_include_directories(kvx_test_support PUBLIC ${CMAKE_SOURCE_DIR}/src)
endfunction()

# Optimisation and debug information of test code: tests are glue around the libraries,
# so -O1 is enough; it compiles about a third faster than -O2.
set(KELVATRIX_TEST_COMPILE_OPTIONS "-O1" CACHE STRING
    "Compile options of test sources in optimised builds (empty: as the libraries)")

function(kvx_test_compile_settings target)
  if(CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release|MinSizeRel)$")
    target_compile_options(${target} PRIVATE ${KELVATRIX_TEST_COMPILE_OPTIONS})
  endif()
  set(headers <testsupport/source_dir.h> <gtest/gtest.h> <algorithm> <functional> <map>
              <memory> <optional> <set> <string> <string_view> <utility> <vector>)
  if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
    target_compile_options(${target} PRIVATE -include testsupport/source_dir.h)
  else()
    target_precompile_headers(${target} PRIVATE ${headers})
  endif()
endfunction()

function(kvx_build_areas)
  kvx_test_support_library()
  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(area IN LISTS KVX_AREA_NAMES)
    set(${area}_lib "")
    set(${area}_tests "")
    set(${area}_bench "")
  endforeach()
  foreach(src IN LISTS all_sources)
    kvx_area_of("${src}" area)
    if(area STREQUAL "")
      message(FATAL_ERROR "source file ${src} lies in no area")
    endif()
    if(src MATCHES "_test\\.cpp$")
      list(APPEND ${area}_tests ${src})
    elseif(src MATCHES "_bench\\.cpp$")
      list(APPEND ${area}_bench ${src})
    elseif(src MATCHES "_main\\.cpp$")
      # program entries are added by hand
    else()
      list(APPEND ${area}_lib ${src})
    endif()
  endforeach()
  foreach(area IN LISTS KVX_AREA_NAMES)
    set(lib kvx_${area})
    if(${area}_lib)
      add_library(${lib} STATIC ${${area}_lib})
      target_include_directories(${lib} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}
                                              ${CMAKE_CURRENT_BINARY_DIR})
      target_link_libraries(${lib} PUBLIC ${KVX_AREA_${area}_DEPS} Threads::Threads)
    else()
      add_library(${lib} INTERFACE)
      target_include_directories(${lib} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}
                                                 ${CMAKE_CURRENT_BINARY_DIR})
      target_link_libraries(${lib} INTERFACE ${KVX_AREA_${area}_DEPS} Threads::Threads)
    endif()
    if(${area}_tests)
      add_executable(${lib}_tests ${${area}_tests})
      target_link_libraries(${lib}_tests PRIVATE ${lib} kvx_test_support
                            GTest::gtest GTest::gmock GTest::gtest_main)
      kvx_test_compile_settings(${lib}_tests)
      # A skipped test shows as skipped in CTest's summary, not as passed. The Maven
      # runs of a test are short, and the JIT's first tier alone halves their CPU time.
      gtest_discover_tests(${lib}_tests DISCOVERY_MODE PRE_TEST
                           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                           PROPERTIES TIMEOUT 600 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
                                      ENVIRONMENT "MAVEN_OPTS=-XX:TieredStopAtLevel=1")
    endif()
    if(${area}_bench AND TARGET benchmark::benchmark)
      add_executable(${lib}_bench ${${area}_bench})
      # gtest for the test-support helpers that benchmarks share with the tests.
      target_link_libraries(${lib}_bench PRIVATE ${lib} kvx_test_support benchmark::benchmark
                            benchmark::benchmark_main GTest::gtest)
      target_compile_options(${lib}_bench PRIVATE -include testsupport/source_dir.h)
    endif()
  endforeach()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/unity.cmake)
