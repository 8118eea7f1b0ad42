#!/usr/bin/env bash
# htmread as a stream: listings through a pipe byte for byte as from a file,
# the summary read again from the spool, a full disk and a read error as one
# line and a nonzero status, and a peak memory that stays bounded for long
# input on a pipe and in a file.
#
# htmread_stream.sh HTMREAD PEAK_RSS EXAMPLES LISTINGS WORKDIR PIPE_BYTES FILE_BYTES BOUND_KB
set -u
htmread=$(realpath "$1") peak_rss=$(realpath "$2") examples=$(realpath "$3")
listings=$(realpath "$4") work=$(realpath -m "$5")
pipe_bytes=$6 file_bytes=$7 bound_kb=$8

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

rm -rf "$work" && mkdir -p "$work" || exit 1
cd "$work" || exit 1

# One line of an endless document: headings, paragraphs, character tags,
# entities, font tags, a list and an inline style, each closed again.
line='<h2>Part</h2><p align=center>Some <b>bold</b>, <i>italic</i> &amp; <font size=+1 color=red face="Arial">font</font> text.<ul><li>item</ul><span style="font-weight:bold">styled</span>'

# Listings through a pipe are the stored listings, byte for byte.
while read -r doc listing options; do
  cat "$examples/$doc" | "$htmread" $options - > got.listing 2> err.txt
  rc=$?
  [ $rc -eq 0 ] || fail "$doc from a pipe: exit $rc: $(cat err.txt)"
  cmp -s got.listing "$listings/$listing" || fail "$doc from a pipe differs from $listing"
done << 'CASES'
sample.html sample.listing
sample.html sample-structure.listing --structure
plain.html plain.listing
CASES

# A document of many spool blocks: the same listing and summary through a
# pipe as from the file, also with sizes that vary from fill to fill.
for i in $(seq 400); do cat "$examples/sample.html"; done > long.html
for options in "" "--summary" "--vary-buffer=5 --buffer=512 --summary"; do
  "$htmread" $options long.html > from-file.txt 2> err.txt
  rc=$?
  [ $rc -eq 0 ] || fail "long.html $options: exit $rc: $(cat err.txt)"
  cat long.html | "$htmread" $options - > from-pipe.txt 2> err.txt
  rc=$?
  [ $rc -eq 0 ] || fail "long.html $options from a pipe: exit $rc: $(cat err.txt)"
  cmp -s from-file.txt from-pipe.txt || fail "long.html $options: a pipe and the file differ"
done
grep -q '^title: A small sample$' from-pipe.txt || fail "no summary after the listing from a pipe"
"$htmread" --vary-buffer=5 --buffer=512 --summary long.html | cmp -s - from-file.txt ||
  fail "the same seed gave another listing"

# A full disk: one line, exit 1.  Endless input shows that htmread stops at
# the first failed write rather than reading on.
expect_write_error() {
  local what=$1 rc=$2
  [ "$rc" -eq 1 ] || fail "$what: exit $rc, expected 1"
  [ "$(wc -l < err.txt)" -eq 1 ] || fail "$what: not one line: $(cat err.txt)"
  grep -q '^htmread: cannot write the output: ' err.txt || fail "$what: $(cat err.txt)"
}
"$htmread" "$examples/sample.html" > /dev/full 2> err.txt
expect_write_error "a file to /dev/full" $?
yes "$line" | "$htmread" - > /dev/full 2> err.txt
expect_write_error "endless input to /dev/full" "${PIPESTATUS[1]}"
"$htmread" --help > /dev/full 2> err.txt
expect_write_error "--help to /dev/full" $?

# Input that cannot be read: one line naming it, exit 1.
"$htmread" - 0> >(cat > /dev/null) > /dev/null 2> err.txt
rc=$?
[ $rc -eq 1 ] || fail "unreadable standard input: exit $rc, expected 1"
[ "$(wc -l < err.txt)" -eq 1 ] && grep -q '^htmread: standard input: read error: ' err.txt ||
  fail "unreadable standard input: $(cat err.txt)"
"$htmread" - < / > /dev/null 2> err.txt
rc=$?
[ $rc -eq 1 ] && grep -q '^htmread: standard input: is a directory$' err.txt ||
  fail "a directory on standard input: exit $rc: $(cat err.txt)"

# Peak memory does not grow with the input.
check_peak() {
  local what=$1 rc=$2 kb
  kb=$(cat peak.txt 2> /dev/null || echo 0)
  [ "$rc" -eq 0 ] || fail "$what: exit $rc: $(head -c 500 err.txt)"
  [ "$kb" -gt 0 ] && [ "$kb" -le "$bound_kb" ] || fail "$what: peak ${kb} KB, bound ${bound_kb} KB"
  echo "$what: peak ${kb} KB"
}
yes "$line" | head -c "$pipe_bytes" | "$peak_rss" peak.txt "$htmread" - > /dev/null 2> err.txt
check_peak "$pipe_bytes bytes on a pipe" "${PIPESTATUS[2]}"
yes "$line" | head -c "$file_bytes" > big.html
"$peak_rss" peak.txt "$htmread" big.html > /dev/null 2> err.txt
check_peak "$file_bytes bytes in a file" $?

cd / && rm -rf "$work"
[ $failures -eq 0 ] || exit 1
