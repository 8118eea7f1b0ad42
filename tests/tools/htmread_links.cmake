# htmread --links and --hit N on a small document with a base address.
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

set(doc ${FIXTURES}/links.html)
expect_run(0 "hotspot 0 anchor=1 url=\"#\"\nhotspot 1 anchor=0 url=\"/about.html\"\nhotspot 2 anchor=0 url=\"next.html\"\nhotspot 3 anchor=0 url=\"http://other.test/\"\nhotspot 4 anchor=2 url=\"#\"\n$"
           --links ${doc})
expect_run(0 "hit 0:\njump to anchor 1\n$" --hit 0 ${doc})
expect_run(0 "hit 1:\nopen address \"http://example.test/about.html\"\n$" --hit 1 ${doc})
expect_run(0 "hit 2:\nopen address \"http://example.test/docs/next.html\"\n$" --hit=2 ${doc})
expect_run(0 "hit 3:\nopen address \"http://other.test/\"\n$" --hit 3 ${doc})
expect_run(0 "hit 4:\njump to anchor 2\n$" --hit 4 ${doc})
expect_run(0 "hit 9: no such hotspot" --hit 9 ${doc})
expect_run(0 "no hotspots" --links --text-only ${doc})
expect_run(2 "bad hotspot number 'x'" --hit x ${doc})
expect_run(2 "--hit needs a hotspot number" ${doc} --hit)
