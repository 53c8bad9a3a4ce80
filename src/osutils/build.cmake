# ZIP archives are written with libzip; its headers stay inside zip_archive.cpp.
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
target_link_libraries(kvx_foundation PUBLIC PkgConfig::LIBZIP)

# HTTP requests ride on libcurl; its headers stay inside http_connection.cpp. Tests
# serve replies with cpp-httplib on the loopback address.
pkg_check_modules(LIBCURL REQUIRED IMPORTED_TARGET libcurl)
target_link_libraries(kvx_foundation PUBLIC PkgConfig::LIBCURL)
pkg_check_modules(CPPHTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
foreach(tests kvx_foundation_tests kvx_java_tests kvx_commands_tests)
  if(TARGET ${tests})
    target_link_libraries(${tests} PRIVATE PkgConfig::CPPHTTPLIB)
  endif()
endforeach()
