#!/usr/bin/env bash
# A table-heavy document through htmread -t rtf and LibreOffice to PDF: the
# PDF's text (pdftotext) holds the words of htmread -t text.  Skips, saying
# so, where LibreOffice or pdftotext is not installed (Debian's
# libreoffice-writer-nogui and poppler-utils).
#
# htmread_rtf_pdf.sh HTMREAD EXAMPLES WORKDIR
set -u
htmread=$(realpath "$1") examples=$(realpath "$2") work=$(realpath -m "$3")
for tool in soffice pdftotext; do
  if ! command -v $tool >/dev/null; then
    echo "SKIP: $tool is not installed (libreoffice-writer-nogui, poppler-utils)"
    exit 77
  fi
done
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1

words() {
  LC_ALL=C tr -c 'A-Za-z0-9\200-\377' '\n' | grep -v '^$' | sort
}

cp "$examples/tables.html" .
{
  echo "<h1>Prices</h1>"
  for t in 1 2 3; do
    echo "<table border=1 bgcolor=#EEEEFF><tr><th>Item $t<th colspan=2>Price and stock"
    for r in 1 2 3 4; do
      echo "<tr><td>part$t$r<td bgcolor=yellow>${r}0 euro<td>stock $r$t"
    done
    echo "<tr><td rowspan=2>tall$t<td colspan=2>wide$t<tr><td>left$t<td>right$t</table><p>After table $t."
  done
} > prices.html

failures=0
for doc in tables prices; do
  "$htmread" -t rtf "$doc.html" > "$doc.rtf" && "$htmread" -t text "$doc.html" > "$doc.txt" ||
    { echo "FAIL: $doc: htmread failed"; failures=$((failures + 1)); continue; }
  timeout 300 soffice -env:UserInstallation=file://"$work"/profile --headless \
    --convert-to pdf --outdir "$work" "$doc.rtf" > soffice.log 2>&1
  if [ ! -s "$doc.pdf" ]; then
    echo "FAIL: $doc: no PDF: $(cat soffice.log)"
    failures=$((failures + 1))
    continue
  fi
  pdftotext "$doc.pdf" "$doc.pdf.txt"
  words < "$doc.txt" > a.words
  words < "$doc.pdf.txt" > b.words
  if ! cmp -s a.words b.words; then
    echo "FAIL: $doc: the PDF's words differ from the text's: $(diff a.words b.words | head -10 | tr '\n' ' ')"
    failures=$((failures + 1))
  fi
done
[ $failures -eq 0 ] || exit 1
echo "2 documents rendered to PDF and read back"
