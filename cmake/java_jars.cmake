# The JAR directory of the build (<build>/java-jars): one subdirectory per JAR group
# of scripts/maven-artifacts.lock, holding <artifact>-<version>.jar copied from the
# kept Maven repository that scripts/fetch-maven-artifacts fills (and checks). Tests
# and the README name it through KELVATRIX_JAVA_JAR_PATH.
cmake_policy(SET CMP0057 NEW)
if(CMAKE_SCRIPT_MODE_FILE)
  # Build step (below): the caller passes KVX_MAVEN_LOCK, KVX_MAVEN_REPOSITORY and KVX_JAVA_JARS.
elseif(DEFINED ENV{KELVATRIX_MAVEN_REPOSITORY})
  set(kvx_default_maven_repository $ENV{KELVATRIX_MAVEN_REPOSITORY})
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(kvx_default_maven_repository $ENV{XDG_CACHE_HOME}/kelvatrix/maven/repository)
else()
  set(kvx_default_maven_repository $ENV{HOME}/.cache/kelvatrix/maven/repository)
endif()
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set(KVX_MAVEN_LOCK ${CMAKE_SOURCE_DIR}/scripts/maven-artifacts.lock)
  set(KVX_MAVEN_REPOSITORY ${kvx_default_maven_repository} CACHE PATH "Kept Maven repository")
  set(KVX_JAVA_JARS ${CMAKE_BINARY_DIR}/java-jars CACHE INTERNAL "JAR directory of the build")
endif()

if(CMAKE_SCRIPT_MODE_FILE)
  # Build step: copy every locked jar into its group.
  file(STRINGS ${KVX_MAVEN_LOCK} lines REGEX "^[^#]")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^([^: ]+):([^: ]+):([^: ]+)(:[^: ]+)? +([^ ]+) +([0-9a-f]+)$" ok "${line}")
    if(NOT ok)
      message(FATAL_ERROR "malformed line of ${KVX_MAVEN_LOCK}: ${line}")
    endif()
    set(group ${CMAKE_MATCH_1})
    set(artifact ${CMAKE_MATCH_2})
    set(version ${CMAKE_MATCH_3})
    string(REPLACE ":" "-" classifier "${CMAKE_MATCH_4}")
    set(jar_group ${CMAKE_MATCH_5})
    set(sha ${CMAKE_MATCH_6})
    string(REPLACE "." "/" group_path ${group})
    set(source ${KVX_MAVEN_REPOSITORY}/${group_path}/${artifact}/${version}/${artifact}-${version}${classifier}.jar)
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "${source} is missing: run scripts/setup (scripts/fetch-maven-artifacts)")
    endif()
    file(SHA256 ${source} actual)
    if(NOT actual STREQUAL sha)
      message(FATAL_ERROR "${source}: sha256 ${actual}, the lock says ${sha}")
    endif()
    # Jars of no group (library sources) stay in the Maven repository.
    if(jar_group STREQUAL "-")
      continue()
    endif()
    file(MAKE_DIRECTORY ${KVX_JAVA_JARS}/${jar_group})
    file(COPY_FILE ${source} ${KVX_JAVA_JARS}/${jar_group}/${artifact}-${version}.jar ONLY_IF_DIFFERENT)
    list(APPEND wanted ${KVX_JAVA_JARS}/${jar_group}/${artifact}-${version}.jar)
  endforeach()
  # A jar dropped from the lock must not stay in its group.
  file(GLOB_RECURSE present ${KVX_JAVA_JARS}/*/*.jar)
  foreach(jar IN LISTS present)
    get_filename_component(dir ${jar} DIRECTORY)
    if(NOT jar IN_LIST wanted AND NOT dir STREQUAL KVX_JAVA_JARS)
      file(REMOVE ${jar})
    endif()
  endforeach()
  file(WRITE ${KVX_JAVA_JARS}/.stamp "")
  return()
endif()

add_custom_command(
  OUTPUT ${KVX_JAVA_JARS}/.stamp
  COMMAND ${CMAKE_COMMAND} -DKVX_MAVEN_REPOSITORY=${KVX_MAVEN_REPOSITORY} -DKVX_JAVA_JARS=${KVX_JAVA_JARS}
          -DKVX_MAVEN_LOCK=${KVX_MAVEN_LOCK} -P ${CMAKE_CURRENT_LIST_FILE}
  DEPENDS ${KVX_MAVEN_LOCK} ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Laying out the JAR groups in ${KVX_JAVA_JARS}"
  VERBATIM)
add_custom_target(kvx_java_jars ALL DEPENDS ${KVX_JAVA_JARS}/.stamp)
