# A stand-in for the support archive Kelvatrix.jar that the tests of the Java test
# runs put on their class paths: <build>/src/language/java/execute/Kelvatrix.jar.
if(TARGET kvx_java_tests)
  find_program(KVX_JAVAC javac)
  find_program(KVX_JAR jar)
  if(KVX_JAVAC AND KVX_JAR)
    set(kvx_standin_dir ${CMAKE_BINARY_DIR}/src/language/java/execute)
    set(kvx_standin_source ${CMAKE_CURRENT_LIST_DIR}/testdata/kelvatrix/Kelvatrix.java)
    add_custom_command(
      OUTPUT ${kvx_standin_dir}/Kelvatrix.jar
      COMMAND ${KVX_JAVAC} -d ${kvx_standin_dir}/classes ${kvx_standin_source}
      COMMAND ${KVX_JAR} cf ${kvx_standin_dir}/Kelvatrix.jar -C ${kvx_standin_dir}/classes .
      DEPENDS ${kvx_standin_source}
      COMMENT "Building the stand-in Kelvatrix.jar of the Java test-run tests"
      VERBATIM)
    add_custom_target(kvx_java_execute_standin DEPENDS ${kvx_standin_dir}/Kelvatrix.jar)
    add_dependencies(kvx_java_tests kvx_java_execute_standin)
  endif()
endif()
