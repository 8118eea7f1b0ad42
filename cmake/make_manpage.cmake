# Writes the manual page of htmread from its --help text.
#   cmake -DHTMREAD=path -DVERSION=x.y.z -DOUTPUT=htmread.1 -P make_manpage.cmake
# The help text has a usage line, a description, "Positionals:" and
# "Options:" with one option a line, "Output forms (-t):", then paragraphs;
# the last begins with "exit status:".
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${HTMREAD} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${HTMREAD} --help failed: ${status}")
endif()

# roff: backslashes doubled, minus signs as \-, no line starting with . or '.
function(roff text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(REPLACE ";" "\\;" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(section "")
set(description "")
set(options "")
set(forms "")
set(notes "")
set(exit_status "")
set(in_exit OFF)
foreach(line IN LISTS lines)
  if(line MATCHES "^usage: ")
    set(section usage)
  elseif(line STREQUAL "Positionals:" OR line STREQUAL "Options:")
    set(section options)
  elseif(line MATCHES "^Output forms")
    set(section forms)
  elseif(line STREQUAL "")
    if(section STREQUAL "usage")
      set(section after_usage)
    elseif(section STREQUAL "forms" OR section STREQUAL "notes")
      set(section notes)
      if(NOT notes STREQUAL "")
        string(APPEND notes ".PP\n")
      endif()
    endif()
  elseif(section STREQUAL "usage")
    roff("${line}" text)
    string(APPEND description "${text}\n")
  elseif(section STREQUAL "options" OR section STREQUAL "forms")
    if(line MATCHES "^  ([^ ]+( [^ ]+)*)  +(.*)$")
      roff("${CMAKE_MATCH_1}" name)
      roff("${CMAKE_MATCH_3}" text)
      string(APPEND ${section} ".TP\n.B ${name}\n${text}\n")
    endif()
  elseif(section STREQUAL "notes")
    if(line MATCHES "^exit status: (.*)$")
      set(in_exit ON)
      set(line "${CMAKE_MATCH_1}")
    endif()
    roff("${line}" text)
    if(in_exit)
      string(APPEND exit_status "${text}\n")
    else()
      string(APPEND notes "${text}\n")
    endif()
  endif()
endforeach()
string(REGEX REPLACE "\\.PP\n$" "" notes "${notes}")
foreach(part description options forms exit_status)
  if("${${part}}" STREQUAL "")
    message(FATAL_ERROR "the help text of ${HTMREAD} has no ${part} part")
  endif()
endforeach()

file(WRITE "${OUTPUT}"
".TH HTMREAD 1 \"\" \"htmreader ${VERSION}\" \"User Commands\"
.SH NAME
htmread \\- converts HTML documents to a token listing, JSON Lines, text or RTF
.SH SYNOPSIS
.B htmread
[\\fIoptions\\fR] \\fIFILE\\fR...
.SH DESCRIPTION
${description}.SH OPTIONS
${options}.SH OUTPUT FORMS
${forms}.SH NOTES
${notes}.SH EXIT STATUS
${exit_status}.SH SEE ALSO
The README of htmreader.
")
