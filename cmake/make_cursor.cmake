# Writes the cursor of the Windows module from the image in
# src/resources/cursor.cpp: a cursor file and the resource script that makes
# it cursor resource 1.
#
#   cmake -DIMAGE=<cursor.cpp> -DOUTPUT_DIR=<dir> -P make_cursor.cmake
#
# The cursor file holds one monochrome image: a directory entry with the hot
# spot, then a device-independent bitmap of twice the cursor's height, the
# colour mask followed by the transparency mask, each stored bottom row first.
# '#' is black (mask 0, colour 0), 'o' white (mask 0, colour 1) and '.' clear
# (mask 1, colour 0).  Integers are little-endian.
cmake_minimum_required(VERSION 3.25)

file(STRINGS "${IMAGE}" rowLines REGEX "^[ \t]*\"[.#o]+\",")
set(rows "")
foreach(line IN LISTS rowLines)
  string(REGEX REPLACE "^[ \t]*\"([.#o]+)\",.*" "\\1" row "${line}")
  list(APPEND rows "${row}")
endforeach()
file(STRINGS "${IMAGE}" recordLine REGEX "CursorImage HandCursor = {")
string(REGEX MATCH "{ *([0-9]+), *([0-9]+), *([0-9]+), *([0-9]+), *([0-9]+)," _ "${recordLine}")
set(id ${CMAKE_MATCH_1})
set(width ${CMAKE_MATCH_2})
set(height ${CMAKE_MATCH_3})
set(hotX ${CMAKE_MATCH_4})
set(hotY ${CMAKE_MATCH_5})
list(LENGTH rows rowCount)
if(NOT id OR NOT width EQUAL 32 OR NOT rowCount EQUAL height)
  message(FATAL_ERROR "${IMAGE}: expected a 32-pixel-wide image with one row per line of its "
                      "height, found id '${id}', width '${width}', ${rowCount} rows")
endif()

# The file's bytes, as printf escapes.
set(bytes "")
function(put value count)
  set(text "${bytes}")
  foreach(i RANGE 1 ${count})
    math(EXPR byte "(${value} >> (8 * (${i} - 1))) & 0xFF" OUTPUT_FORMAT HEXADECIMAL)
    string(REGEX REPLACE "^0x" "" hex "${byte}")
    string(APPEND text "\\x${hex}")
  endforeach()
  set(bytes "${text}" PARENT_SCOPE)
endfunction()

# One row of a mask: four bytes, the leftmost pixel in the top bit of the
# first; `set` is the pixel character that gives a 1 bit.
function(put_mask_row row set)
  set(text "${bytes}")
  foreach(byte RANGE 3)
    set(value 0)
    foreach(bit RANGE 7)
      math(EXPR column "${byte} * 8 + ${bit}")
      string(SUBSTRING "${row}" ${column} 1 pixel)
      if(pixel STREQUAL "${set}")
        math(EXPR value "${value} | (0x80 >> ${bit})")
      endif()
    endforeach()
    math(EXPR value "${value}" OUTPUT_FORMAT HEXADECIMAL)
    string(REGEX REPLACE "^0x" "" hex "${value}")
    string(APPEND text "\\x${hex}")
  endforeach()
  set(bytes "${text}" PARENT_SCOPE)
endfunction()

math(EXPR maskBytes "${height} * 4")
math(EXPR imageBytes "40 + 8 + 2 * ${maskBytes}")
math(EXPR bitsBytes "2 * ${maskBytes}")
math(EXPR dibHeight "2 * ${height}")
math(EXPR last "${height} - 1")

# Directory: reserved, type 2 (cursor), one image.
put(0 2)
put(2 2)
put(1 2)
# Its entry: width, height, colour count, reserved, hot spot, size, offset.
put(${width} 1)
put(${height} 1)
put(0 1)
put(0 1)
put(${hotX} 2)
put(${hotY} 2)
put(${imageBytes} 4)
put(22 4)
# Bitmap header: size, width, height of both masks, one plane, one bit per
# pixel, no compression, size of the bits, then four unused fields.
put(40 4)
put(${width} 4)
put(${dibHeight} 4)
put(1 2)
put(1 2)
put(0 4)
put(${bitsBytes} 4)
foreach(unused RANGE 3)
  put(0 4)
endforeach()
# Colours 0 and 1: black and white.
put(0x00000000 4)
put(0x00FFFFFF 4)
foreach(y RANGE ${last} 0 -1)
  list(GET rows ${y} row)
  put_mask_row("${row}" "o")
endforeach()
foreach(y RANGE ${last} 0 -1)
  list(GET rows ${y} row)
  put_mask_row("${row}" ".")
endforeach()

find_program(PRINTF printf REQUIRED)
execute_process(COMMAND "${PRINTF}" "${bytes}" OUTPUT_FILE "${OUTPUT_DIR}/cursor.cur"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not write ${OUTPUT_DIR}/cursor.cur")
endif()
file(SIZE "${OUTPUT_DIR}/cursor.cur" size)
math(EXPR expected "22 + ${imageBytes}")
if(NOT size EQUAL expected)
  message(FATAL_ERROR "${OUTPUT_DIR}/cursor.cur has ${size} bytes, not ${expected}")
endif()
file(WRITE "${OUTPUT_DIR}/cursor.rc" "\
// Written by cmake/make_cursor.cmake from src/resources/cursor.cpp.
${id} CURSOR \"cursor.cur\"
")
