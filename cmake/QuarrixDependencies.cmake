# Third-party libraries, all from Debian packages (scripts/setup).
# Each is an imported target; layers link what they use.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
# The game window asks the X server what SDL cannot tell (engine/window/X11Window.h).
find_package(X11 REQUIRED)
# Debian ships Box2D 2.4.1 (its b2_version says 2.4.0).
find_package(box2d 2.4 REQUIRED)

# SDL2's config may or may not provide the imported target depending on the version.
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 INTERFACE IMPORTED)
  set_target_properties(SDL2::SDL2 PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${SDL2_INCLUDE_DIRS}"
    INTERFACE_LINK_LIBRARIES "${SDL2_LIBRARIES}")
endif()

# pkg-config modules become targets named PkgConfig::<name>.
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.1)
pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
# libcurl is opened at run time, not linked (engine/io/CurlLibrary.cpp): the
# soname of the library found here is the first one tried.
set(QUARRIX_CURL_SONAME "libcurl.so.4")
foreach(library IN LISTS CURL_LINK_LIBRARIES)
  if(library MATCHES "curl[^/]*\\.so" AND CMAKE_OBJDUMP)
    execute_process(COMMAND "${CMAKE_OBJDUMP}" -p "${library}"
      OUTPUT_VARIABLE headers ERROR_QUIET RESULT_VARIABLE failed)
    if(NOT failed AND headers MATCHES "SONAME +([^ \t\r\n]+)")
      set(QUARRIX_CURL_SONAME "${CMAKE_MATCH_1}")
    endif()
  endif()
endforeach()
message(STATUS "Online requests open ${QUARRIX_CURL_SONAME} first")
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile vorbis ogg)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(GLU REQUIRED IMPORTED_TARGET glu)

# TinyXML is always used with its STL interface.
set_property(TARGET PkgConfig::TINYXML APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS TIXML_USE_STL)
