# Fails when a file of the program includes what its layer may not use:
#   cmake -DSRC=<src folder> -DSTAMP=<file written when all is well> -P check-layers.cmake
# The layers, lowest first, and what each may include besides itself ("res" is
# res/resource.h, the dialog and control IDs). src/App.cpp and src/main.cpp
# stand above every layer. A form's header (frm*.h) is included by that form's
# own files and by App.cpp only: forms tell each other nothing directly.
cmake_minimum_required(VERSION 3.20)

set(allowed_platform "")
set(allowed_storage platform)
set(allowed_walk platform)
set(allowed_indexer platform storage walk res)
set(allowed_sync platform storage walk res)
set(allowed_dialogs platform storage res)
set(allowed_app platform storage res)
set(layers platform storage walk indexer sync dialogs app)

set(problems "")
foreach(layer ${layers})
  file(GLOB files "${SRC}/${layer}/*.cpp" "${SRC}/${layer}/*.h")
  foreach(file ${files})
    get_filename_component(name "${file}" NAME_WE)
    string(REGEX REPLACE "_.*$" "" form "${name}") # frmMain_Search belongs to frmMain
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" included "${line}")
      get_filename_component(included_name "${included}" NAME_WE)
      if(included MATCHES "/")
        string(REGEX REPLACE "/.*$" "" included_layer "${included}")
      elseif(EXISTS "${SRC}/${layer}/${included}")
        set(included_layer "${layer}")
      else()
        set(included_layer "the top (App, main)") # src/App.h
      endif()
      if(NOT included_layer STREQUAL layer AND NOT included_layer IN_LIST allowed_${layer})
        string(APPEND problems "\n  ${layer}/${name}: includes \"${included}\", which its layer may not use")
      endif()
      if(included_name MATCHES "^frm" AND NOT included_name STREQUAL form)
        string(APPEND problems "\n  ${layer}/${name}: includes the form header \"${included}\"")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "Layers of the program:${problems}")
endif()
file(WRITE "${STAMP}" "layers checked\n")
