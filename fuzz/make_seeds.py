#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpus into DIR: every HTML file of
examples/ and tests/, the adversarial documents of the tests
(tests/support/adversaries.h) and runs of the markup fragments of the
robustness test, each behind a few different six-byte headers (fuzz/drive.h
says what the header bytes mean).

    python3 fuzz/make_seeds.py DIR
"""
import glob
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# flags, sizes, charsets, host answers, allocation failure, queries
HEADERS = [
    bytes([0x00, 0x05, 0x00, 0x01, 0x00, 0x00]),  # interactive, 4096 bytes a call
    bytes([0x11, 0x08, 0x06, 0x00, 0x00, 0x09]),  # conversion, 1 byte a call, Shift-JIS
    bytes([0x02, 0x0C, 0x00, 0x14, 0x00, 0x51]),  # structure, random to 300, seeks fail, window
    bytes([0x40 | 0x10, 0x0D, 0x00, 0x68, 0x03, 0x00]),  # short reads, early end, 3rd alloc fails
]


def c_strings(text):
    """The C string literals of a source text, escapes undone."""
    out = []
    for m in re.finditer(r'"((?:[^"\\\n]|\\.)*)"', text):
        out.append(bytes(m.group(1), "latin-1").decode("unicode_escape").encode("latin-1"))
    return out


def documents():
    docs = []
    for path in sorted(glob.glob(os.path.join(ROOT, "examples", "*.html")) +
                       glob.glob(os.path.join(ROOT, "tests", "**", "*.html"), recursive=True)):
        with open(path, "rb") as f:
            docs.append((os.path.basename(path), f.read()))
    with open(os.path.join(ROOT, "tests", "support", "adversaries.h"), encoding="latin-1") as f:
        for line in f:
            m = re.match(r'\s*\{("[^"]*"(?:,\s*"(?:[^"\\]|\\.)*")+)\},', line)
            if not m:
                continue
            parts = c_strings(m.group(1))
            name, prefix, unit = parts[0], parts[1], parts[2]
            suffix = parts[3] if len(parts) > 3 else b""
            n = 200 // max(1, len(unit)) + 2
            docs.append(("adv_" + name.decode(), prefix + unit * n + suffix * n))
    with open(os.path.join(ROOT, "tests", "reader", "robustness_test.cpp"), encoding="latin-1") as f:
        text = f.read()
    block = text[text.index("kFragments[] = {"):text.index("};", text.index("kFragments[] = {"))]
    fragments = c_strings(block)
    for i in range(0, len(fragments), 12):
        docs.append(("fragments_%d" % i, b"".join(fragments[i:i + 12])))
    return docs


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    count = 0
    for name, doc in documents():
        for k, header in enumerate(HEADERS):
            with open(os.path.join(out, "%s.%d" % (name, k)), "wb") as f:
                f.write(header + doc)
            count += 1
    print("%d seeds in %s" % (count, out))


if __name__ == "__main__":
    main()
