#!/usr/bin/env bash
# htmread -t rtf read back by a real RTF reader: pandoc -f rtf -t plain must
# give the words of htmread -t text, for every example and for generated
# documents with tables, lists, links, colours and character sets.  Where a
# document has a table the words are compared as a multiset (an RTF reader
# lays a cell's lines out side by side), elsewhere in order.
#
# htmread_rtf.sh HTMREAD EXAMPLES WORKDIR
set -u
htmread=$(realpath "$1") examples=$(realpath "$2") work=$(realpath -m "$3")

if ! command -v pandoc >/dev/null; then
  echo "SKIP: pandoc is not installed (Debian's pandoc; .ci/run installs it)"
  exit 77
fi

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

rm -rf "$work" && mkdir -p "$work/docs" || exit 1
cd "$work" || exit 1

# The words of a text: runs of letters, digits and non-ASCII bytes, with
# super- and subscript digits (as pandoc writes them) as plain digits.
words() {
  sed -e 's/[⁰₀]/0/g; s/[¹₁]/1/g; s/[²₂]/2/g; s/[³₃]/3/g; s/[⁴₄]/4/g' \
      -e 's/[⁵₅]/5/g; s/[⁶₆]/6/g; s/[⁷₇]/7/g; s/[⁸₈]/8/g; s/[⁹₉]/9/g' |
    LC_ALL=C tr -c 'A-Za-z0-9\200-\377' '\n' | grep -v '^$'
}

cp "$examples"/*.html docs/
# Generated documents: a seeded mix of tables (spans, borders, shading),
# lists, links, colours, entities and character sets.
for seed in 1 2 3 4 5 6; do
  {
    echo "<html><head><title>Generated $seed</title></head><body>"
    for part in $(seq 1 8); do
      case $(((seed * 7 + part * 3) % 6)) in
        0) echo "<h$((part % 3 + 1))>Section $seed $part</h$((part % 3 + 1))>" ;;
        1) echo "<table border=$((part % 2)) bgcolor=#DDEEFF><tr><th>Name $part<th colspan=2>Both values"
           echo "<tr><td rowspan=2>Spanning $seed<td>one $part<td bgcolor=yellow>two"
           echo "<tr><td>three<td><b>four</b> &amp; more</table>" ;;
        2) echo "<ol><li>first item $part<li>second <i>item</i><ul><li>inner bullet</ul></ol>" ;;
        3) echo "<p>A <a href=\"http://example.test/p$part\">link $part</a> and a <a name=n$part>mark</a>, <a href=\"#n$part\">back</a>." ;;
        4) echo "<p><font color=red>red $part</font> <font color=#336699 face=Verdana>blue</font> caf&eacute; &copy; 2026<br>next line" ;;
        5) echo "<p align=right>Right $part <u>under</u> <s>strike</s> H<sub>2</sub>O x<sup>3</sup><hr>" ;;
      esac
    done
    echo "</body></html>"
  } > "docs/generated-$seed.html"
done
printf '<meta http-equiv="Content-Type" content="text/html; charset=shift_jis"><p>\x93\xFA\x96\x7B\x8C\xEA &amp; text\n' > docs/shift-jis.html
printf '<meta http-equiv="Content-Type" content="text/html; charset=gb2312"><table><tr><td>\xD6\xD0\xCE\xC4<td>caf&eacute;</table>\n' > docs/gb2312.html

checked=0
for doc in docs/*.html; do
  base=$(basename "$doc" .html)
  "$htmread" -t rtf "$doc" > "$base.rtf" 2> err.txt || { fail "$base: htmread -t rtf: $(cat err.txt)"; continue; }
  "$htmread" -t text "$doc" > "$base.txt" 2> err.txt || { fail "$base: htmread -t text: $(cat err.txt)"; continue; }
  head -c 6 "$base.rtf" | grep -q '^{\\rtf1' || fail "$base: no RTF header"
  pandoc -f rtf -t plain "$base.rtf" > "$base.pandoc.txt" 2> err.txt ||
    { fail "$base: pandoc could not read the RTF: $(cat err.txt)"; continue; }
  words < "$base.txt" > "$base.text.words"
  words < "$base.pandoc.txt" > "$base.rtf.words"
  [ -s "$base.text.words" ] || fail "$base: no words in the text"
  if grep -qi '<table' "$doc"; then
    sort "$base.text.words" > a.sorted && sort "$base.rtf.words" > b.sorted
    cmp -s a.sorted b.sorted ||
      fail "$base: the RTF's words differ from the text's: $(diff a.sorted b.sorted | head -10 | tr '\n' ' ')"
  else
    cmp -s "$base.text.words" "$base.rtf.words" ||
      fail "$base: the RTF's words differ from the text's: $(diff "$base.text.words" "$base.rtf.words" | head -10 | tr '\n' ' ')"
  fi
  checked=$((checked + 1))
done

# Links are fields, anchors bookmarks, colours in the table and in use.
grep -q 'HYPERLINK "http://example.test/p' generated-3.rtf || fail "no hyperlink field"
grep -q '\\bkmkstart a' generated-3.rtf || fail "no bookmark"
grep -q '\\red255\\green0\\blue0;' generated-1.rtf || fail "red is not in the colour table"
grep -q '\\clmgf' generated-1.rtf || fail "no merged cell"
grep -q '\\paperw12240\\paperh15840' sample.rtf || fail "no page set-up"

echo "$checked documents read back"
[ $failures -eq 0 ] || exit 1
