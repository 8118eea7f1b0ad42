# Fails when a file of the reader includes a header of a higher layer.
#
#   cmake -DSOURCE_DIR=<src> -P check_layers.cmake
#
# The folders of src/ are layers; each may include headers of the folders
# listed for it here, and its own.  core/context.h composes the state records
# of every layer, so it may include any folder's header, provided that header
# itself includes nothing above core/.
cmake_minimum_required(VERSION 3.25)

set(uses_core "")
set(uses_resources "")
set(uses_platform core resources)
set(uses_input core)
set(uses_format core input)
set(uses_tables core input format)  # tables use colours and the font stack
set(uses_links core input platform format)  # links use colours and the platform's services
set(uses_props core input)
set(uses_scan core input format tables links props platform)
set(uses_reader core input format tables links props platform resources scan)
set(layers core resources platform input format tables links props scan reader)

set(failures "")

# The project headers that `file` includes, as "folder/name.h" strings.
function(project_includes file out)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
  set(found "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" header "${line}")
    list(APPEND found "${header}")
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

foreach(layer IN LISTS layers)
  file(GLOB files "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(file IN LISTS files)
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
    project_includes("${file}" headers)
    foreach(header IN LISTS headers)
      string(REGEX MATCH "^[^/]+" folder "${header}")
      if(NOT folder IN_LIST layers)
        continue()
      endif()
      if(folder STREQUAL layer OR folder IN_LIST uses_${layer})
        continue()
      endif()
      if(name STREQUAL "core/context.h")
        # A state record's header: it must include nothing above core/.
        project_includes("${SOURCE_DIR}/${header}" inner)
        foreach(h IN LISTS inner)
          string(REGEX MATCH "^[^/]+" f "${h}")
          if(f IN_LIST layers AND NOT f STREQUAL "core")
            list(APPEND failures "${header} (a state record of core/context.h) includes ${h}")
          endif()
        endforeach()
        continue()
      endif()
      list(APPEND failures "${name} includes ${header}, a header of a higher layer")
    endforeach()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "layer rule broken:\n  ${text}")
endif()
message(STATUS "every include keeps to the layers")
