# cJSON and libwebp (with demux and the animation decoder) as one interface target.
# Natively from Debian's packages; for MinGW from build/deps/<arch>/install, which
# scripts/build-deps.sh fills from Debian's source packages.
add_library(shopfront_deps INTERFACE)
if(WIN32)
  find_path(CJSON_INCLUDE cJSON.h PATH_SUFFIXES cjson REQUIRED)
  find_library(CJSON_LIB NAMES libcjson.a cjson REQUIRED)
  find_path(WEBP_INCLUDE webp/demux.h REQUIRED)
  find_library(WEBPDEMUX_LIB NAMES libwebpdemux.a webpdemux REQUIRED)
  find_library(WEBP_LIB NAMES libwebp.a webp REQUIRED)
  find_library(SHARPYUV_LIB NAMES libsharpyuv.a sharpyuv)
  target_include_directories(shopfront_deps SYSTEM INTERFACE ${CJSON_INCLUDE} ${WEBP_INCLUDE})
  # Static cJSON: no dllimport/dllexport decorations.
  target_compile_definitions(shopfront_deps INTERFACE CJSON_HIDE_SYMBOLS)
  target_link_libraries(shopfront_deps INTERFACE ${CJSON_LIB} ${WEBPDEMUX_LIB} ${WEBP_LIB})
  if(SHARPYUV_LIB)
    target_link_libraries(shopfront_deps INTERFACE ${SHARPYUV_LIB})
  endif()
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(CJSON REQUIRED IMPORTED_TARGET libcjson)
  # libwebpmux (the animation encoder) only for tests that make animated WebP files.
  pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp libwebpdemux libwebpmux)
  target_link_libraries(shopfront_deps INTERFACE PkgConfig::CJSON PkgConfig::WEBP)
  # Debian installs cJSON.h under include/cjson.
  target_include_directories(shopfront_deps SYSTEM INTERFACE /usr/include/cjson)
endif()
