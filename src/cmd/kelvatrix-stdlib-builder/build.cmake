# The builder of the shipped Go standard-library cache, and the rule that runs it.
# It links only the Go translator's libraries (never the program's embedded assets,
# which hold its output), and its output is rebuilt whenever a stub, the builder or
# a library below it (translator, cache encoding) changes.
add_executable(kelvatrix-stdlib-builder ${CMAKE_CURRENT_LIST_DIR}/stdlib_builder_main.cpp)
target_link_libraries(kelvatrix-stdlib-builder PRIVATE kvx_golang)
set_target_properties(kelvatrix-stdlib-builder PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
# The translator parses the stubs through the Go helper next to the builder.
add_dependencies(kelvatrix-stdlib-builder kelvatrix-gohelper)

set(kvx_stdlib_root ${CMAKE_SOURCE_DIR})
set(kvx_stdlib_stubs ${kvx_stdlib_root}/conf/language/golang/dependencies/stdlib)
file(GLOB_RECURSE kvx_stdlib_stub_sources CONFIGURE_DEPENDS ${kvx_stdlib_stubs}/*.go)
# The list of stubs as a file that changes only with the list: a removed stub must
# rebuild the archive too, though every remaining one is older than it.
function(kvx_stdlib_source_list name sources)
  list(SORT sources)
  string(REPLACE ";" "\n" text "${sources}")
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/stdlib-sources/${name}.txt CONTENT "${text}\n")
endfunction()
kvx_stdlib_source_list(golang "${kvx_stdlib_stub_sources}")
set(KVX_STDLIB_ARCHIVE ${CMAKE_BINARY_DIR}/build/cache/dependencies/golang/stdlib.zip
    CACHE INTERNAL "The Go standard-library cache archive that the program ships")
set_property(GLOBAL PROPERTY KVX_STDLIB_ARCHIVE ${KVX_STDLIB_ARCHIVE})

add_custom_command(
  OUTPUT ${KVX_STDLIB_ARCHIVE}
  COMMAND kelvatrix-stdlib-builder ${kvx_stdlib_root} ${KVX_STDLIB_ARCHIVE}
  DEPENDS kelvatrix-stdlib-builder ${CMAKE_BINARY_DIR}/bin/kelvatrix-gohelper ${kvx_stdlib_stub_sources}
          ${CMAKE_BINARY_DIR}/stdlib-sources/golang.txt
  COMMENT "Translating the Go standard-library stubs"
  VERBATIM)
add_custom_target(kvx_stdlib_archive ALL DEPENDS ${KVX_STDLIB_ARCHIVE})

# The stubs must agree with Go's own package bytes, and go vet must accept them.
find_program(GO_EXECUTABLE go REQUIRED)
add_test(NAME kelvatrix-stdlib.agreement
  COMMAND ${CMAKE_COMMAND} -DGO=${GO_EXECUTABLE} -DSTUBS=${kvx_stdlib_stubs}/src/bytes
          -DTESTS=${CMAKE_SOURCE_DIR}/tests/golden/stdlib -DWORK=${CMAKE_BINARY_DIR}/stdlib-agreement
          -P ${CMAKE_CURRENT_LIST_DIR}/stdlib_agreement.cmake)
set_tests_properties(kelvatrix-stdlib.agreement PROPERTIES TIMEOUT 300)

# The builder's tests read the archive of the build and run the builder.
if(TARGET kvx_commands_tests)
  set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/stdlib_builder_test.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    "KVX_STDLIB_ARCHIVE=\"${KVX_STDLIB_ARCHIVE}\""
    "KVX_STDLIB_BUILDER=\"${CMAKE_BINARY_DIR}/bin/kelvatrix-stdlib-builder\"")
  add_dependencies(kvx_commands_tests kvx_stdlib_archive)
endif()

# The Java builder: the same source, linking only the Java translator's libraries.
add_executable(kelvatrix-stdlib-builder-java ${CMAKE_CURRENT_LIST_DIR}/stdlib_builder_main.cpp)
target_compile_definitions(kelvatrix-stdlib-builder-java PRIVATE KVX_STDLIB_JAVA=1)
target_link_libraries(kelvatrix-stdlib-builder-java PRIVATE kvx_java)
set_target_properties(kelvatrix-stdlib-builder-java PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

set(kvx_stdlib_java_stubs ${kvx_stdlib_root}/conf/language/java/dependencies/stdlib)
file(GLOB_RECURSE kvx_stdlib_java_stub_sources CONFIGURE_DEPENDS ${kvx_stdlib_java_stubs}/*.java)
kvx_stdlib_source_list(java "${kvx_stdlib_java_stub_sources}")
set(KVX_STDLIB_JAVA_ARCHIVE ${CMAKE_BINARY_DIR}/build/cache/dependencies/java/stdlib.zip
    CACHE INTERNAL "The Java standard-library cache archive that the program ships")
add_custom_command(
  OUTPUT ${KVX_STDLIB_JAVA_ARCHIVE}
  COMMAND kelvatrix-stdlib-builder-java ${kvx_stdlib_root} ${KVX_STDLIB_JAVA_ARCHIVE}
  DEPENDS kelvatrix-stdlib-builder-java ${kvx_stdlib_java_stub_sources} ${CMAKE_BINARY_DIR}/stdlib-sources/java.txt
  COMMENT "Translating the Java standard-library sources"
  VERBATIM)
add_custom_target(kvx_stdlib_java_archive ALL DEPENDS ${KVX_STDLIB_JAVA_ARCHIVE})

if(TARGET kvx_commands_tests)
  set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/stdlib_builder_test.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    "KVX_STDLIB_JAVA_ARCHIVE=\"${KVX_STDLIB_JAVA_ARCHIVE}\""
    "KVX_STDLIB_JAVA_BUILDER=\"${CMAKE_BINARY_DIR}/bin/kelvatrix-stdlib-builder-java\"")
  add_dependencies(kvx_commands_tests kvx_stdlib_java_archive kvx_kelvatrix_jar)
endif()
if(TARGET kvx_commands_bench)
  set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/stdlib_java_bench.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    "KVX_STDLIB_JAVA_ARCHIVE=\"${KVX_STDLIB_JAVA_ARCHIVE}\"")
  add_dependencies(kvx_commands_bench kvx_stdlib_java_archive)
endif()

# The engine over the goldens of tests/golden/stdlib-java against the real JDK.
add_executable(kelvatrix-stdlib-java-agreement ${CMAKE_CURRENT_LIST_DIR}/stdlib_java_agreement_main.cpp)
target_link_libraries(kelvatrix-stdlib-java-agreement PRIVATE kvx_java kvx_test_support GTest::gtest GTest::gtest_main)
target_compile_definitions(kelvatrix-stdlib-java-agreement PRIVATE
  "KVX_STDLIB_JAVA_ARCHIVE=\"${KVX_STDLIB_JAVA_ARCHIVE}\"")
add_dependencies(kelvatrix-stdlib-java-agreement kvx_stdlib_java_archive kvx_kelvatrix_jar kvx_java_jars)
# Four shards of the goldens, so that the longest test of the suite is a quarter as
# long and shares the cores with the rest instead of ending the run alone.
set(kvx_agreement_shards 4)
math(EXPR kvx_agreement_last "${kvx_agreement_shards} - 1")
foreach(shard RANGE ${kvx_agreement_last})
  add_test(NAME kelvatrix-stdlib-java.agreement.${shard} COMMAND kelvatrix-stdlib-java-agreement)
  set_tests_properties(kelvatrix-stdlib-java.agreement.${shard} PROPERTIES TIMEOUT 1200
    ENVIRONMENT "KELVATRIX_AGREEMENT_SHARD=${shard}/${kvx_agreement_shards}")
endforeach()

# The engine's solver shortcuts change nothing that is written: the Go semantic corpus,
# the Go example and the goldens of loops and collections, written with and without
# them, byte for byte (scripts/written-tests compares every corpus when asked).
# One test a corpus, so that they run side by side.
foreach(corpus IN ITEMS gosemantics example-golang java-agreement)
  add_test(NAME kelvatrix.written-tests-without-solver-shortcuts.${corpus}
           COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/written-tests shortcuts ${CMAKE_BINARY_DIR}/written-tests-shortcuts/${corpus})
  set_tests_properties(kelvatrix.written-tests-without-solver-shortcuts.${corpus} PROPERTIES TIMEOUT 1800
    ENVIRONMENT "KELVATRIX_BUILD_DIR=${CMAKE_BINARY_DIR};KELVATRIX_WRITTEN_TESTS_CORPORA=${corpus};KELVATRIX_AGREEMENT_FILES=Sets.java,Queues.java,Roundings.java,NumberTexts.java,Loops.java,Collections.java")
endforeach()
