# The picture libraries of the thumbnail engine: libjpeg(-turbo) for JPEG decoding and encoding,
# Magick++ (ImageMagick 6) for every other format. Private: only the engine's sources see their
# headers; the static library still passes the link on to the programs.
pkg_check_modules(HULM_LIBJPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(HULM_MAGICKXX REQUIRED IMPORTED_TARGET Magick++)
target_link_libraries(runtime PRIVATE PkgConfig::HULM_LIBJPEG PkgConfig::HULM_MAGICKXX)
