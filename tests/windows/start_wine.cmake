# Starts Wine's server for the tests, and the services it starts on first
# use, with no tie to the test's output.  A server started by a test keeps
# that test's output open until the server ends, three seconds after its
# last program, so ctest would wait that long for every test; a server
# started here stays for a minute after the last test and keeps nothing open.
#
#   cmake -DWINE=... -DWINESERVER=... -P start_wine.cmake
cmake_minimum_required(VERSION 3.25)

# Exits at once, with a status of its own, when a server is running.
execute_process(COMMAND "${WINESERVER}" -p60
                INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
# A prefix made here is made without the offers to install Mono and Gecko,
# which would wait for an answer.
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")
execute_process(COMMAND "${WINE}" wineboot
                INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Wine did not start: ${rc}")
endif()
