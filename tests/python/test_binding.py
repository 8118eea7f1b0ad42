"""The Python binding against htmread: the same bytes for every form and
option, the tokens as -t json gives them, the summary and links reports,
the errors it raises, and the interpreter's lock released while it reads."""

import concurrent.futures
import json
import os
import random
import subprocess
import sys
import textwrap

import pytest

import htmreader
from conftest import EXAMPLES, run_htmread

DOCUMENTS = sorted(p.name for p in EXAMPLES.glob("*.html")) + [
    "links.html", "empty.html", "shift_jis.html", "windows-1252.html", "long.html",
]

# (id, form, keyword arguments of the binding, htmread's options)
OPTION_SETS = [
    ("defaults", {}, []),
    ("text-only", {"flags": htmreader.TEXT_ONLY}, ["--text-only"]),
    ("structure-image-refs", {"flags": htmreader.STRUCTURE | htmreader.IMAGE_REFS},
     ["--structure", "--image-refs"]),
    ("buffer-1", {"buffer": 1}, ["--buffer=1"]),
    ("buffer-7-keep-links", {"buffer": 7, "flags": htmreader.IMAGE_REFS | htmreader.KEEP_LINKS},
     ["--buffer=7", "--flags=0x50"]),
    ("charset-shift_jis", {"charset": "shift_jis"}, ["--charset", "shift_jis"]),
]
FORMS = {"text": htmreader.to_text, "json": htmreader.to_json, "rtf": htmreader.to_rtf,
         "tokens": htmreader.to_listing}


def as_htmread_bytes(text):
    return text.encode("utf-8", "surrogateescape")


@pytest.mark.parametrize("form", FORMS)
@pytest.mark.parametrize("option_id,kwargs,args", OPTION_SETS, ids=[o[0] for o in OPTION_SETS])
@pytest.mark.parametrize("name", DOCUMENTS)
def test_forms_are_htmreads_bytes_from_a_path_and_from_bytes(
    documents, name, option_id, kwargs, args, form
):
    path = documents[name]
    expected = run_htmread("-t", form, *args, path)
    assert as_htmread_bytes(FORMS[form](path, **kwargs)) == expected
    assert as_htmread_bytes(FORMS[form](path.read_bytes(), **kwargs)) == expected


@pytest.mark.parametrize("name", ["links.html", "sample.html"])
def test_link_urls_follow_the_link_texts_as_with_htmread(documents, name):
    path = documents[name]
    text = htmreader.to_text(path, link_urls=True)
    assert as_htmread_bytes(text) == run_htmread("-t", "text", "--link-urls", path)
    if name == "links.html":
        assert "<http://other.test/>" in text


def test_text_is_decoded_from_the_set_the_document_has(documents):
    assert "caf\u00e9 cr\u00e8me \u201cquoted\u201d" in htmreader.to_text(
        documents["windows-1252.html"])
    japanese = "\u65e5\u672c\u8a9e\u306e\u6587\u7ae0\u3067\u3059\u3002"
    assert japanese in htmreader.to_text(documents["shift_jis.html"], charset="shift_jis")
    assert japanese not in htmreader.to_text(documents["shift_jis.html"])


def json_tokens(text):
    """The token objects of -t json output, without their "token" key."""
    out = []
    for line in text.splitlines():
        fields = json.loads(line)
        name = fields.pop("token", None)
        if name is not None:
            out.append((name, fields))
    return out


@pytest.mark.parametrize("buffer", [1, 300, 4096])
@pytest.mark.parametrize("name", DOCUMENTS)
def test_tokens_are_the_json_forms_tokens(documents, name, buffer):
    path = documents[name]
    got = [(t.name, t.fields) for t in htmreader.tokens(path, buffer=buffer)]
    assert got == json_tokens(htmreader.to_json(path, buffer=buffer))
    from_bytes = [(t.name, t.fields) for t in htmreader.tokens(path.read_bytes(), buffer=buffer)]
    assert from_bytes == got


def test_token_fields_are_attributes():
    found = list(htmreader.tokens(b"<h2>Opening hours</h2><p><i>Call</i> us"))
    assert [t.name for t in found[:4]] == ["FONT", "PAGE", "BREAK", "DOCSTART"]
    heading = next(t for t in found if t.name == "HEADING")
    assert heading.level == 2 and heading["level"] == 2 and heading.code == 0x19
    texts = [t.text for t in found if t.name == "TEXT"]
    assert "Opening hours" in texts
    call = next(i for i, t in enumerate(found) if t.name == "TEXT" and t.text == "Call")
    assert (found[call - 1].name, found[call - 1].attribute, found[call - 1].on) == (
        "ATTR", "italic", True)
    assert (found[call + 1].attribute, found[call + 1].on) == ("italic", False)
    assert found[0].face == "Times New Roman" and found[0].code == 0x0F
    with pytest.raises(AttributeError, match="HEADING has no field 'text'"):
        heading.text  # noqa: B018


def test_tokens_stop_early_and_again_after_the_end(documents):
    stream = htmreader.tokens(documents["long.html"], buffer=64)
    assert next(stream).name == "FONT"
    stream.close()  # the rest of the document is never read; the context is freed
    short = htmreader.tokens(b"<p>x")
    assert len(list(short)) > 0
    assert list(short) == []


def test_summary_is_htmreads_summary_object(documents):
    path = documents["head.html"]
    summary = htmreader.summary(path)
    last = run_htmread("-t", "json", "--summary", path).decode().splitlines()[-1]
    assert summary == json.loads(last)["summary"]
    assert summary["title"] == "Document properties"
    assert summary["author"] == "A. Writer"
    assert summary["custom"] == {"reviewed-by": "someone else"}
    assert htmreader.summary(path.read_bytes()) == summary


def test_summary_of_a_document_without_head():
    summary = htmreader.summary(b"<p>only text")
    assert "title" not in summary and summary["custom"] == {}


def test_links_are_htmreads_hotspots(documents):
    path = documents["links.html"]
    links = htmreader.links(path)
    lines = run_htmread("-t", "json", "--links", path).decode().splitlines()
    assert links == [json.loads(l) for l in lines if l.startswith('{"hotspot"')]
    assert [l["hotspot"] for l in links] == list(range(len(links)))
    urls = {l["url"] for l in links}
    assert {"/about.html", "next.html", "http://other.test/"} <= urls
    assert htmreader.links(path, flags=htmreader.TEXT_ONLY) == []


def every_function():
    return {
        "to_text": htmreader.to_text,
        "to_json": htmreader.to_json,
        "to_rtf": htmreader.to_rtf,
        "to_listing": htmreader.to_listing,
        "summary": htmreader.summary,
        "links": htmreader.links,
        "tokens": htmreader.tokens,  # raises before the first token is asked for
    }


BAD_CALLS = [
    # (id, document, keyword arguments, exception, words of the message)
    ("missing-file", "no/such/file.html", {}, FileNotFoundError, "no/such/file.html"),
    ("a-folder", str(EXAMPLES), {}, IsADirectoryError, str(EXAMPLES)),
    ("an-int", 42, {}, TypeError, "not int"),
    ("none", None, {}, TypeError, "not NoneType"),
    ("a-list", ["a.html"], {}, TypeError, "not list"),
    ("empty-path", "", {}, ValueError, "empty path"),
    ("binary-data", b"\x89PNG\r\n\x1a\n\x00\x00", {}, htmreader.DocumentError, "binary data"),
    ("buffer-0", b"<p>x", {"buffer": 0}, ValueError, "buffer must be from 1 to 268435456"),
    ("buffer-too-big", b"<p>x", {"buffer": htmreader.BUFFER_MAX + 1}, ValueError,
     "buffer must be"),
    ("buffer-huge", b"<p>x", {"buffer": 1 << 70}, ValueError, "buffer must be"),
    ("buffer-str", b"<p>x", {"buffer": "4096"}, TypeError, "buffer must be an int"),
    ("buffer-bool", b"<p>x", {"buffer": True}, TypeError, "buffer must be an int"),
    ("flags-negative", b"<p>x", {"flags": -1}, ValueError, "flags must be from 0"),
    ("flags-too-big", b"<p>x", {"flags": 1 << 32}, ValueError, "flags must be from 0"),
    ("flags-float", b"<p>x", {"flags": 1.0}, TypeError, "flags must be an int"),
]


@pytest.mark.parametrize("function", every_function())
@pytest.mark.parametrize("case_id,document,kwargs,error,words", BAD_CALLS,
                         ids=[c[0] for c in BAD_CALLS])
def test_bad_calls_raise_clear_errors(function, case_id, document, kwargs, error, words):
    with pytest.raises(error) as raised:
        every_function()[function](document, **kwargs)
    assert words in str(raised.value)


@pytest.mark.parametrize("function", ["to_text", "to_json", "to_rtf", "to_listing", "tokens"])
@pytest.mark.parametrize("charset,error", [("klingon", ValueError), (7, TypeError)],
                         ids=["unknown-name", "not-a-str"])
def test_bad_charset_raises(function, charset, error):
    with pytest.raises(error, match="charset"):
        every_function()[function](b"<p>x", charset=charset)


def test_errors_are_of_the_documented_kinds():
    assert issubclass(htmreader.DocumentError, ValueError)
    assert issubclass(htmreader.ReaderError, RuntimeError)


def test_a_path_may_be_a_pathlike_or_bytes_may_be_a_buffer(documents):
    path = documents["plain.html"]
    expected = htmreader.to_text(str(path))
    assert htmreader.to_text(path) == expected
    data = path.read_bytes()
    assert htmreader.to_text(bytearray(data)) == expected
    assert htmreader.to_text(memoryview(data)) == expected


def test_random_documents_never_crash_the_interpreter():
    """Tag soup with no NUL, in every function and with small buffers: each
    call returns or raises one of the binding's errors."""
    rng = random.Random(16)
    pieces = ["<p>", "<table>", "<tr>", "<td colspan=300>", "</table>", "<a href='x'>", "</a>",
              "<img src=a.png alt=x>", "&amp;", "&#xFFFF;", "<!--", "-->", "<meta name=a",
              "<font face=\"", "<h9>", "<li>", "<ul>", "\x81\x40", "\xff", " ", "\n", "text"]
    for _ in range(60):
        doc = "".join(rng.choice(pieces) for _ in range(rng.randrange(1, 200)))
        data = doc.encode("latin-1")
        buffer = rng.choice([1, 2, 17, 4096])
        for function in every_function().values():
            try:
                result = function(data, buffer=buffer)
                if function is htmreader.tokens:
                    list(result)
            except (htmreader.DocumentError, htmreader.ReaderError):
                pass


def test_threads_convert_side_by_side(documents):
    names = [n for n in DOCUMENTS if n != "empty.html"] * 3
    serial = [htmreader.to_text(documents[n]) for n in names]
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        parallel = list(pool.map(lambda n: htmreader.to_text(documents[n]), names))
        tokens = list(pool.map(lambda n: len(list(htmreader.tokens(documents[n]))), names))
    assert parallel == serial
    assert tokens == [len(list(htmreader.tokens(documents[n]))) for n in names]


# A thread reads a document from a named pipe that the main thread writes
# only after starting it.  While the reader waits for input, the main thread
# must be able to run: if the binding held the interpreter's lock, the two
# would wait for each other for ever (the subprocess's timeout ends that).
LOCK_SCRIPT = textwrap.dedent("""
    import os, sys, threading, htmreader
    fifo, call = sys.argv[1], sys.argv[2]
    result = {}
    def read():
        if call == "tokens":
            result["out"] = [t.text for t in htmreader.tokens(fifo) if t.name == "TEXT"]
        else:
            result["out"] = getattr(htmreader, call)(fifo)
    thread = threading.Thread(target=read)
    thread.start()
    with open(fifo, "wb") as pipe:
        pipe.write(b"<title>Piped</title><p>through the pipe")
    thread.join()
    print(repr(result["out"]))
""")


@pytest.mark.parametrize("call,expected", [
    ("to_text", "'through the pipe\\n'"),
    ("tokens", "['through the pipe']"),
    ("summary", "'title': 'Piped'"),
])
def test_the_lock_is_released_while_the_reader_waits_for_input(tmp_path, call, expected):
    fifo = tmp_path / "pipe"
    os.mkfifo(fifo)
    done = subprocess.run([sys.executable, "-c", LOCK_SCRIPT, str(fifo), call],
                          capture_output=True, text=True, timeout=60, env=os.environ)
    assert done.returncode == 0, done.stderr
    assert expected in done.stdout


def test_the_packages_example_holds():
    import doctest
    result = doctest.testmod(htmreader)
    assert result.attempted > 0 and result.failed == 0
