# The one reader of the file `layers`, for the build and for
# dev/check-layers.sh alike, so that the two cannot read it differently.
# A `#` starts a comment anywhere on a line; a line that is not blank after
# it must be `folder: folder...`, or the file is refused, naming the line.
#
#   include(cmake/layers.cmake) then read_layers(FILE): sets layer_folders
#   and, for each folder, layer_stands_on_FOLDER
#   cmake -DLAYERS=FILE -P cmake/layers.cmake: prints "folder: folder..."
#   a line, bottom to top, as the build reads them

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.20)
endif()

function(read_layers file)
  file(STRINGS "${file}" lines)
  set(folders "")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    if(NOT line MATCHES "^([a-z_/-]+):(([ \t]+[a-z_/-]+)*)[ \t]*$")
      message(FATAL_ERROR "${file}:${number}: not 'folder: folder...': ${line}")
    endif()
    set(folder "${CMAKE_MATCH_1}")
    separate_arguments(stands_on UNIX_COMMAND "${CMAKE_MATCH_2}")
    if(folder IN_LIST folders)
      message(FATAL_ERROR "${file}:${number}: ${folder} is stated twice")
    endif()
    list(APPEND folders "${folder}")
    set(layer_stands_on_${folder} "${stands_on}" PARENT_SCOPE)
  endforeach()
  set(layer_folders "${folders}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT DEFINED LAYERS)
    get_filename_component(LAYERS "${CMAKE_CURRENT_LIST_DIR}/../layers" ABSOLUTE)
  endif()
  read_layers("${LAYERS}")
  set(printed "")
  foreach(folder IN LISTS layer_folders)
    list(JOIN layer_stands_on_${folder} " " stands_on)
    string(STRIP "${folder}: ${stands_on}" line)
    string(APPEND printed "${line}\n")
  endforeach()
  # message() writes to standard error; the answer is for a pipe.
  string(REGEX REPLACE "\n$" "" printed "${printed}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${printed}")
endif()
