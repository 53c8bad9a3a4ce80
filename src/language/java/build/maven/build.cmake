# The snapshot repository's address is a build setting with no default: a default
# build asks no repository. Only snapshot_repository.cpp sees it.
set(KELVATRIX_MAVEN_SNAPSHOT_REPOSITORY_URL "" CACHE STRING
    "Base URL of a public Maven snapshot repository (.../content/repositories/snapshots/); empty: none")
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/snapshot_repository.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  "KELVATRIX_MAVEN_SNAPSHOT_REPOSITORY_URL=\"${KELVATRIX_MAVEN_SNAPSHOT_REPOSITORY_URL}\"")
