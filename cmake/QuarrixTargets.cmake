# Helpers shared by the engine, the game, the tools and the tests.

# Warning flags for project code; third-party headers come in as system includes.
function(quarrix_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(QUARRIX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# quarrix_layer(<target> FOLDERS <dir>... [LINKS <lib>...] [PUBLIC_INCLUDE <dir>])
# A static library made of every .cpp/.c in the given folders (recursively).
# Files below a folder called "tests" or "fuzz" are not part of a layer.
function(quarrix_layer target)
  cmake_parse_arguments(ARG "" "" "FOLDERS;LINKS;EXCLUDE" ${ARGN})
  set(sources)
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      "${folder}/*.cpp" "${folder}/*.c" "${folder}/*.h" "${folder}/*.hpp")
    list(APPEND sources ${found})
  endforeach()
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}/engine")
  target_link_libraries(${target} PUBLIC ${ARG_LINKS})
  quarrix_warnings(${target})
endfunction()

# quarrix_generated_data(<file>...): outputs of custom commands that belong in the
# build's data folder; the data target depends on them.
function(quarrix_generated_data)
  set_property(GLOBAL APPEND PROPERTY QUARRIX_GENERATED_DATA ${ARGN})
endfunction()
