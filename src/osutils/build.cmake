# ZIP archives are written with libzip; its headers stay inside zip_archive.cpp.
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
target_link_libraries(kvx_foundation PUBLIC PkgConfig::LIBZIP)
