# The libraries of the web build: built for wasm by tools/web/build-deps.sh
# into PLOVARIN_WEB_DEPS, and given the names the native build's pkg-config
# targets have, so the engine links them the same way.
# No default of its own: build-deps.sh alone decides where its cache is and
# prints the folder (tools/web/build.sh passes it on).
set(PLOVARIN_WEB_DEPS "" CACHE PATH "Where tools/web/build-deps.sh installed the wasm libraries (the folder it prints)")
if(NOT PLOVARIN_WEB_DEPS OR NOT EXISTS "${PLOVARIN_WEB_DEPS}/lib/libSDL2.a")
  if(PLOVARIN_WEB_DEPS)
    set(found "no wasm libraries in ${PLOVARIN_WEB_DEPS}")
  else()
    set(found "PLOVARIN_WEB_DEPS is not set")
  endif()
  message(FATAL_ERROR "${found}: pass -DPLOVARIN_WEB_DEPS=\"$(tools/web/build-deps.sh)\" (the script "
                      "builds the libraries once and prints their folder), or build with tools/web/build.sh")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${PLOVARIN_WEB_DEPS}")
list(PREPEND CMAKE_PREFIX_PATH "${PLOVARIN_WEB_DEPS}")

function(plovarin_web_library name)
  cmake_parse_arguments(LIB "" "" "FILES" ${ARGN})
  set(files)
  foreach(f ${LIB_FILES})
    list(APPEND files "${PLOVARIN_WEB_DEPS}/lib/${f}")
  endforeach()
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${PLOVARIN_WEB_DEPS}/include;${PLOVARIN_WEB_DEPS}/include/SDL2"
    INTERFACE_LINK_LIBRARIES "${files}")
endfunction()

# Order matters for a static link: a library before what it uses.
plovarin_web_library(PkgConfig::SDL2_IMAGE FILES libSDL2_image.a)
plovarin_web_library(PkgConfig::SDL2_TTF FILES libSDL2_ttf.a libfreetype.a libz.a)
plovarin_web_library(PkgConfig::SDL2_MIXER FILES libSDL2_mixer.a)
plovarin_web_library(PkgConfig::SDL2 FILES libSDL2.a)
plovarin_web_library(PkgConfig::TINYXML2 FILES libtinyxml2.a)
plovarin_web_library(PkgConfig::LIBDEFLATE FILES libdeflate.a)
plovarin_web_library(ZLIB::ZLIB FILES libz.a)
# One thread on the web: the engine's helpers stay unused.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
