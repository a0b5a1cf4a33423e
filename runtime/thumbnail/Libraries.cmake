# The picture libraries of the thumbnail engine: libjpeg(-turbo) for JPEG decoding and encoding,
# linked; WebP, HEIC/HEIF and AVIF through the photo modules (MervaneWebp.so, MervaneHeif.so,
# MervaneAvif.so) and every other format through MervaneMagick.so (ImageMagick 6's Magick++),
# each loaded when first needed from the running program's folder, else from the build's module
# folder.
pkg_check_modules(HULM_LIBJPEG REQUIRED IMPORTED_TARGET libjpeg)
target_link_libraries(runtime PRIVATE PkgConfig::HULM_LIBJPEG)
set(HULM_MODULE_DIR ${CMAKE_BINARY_DIR}/modules)
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/magick ${CMAKE_CURRENT_BINARY_DIR}/magick)
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/photo ${CMAKE_CURRENT_BINARY_DIR}/photo)
add_dependencies(runtime MervaneMagick MervaneWebp MervaneHeif MervaneAvif)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/ModuleLoader.cpp PROPERTIES
  COMPILE_DEFINITIONS "HULM_MODULE_BUILD_DIR=\"${HULM_MODULE_DIR}\"")
