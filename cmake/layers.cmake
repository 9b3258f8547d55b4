# One object library per layer of src/layers.txt: slime_<layer>.
#
# Each layer compiles against an include root that holds only its own folders (a folder of symlinks
# in the build tree), and links the layers the table puts below it. So an include of a folder above
# is "file not found" at compile time. Object libraries keep every component registration (static
# initialisers) in the executables that link them; an executable links the whole closure it needs
# with slime_link_layers(), because objects of an object library do not pass on through another one.
#
# Sets SLIME_LAYERS (all layer names, lowest first).

set(SLIME_LAYER_TABLE ${CMAKE_SOURCE_DIR}/src/layers.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SLIME_LAYER_TABLE})
file(STRINGS ${SLIME_LAYER_TABLE} _layer_lines REGEX "^[^#]*[|]")

set(SLIME_LAYERS)
set(_covered)
set(_include_farm ${CMAKE_BINARY_DIR}/layer-include)
file(REMOVE_RECURSE ${_include_farm})

foreach(_line IN LISTS _layer_lines)
  string(REPLACE "|" ";" _parts "${_line}")
  list(LENGTH _parts _n)
  if(NOT _n EQUAL 3)
    message(FATAL_ERROR "src/layers.txt: expected 'layer | folders | layers below' in: ${_line}")
  endif()
  list(GET _parts 0 _name)
  list(GET _parts 1 _folders)
  list(GET _parts 2 _below)
  string(STRIP "${_name}" _name)
  separate_arguments(_folders UNIX_COMMAND "${_folders}")
  separate_arguments(_below UNIX_COMMAND "${_below}")

  set(_sources)
  set(_root ${_include_farm}/${_name})
  foreach(_folder IN LISTS _folders)
    if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/src/${_folder})
      message(FATAL_ERROR "src/layers.txt: layer ${_name} lists src/${_folder}, which does not exist")
    endif()
    file(GLOB_RECURSE _found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${_folder}/*.cpp)
    list(APPEND _sources ${_found})
    get_filename_component(_parent ${_root}/${_folder} DIRECTORY)
    file(MAKE_DIRECTORY ${_parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${_folder} ${_root}/${_folder} SYMBOLIC)
  endforeach()
  # main() belongs to the game executable alone; the tests link the app layer without it.
  list(FILTER _sources EXCLUDE REGEX ".*/src/app/main\\.cpp$")
  list(APPEND _covered ${_sources})

  set(_target slime_${_name})
  add_library(${_target} OBJECT ${_sources})
  target_include_directories(${_target} PUBLIC ${_root})
  foreach(_lower IN LISTS _below)
    if(NOT TARGET slime_${_lower})
      message(FATAL_ERROR "src/layers.txt: layer ${_name} links ${_lower}, which is not listed before it")
    endif()
    target_link_libraries(${_target} PUBLIC slime_${_lower})
  endforeach()
  set(SLIME_LAYER_BELOW_${_name} ${_below})
  list(APPEND SLIME_LAYERS ${_name})
endforeach()

# A source file in no layer would silently drop out of every build.
file(GLOB_RECURSE _all_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
list(FILTER _all_sources EXCLUDE REGEX ".*/src/app/main\\.cpp$")
foreach(_src IN LISTS _all_sources)
  if(NOT _src IN_LIST _covered)
    file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${_src})
    message(FATAL_ERROR "${_rel} is in no folder of src/layers.txt")
  endif()
endforeach()

# Links target with layer and every layer below it (objects and usage requirements).
function(slime_link_layers target layer)
  set(_todo ${layer})
  set(_closure)
  while(_todo)
    list(POP_FRONT _todo _l)
    if(NOT _l IN_LIST _closure)
      list(APPEND _closure ${_l})
      list(APPEND _todo ${SLIME_LAYER_BELOW_${_l}})
    endif()
  endwhile()
  foreach(_l IN LISTS _closure)
    target_link_libraries(${target} PRIVATE slime_${_l})
  endforeach()
endfunction()
