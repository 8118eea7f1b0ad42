#!/usr/bin/env python3
"""Writes the generated benchmark corpus: four documents of a fixed seed.

    bench/make_corpus.py OUTDIR [MEGABYTES]

paragraphs.html  long paragraphs of prose with inline tags
tables.html      large tables with row and column spans and colours
entities.html    text dense with entity references and links
sjis.html        double-byte Shift_JIS text with its declaration
"""
import random
import sys
from pathlib import Path

WORDS = ("the reader scans a window of bytes and writes tokens for every run of text it "
         "finds between tags while the host draws them on a page with fonts colours and "
         "lists of items that follow each other").split()
INLINE = [("b", ""), ("i", ""), ("u", ""), ("tt", ""), ("em", ""), ("strong", ""),
          ("font", ' color="#336699"'), ("font", " size=+1"), ("span", ' style="color:red"'),
          ("a", ' href="page.html#part"')]
COLOURS = ["red", "navy", "#f0f0f0", "#336699", "silver", "teal", "#ffffcc"]
ENTITIES = ["&amp;", "&lt;", "&gt;", "&quot;", "&eacute;", "&nbsp;", "&copy;", "&#233;",
            "&#x41;", "&uuml;", "&szlig;", "&mdash;"]


def sentence(rng, words=12):
    return " ".join(rng.choice(WORDS) for _ in range(words))


def paragraphs(rng, size):
    out = ["<html><head><title>Paragraphs</title></head><body>\n"]
    n = 0
    while n < size:
        parts = []
        for _ in range(rng.randint(4, 12)):
            text = sentence(rng, rng.randint(6, 20))
            if rng.random() < 0.4:
                tag, attrs = rng.choice(INLINE)
                words = text.split(" ")
                k = rng.randint(1, len(words) - 1)
                text = " ".join(words[:k]) + f" <{tag}{attrs}>" + " ".join(words[k:]) + f"</{tag}>"
            parts.append(text + ".")
        p = "<p>" + "\n".join(parts) + "</p>\n"
        out.append(p)
        n += len(p)
    out.append("</body></html>\n")
    return "".join(out)


def tables(rng, size):
    out = ["<html><body>\n"]
    n = 0
    while n < size:
        cols = rng.randint(3, 9)
        t = [f'<table border=1 width="{rng.randint(50, 100)}%" bgcolor="{rng.choice(COLOURS)}">']
        t.append("<caption>" + sentence(rng, 5) + "</caption>")
        for r in range(rng.randint(5, 40)):
            t.append(f'<tr bgcolor="{rng.choice(COLOURS)}">' if rng.random() < 0.3 else "<tr>")
            c = 0
            while c < cols:
                span = rng.randint(1, 3) if rng.random() < 0.15 else 1
                span = min(span, cols - c)
                attrs = f" colspan={span}" if span > 1 else ""
                if rng.random() < 0.1:
                    attrs += f" rowspan={rng.randint(2, 3)}"
                if rng.random() < 0.2:
                    attrs += f' bgcolor="{rng.choice(COLOURS)}"'
                if rng.random() < 0.2:
                    attrs += f" width={rng.randint(20, 200)}"
                cell = "th" if r == 0 else "td"
                t.append(f"<{cell}{attrs}>{sentence(rng, rng.randint(1, 6))}</{cell}>")
                c += span
            t.append("</tr>")
        t.append("</table>\n")
        s = "\n".join(t)
        out.append(s)
        n += len(s)
    out.append("</body></html>\n")
    return "".join(out)


def entities(rng, size):
    out = ["<html><body>\n"]
    n = 0
    while n < size:
        bits = []
        for _ in range(rng.randint(10, 30)):
            r = rng.random()
            if r < 0.35:
                bits.append(rng.choice(ENTITIES))
            elif r < 0.5:
                bits.append(f'<a href="http://example.org/{rng.randint(1, 999)}.html">'
                            f"{sentence(rng, 2)}</a>")
            elif r < 0.55:
                bits.append(f'<a name="n{rng.randint(1, 99999)}">{rng.choice(WORDS)}</a>')
            else:
                bits.append(sentence(rng, rng.randint(1, 5)))
        p = "<p>" + " ".join(bits) + "</p>\n"
        out.append(p)
        n += len(p)
    out.append("</body></html>\n")
    return "".join(out)


def sjis(rng, size):
    head = ('<html><head><meta http-equiv="Content-Type" content="text/html; '
            'charset=Shift_JIS"><title>SJIS</title></head><body>\n').encode("ascii")
    out = [head]
    n = len(head)
    kana = [chr(c) for c in range(0x3042, 0x3094)] + [chr(c) for c in range(0x30A2, 0x30F4)]
    kanji = [chr(c) for c in range(0x4E00, 0x4F00)]
    while n < size:
        line = "".join(rng.choice(kana if rng.random() < 0.6 else kanji)
                       for _ in range(rng.randint(20, 60)))
        p = ("<p>" + line + "。" + ("<b>" + line[:8] + "</b>" if rng.random() < 0.3 else "")
             + "</p>\n").encode("shift_jis", errors="ignore")
        out.append(p)
        n += len(p)
    out.append(b"</body></html>\n")
    return b"".join(out)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    outdir = Path(sys.argv[1])
    megabytes = float(sys.argv[2]) if len(sys.argv) > 2 else 20
    size = int(megabytes * 1024 * 1024)
    outdir.mkdir(parents=True, exist_ok=True)
    rng = random.Random(20261224)
    (outdir / "paragraphs.html").write_text(paragraphs(rng, size), encoding="ascii")
    (outdir / "tables.html").write_text(tables(rng, size // 2), encoding="ascii")
    (outdir / "entities.html").write_text(entities(rng, size // 2), encoding="ascii")
    (outdir / "sjis.html").write_bytes(sjis(rng, size // 4))


if __name__ == "__main__":
    main()
