# Runs token_dump of the Windows build under Wine and of the Linux i386
# build natively over the same documents, and fails unless both dumps are
# the same, byte for byte.
#
#   cmake -DWINE=... -DWINDOWS_DUMP=... -DLINUX_DUMP=... -DEXAMPLES=... -DWORK_DIR=...
#         -P compare_dumps.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT EXISTS "${LINUX_DUMP}")
  message(FATAL_ERROR "no Linux i386 token_dump at ${LINUX_DUMP}: build the i386 preset first")
endif()
file(MAKE_DIRECTORY "${WORK_DIR}")
set(windows "${WORK_DIR}/windows.dump")
set(linux "${WORK_DIR}/linux-i386.dump")
file(REMOVE "${windows}" "${linux}")

execute_process(COMMAND "${LINUX_DUMP}" "${EXAMPLES}" "${linux}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Linux i386 token_dump failed: ${rc}")
endif()
execute_process(COMMAND ${WINE} "${WINDOWS_DUMP}" "${EXAMPLES}" "${windows}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Windows token_dump failed under Wine: ${rc}")
endif()

file(SIZE "${linux}" linuxSize)
if(linuxSize EQUAL 0)
  message(FATAL_ERROR "the Linux i386 dump is empty")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${linux}" "${windows}"
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  find_program(DIFF diff)
  if(DIFF)
    execute_process(COMMAND "${DIFF}" "${linux}" "${windows}" OUTPUT_VARIABLE lines)
    string(SUBSTRING "${lines}" 0 4000 lines)
  endif()
  message(FATAL_ERROR "the dumps differ (${linux} and ${windows}):\n${lines}")
endif()
message(STATUS "same dump: ${linuxSize} bytes")
