# Runs htmread (HTMREAD) the ways a user would and checks exit status and
# output: a listing, the summary, a missing file, bad usage.
function(expect_run code pattern)
  execute_process(COMMAND ${HTMREAD} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT rc EQUAL ${code})
    message(FATAL_ERROR "htmread ${ARGN}: exit ${rc}, expected ${code}\n${out}${err}")
  endif()
  if(NOT "${out}${err}" MATCHES "${pattern}")
    message(FATAL_ERROR "htmread ${ARGN}: output does not match '${pattern}':\n${out}${err}")
  endif()
endfunction()

expect_run(0 "^FONT id=[0-9]+ size=12[^\n]*\nPAGE 12240x15840" ${EXAMPLES}/plain.html)
expect_run(0 "TEXT \"P\"\nTEXT \"l\"" --buffer=1 ${EXAMPLES}/plain.html)
expect_run(0 "STRUCT list numbered" --structure ${EXAMPLES}/sample.html)
expect_run(0 "title: A small sample.*author: The htmreader developers.*charset: 7"
           --summary ${EXAMPLES}/sample.html)
expect_run(1 "no-such-file.html" ${EXAMPLES}/no-such-file.html)
expect_run(2 "usage: htmread" --no-such-option ${EXAMPLES}/plain.html)
expect_run(2 "usage: htmread")
expect_run(2 "usage: htmread" --buffer=0 ${EXAMPLES}/plain.html)
expect_run(0 "usage: htmread" --help)
