# YAML rides on yaml-cpp; its headers stay inside the encoding's sources.
pkg_check_modules(YAMLCPP REQUIRED IMPORTED_TARGET yaml-cpp)
target_link_libraries(kvx_foundation PUBLIC PkgConfig::YAMLCPP)
