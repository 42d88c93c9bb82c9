# Helpers shared by the engine, the game, the tools and the tests.

# Warning flags for project code; third-party headers come in as system includes.
function(quarrix_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(QUARRIX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# quarrix_layer(<target> FOLDERS <dir>... [LINKS <lib>...])
# A static library made of every source below the given engine folders: a
# layer is made of whole folders.
# A layer without sources yet is an interface library over the layers it links,
# so the layers above can link it from the start.
function(quarrix_layer target)
  cmake_parse_arguments(ARG "" "" "FOLDERS;LINKS" ${ARGN})
  set(sources)
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.c"
      "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h")
    list(APPEND sources ${found})
  endforeach()
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.(c|cpp)$")
  if(compiled)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}/engine")
    target_link_libraries(${target} PUBLIC ${ARG_LINKS})
    quarrix_warnings(${target})
  else()
    add_library(${target} INTERFACE ${sources})
    target_include_directories(${target} INTERFACE "${CMAKE_SOURCE_DIR}/engine")
    target_link_libraries(${target} INTERFACE ${ARG_LINKS})
  endif()
endfunction()

# quarrix_generated_data(<file>...): outputs of custom commands that belong in the
# build's data folder; the data target depends on them. A custom command's output
# is known only to targets of its own directory, so each call wraps its files in a
# target there, and the data target depends on those targets.
function(quarrix_generated_data)
  get_property(count GLOBAL PROPERTY QUARRIX_GENERATED_COUNT)
  if(NOT count)
    set(count 0)
  endif()
  math(EXPR count "${count} + 1")
  set_property(GLOBAL PROPERTY QUARRIX_GENERATED_COUNT ${count})
  add_custom_target(quarrix_generated_${count} DEPENDS ${ARGN})
  set_property(GLOBAL APPEND PROPERTY QUARRIX_GENERATED_DATA ${ARGN})
  set_property(GLOBAL APPEND PROPERTY QUARRIX_GENERATED_TARGETS quarrix_generated_${count})
endfunction()
