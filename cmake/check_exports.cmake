# Fails unless LIBRARY defines exactly the module's eight entry points as
# dynamic symbols.
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${out}")
set(found "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^.* ([^ ]+)$" "\\1" name "${line}")
  list(APPEND found ${name})
endforeach()
list(SORT found)
set(expected htmAllocateContext htmFillBuffer htmFreeContext htmGetReaderInterface
    htmGetSummaryInfo htmGetURL htmHotspotHit htmInitDoc)
list(SORT expected)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "exported symbols: ${found}\nexpected: ${expected}")
endif()
message(STATUS "exports: ${found}")
