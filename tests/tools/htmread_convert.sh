#!/usr/bin/env bash
# htmread as a converter on the command line: the forms, -o, several inputs
# to standard output or into a folder with -j, bad inputs reported by name
# without stopping the others, exit statuses, --charset, JSON summaries and
# links, and a --help that lists every option.
#
# htmread_convert.sh HTMREAD EXAMPLES FIXTURES WORKDIR PEAK_RSS BOUND_KB
set -u
htmread=$(realpath "$1") examples=$(realpath "$2") fixtures=$(realpath "$3")
work=$(realpath -m "$4") peak_rss=$(realpath "$5") bound_kb=$6

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

rm -rf "$work" && mkdir -p "$work/in" || exit 1
cd "$work" || exit 1

plain='Plain text with spaces and a second line third line & more'

# One input: text to standard output, to -o FILE, from standard input.
[ "$("$htmread" -t text "$examples/plain.html")" = "$plain" ] || fail "-t text of plain.html"
[ "$("$htmread" --to=text "$examples/plain.html")" = "$plain" ] || fail "--to=text"
"$htmread" -t text -o out.txt "$examples/plain.html" > stdout.txt || fail "-o FILE: exit $?"
[ "$(cat out.txt)" = "$plain" ] && [ ! -s stdout.txt ] || fail "-o FILE wrote elsewhere"
[ "$(cat "$examples/plain.html" | "$htmread" -t text -)" = "$plain" ] || fail "- as standard input"
# The old name of the listing form is still understood.
cmp -s <("$htmread" --format=listing "$examples/plain.html") "$fixtures/../module/plain.listing" ||
  fail "--format=listing differs from the stored listing"
cmp -s <("$htmread" -t tokens "$examples/plain.html") "$fixtures/../module/plain.listing" ||
  fail "-t tokens differs from the stored listing"

# Several inputs to standard output: each converted, in order.
"$htmread" -t text "$examples/plain.html" "$examples/head.html" "$examples/plain.html" > several.txt ||
  fail "several inputs: exit $?"
[ "$(grep -c "^$plain\$" several.txt)" -eq 2 ] && grep -q 'Only the body is text' several.txt ||
  fail "several inputs: $(cat several.txt)"

# Bad inputs: one line each that names the file, a nonzero status, and the
# good inputs around them converted all the same.
mkdir folder
head -c 3000 /dev/urandom > binary.bin
printf '\0\0\0' >> binary.bin
printf '<p>fine</p>' > unreadable.html
chmod 000 unreadable.html
unreadable=unreadable.html
if cat unreadable.html > /dev/null 2>&1; then
  # Running as root: a file the kernel refuses to hand over, if there is one.
  unreadable=
  for candidate in /proc/1/environ /proc/1/mem; do
    if [ -r "$candidate" ] && ! head -c 1 "$candidate" > /dev/null 2>&1; then
      unreadable=$candidate
      break
    fi
  done
  [ -n "$unreadable" ] || echo "note: no unreadable file for root here; that case is left out"
fi
for bad in missing.html folder binary.bin $unreadable; do
  "$htmread" -t text "$bad" > out.txt 2> err.txt
  rc=$?
  [ $rc -ne 0 ] || fail "$bad: exit 0"
  [ "$(wc -l < err.txt)" -eq 1 ] && grep -qF "$bad" err.txt || fail "$bad: message: $(cat err.txt)"
done
for job in 1 2; do
  rm -rf outdir
  "$htmread" -t text -j $job -o outdir "$examples/plain.html" missing.html folder binary.bin \
    "$examples/head.html" $unreadable "$examples/tables.html" > out.txt 2> err.txt
  rc=$?
  [ $rc -eq 1 ] || fail "-j $job with bad inputs: exit $rc, expected 1"
  for bad in missing.html folder binary.bin $unreadable; do
    grep -qF "$bad" err.txt || fail "-j $job: $bad not reported: $(cat err.txt)"
  done
  [ "$(cat outdir/plain.txt)" = "$plain" ] || fail "-j $job: plain.txt"
  grep -q 'Only the body is text' outdir/head.txt || fail "-j $job: head.txt"
  grep -q 'Monday' outdir/tables.txt || fail "-j $job: tables.txt"
  [ ! -e outdir/missing.txt ] && [ ! -e outdir/binary.txt ] || fail "-j $job: output of a bad input"
done
# All good: status 0; the files are the same at every -j.
for i in $(seq 12); do cp "$examples/sample.html" "in/doc$i.html"; done
"$htmread" -t json -j 3 -o json-out in/*.html 2> err.txt || fail "-j 3: exit $?: $(cat err.txt)"
[ "$(ls json-out | wc -l)" -eq 12 ] || fail "-j 3: $(ls json-out | wc -l) outputs, expected 12"
"$htmread" -t json "$examples/sample.html" > one.jsonl
for f in json-out/*.jsonl; do cmp -s "$f" one.jsonl || fail "$f differs from a run on its own"; done
"$htmread" -t text -o clash "$examples/plain.html" "$examples/../examples/plain.html" 2> err.txt
[ $? -eq 2 ] && grep -q 'also written to plain.txt' err.txt || fail "two inputs to one name: $(cat err.txt)"

# --charset sets the default for a document that declares nothing.
printf '<p>\xCF\xF0\xE8\xE2\xE5\xF2' > cyrillic.html
[ "$("$htmread" -t text --charset windows-1251 cyrillic.html)" = "Привет" ] || fail "--charset windows-1251"
[ "$("$htmread" -t text --charset CP1251 cyrillic.html)" = "Привет" ] || fail "--charset CP1251"
"$htmread" -t text --charset no-such-set cyrillic.html > /dev/null 2> err.txt
[ $? -eq 2 ] && grep -q "unknown character set 'no-such-set'" err.txt || fail "bad --charset: $(cat err.txt)"

# The summary and the links as JSON under -t json.
"$htmread" -t json --summary "$examples/sample.html" | tail -1 > summary.json
grep -q '^{"summary":{"title":"A small sample",.*"author":"The htmreader developers".*"charset":7}}$' summary.json ||
  fail "JSON summary: $(cat summary.json)"
"$htmread" -t json --links "$fixtures/links.html" | grep '^{"hotspot"' > links.json
[ "$(wc -l < links.json)" -eq 5 ] && grep -q '"hotspot":1,"anchor":0,"active":true,"url":"/about.html"' links.json ||
  fail "JSON links: $(cat links.json)"
"$htmread" -t json --hit 1 "$fixtures/links.html" | tail -1 | grep -q '^{"hit":1,"requests":\[{"openAddress":"http://example.test/about.html"}\]}$' ||
  fail "JSON hit"

# Usage: every option in --help, bad forms and numbers rejected.
"$htmread" --help > help.txt || fail "--help: exit $?"
for option in -t --to -o --output -j --jobs --charset --link-urls --text-only --structure \
  --image-refs --keep-links --summary --links --hit --flags --buffer --vary-buffer --no-progress \
  --help tokens text json rtf; do
  grep -q -- "$option" help.txt || fail "--help does not list $option"
done
"$htmread" -t pdf "$examples/plain.html" > /dev/null 2> err.txt
[ $? -eq 2 ] && grep -q "unknown format 'pdf'" err.txt || fail "-t pdf: $(cat err.txt)"
"$htmread" -j 0 -o x "$examples/plain.html" > /dev/null 2>&1
[ $? -eq 2 ] || fail "-j 0 accepted"
# No progress bar when standard error is not a terminal.
yes '<p>a line of text for a large document' | head -c 6000000 > large.html
"$htmread" -t text large.html > /dev/null 2> err.txt || fail "large.html: exit $?"
[ ! -s err.txt ] || fail "output on standard error without a terminal: $(head -c 200 err.txt)"
# Output of many buffers: the same bytes to standard output, to -o FILE and
# into a folder; a full disk behind -o FILE is one line and exit 1.
"$htmread" -t text large.html > large-stdout.txt || fail "large.html to standard output: exit $?"
"$htmread" -t text -o large-file.txt large.html || fail "large.html -o FILE: exit $?"
rm -rf large-dir
"$htmread" -t text -o large-dir large.html "$examples/plain.html" || fail "large.html into a folder: exit $?"
[ "$(wc -c < large-stdout.txt)" -gt 1000000 ] || fail "large.html: $(wc -c < large-stdout.txt) bytes of text"
cmp -s large-stdout.txt large-file.txt || fail "large.html: -o FILE differs from standard output"
cmp -s large-stdout.txt large-dir/large.txt || fail "large.html: the folder's file differs"
# A failed conversion takes away the file it began, but not what -o names
# when that is no file (here a pipe, as it could be a device).
printf 'old' > begun.txt
"$htmread" -t text -o begun.txt missing.html 2> /dev/null
[ $? -eq 1 ] && [ ! -e begun.txt ] || fail "the output of a failed conversion is left"
mkfifo pipe.out
cat pipe.out > /dev/null &
"$htmread" -t text -o pipe.out missing.html 2> /dev/null
[ $? -eq 1 ] && [ -p pipe.out ] || fail "a failed conversion took the pipe -o names away"
wait

# Every form streams: its peak memory on a large input with tables stays
# under the same bound as the listing's, and does not grow from a document
# to one five times as long by more than a quarter.
for i in $(seq 1000); do cat "$examples/tables.html"; done > tables-1.html
for i in 1 2 3 4 5; do cat tables-1.html; done > tables-5.html
for form in text json rtf; do
  for doc in tables-1 tables-5; do
    "$peak_rss" "peak-$doc.txt" "$htmread" -t $form $doc.html > /dev/null 2> err.txt
    rc=$?
    [ $rc -eq 0 ] || fail "-t $form $doc.html: exit $rc: $(head -c 300 err.txt)"
  done
  small=$(cat peak-tables-1.txt 2> /dev/null || echo 0)
  large=$(cat peak-tables-5.txt 2> /dev/null || echo 0)
  [ "$large" -gt 0 ] && [ "$large" -le "$bound_kb" ] || fail "-t $form: peak ${large} KB, bound ${bound_kb} KB"
  [ $((large * 4)) -le $((small * 5)) ] || fail "-t $form: peak grew from ${small} KB to ${large} KB"
done

# On a terminal (script gives one) a large input draws a bar up to 100 per
# cent and takes it off the line again; a small one draws none.
if command -v script > /dev/null; then
  script -qec "'$htmread' -t text large.html > /dev/null" /dev/null > tty.txt
  grep -q 'large.html \[#*\] 100%' tty.txt || fail "no progress bar on a terminal: $(head -c 300 tty.txt)"
  [ "$(tail -c 4 tty.txt | od -An -c | tr -d ' ')" = '\r033[K' ] || fail "the bar is not cleared at the end"
  script -qec "'$htmread' -t text '$examples/plain.html' > /dev/null" /dev/null > tty.txt
  [ ! -s tty.txt ] || fail "a bar for a small input: $(cat tty.txt)"
  script -qec "'$htmread' -t text --no-progress large.html > /dev/null" /dev/null > tty.txt
  [ ! -s tty.txt ] || fail "a bar with --no-progress"
else
  echo "note: no script command, the terminal cases are left out"
fi

[ $failures -eq 0 ] || exit 1
