# The XML readers (JUnit reports, Maven project files) use pugixml, which never
# resolves external entities.
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
target_link_libraries(kvx_language PUBLIC PkgConfig::PUGIXML)
