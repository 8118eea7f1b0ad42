"""Fixtures of the binding's tests: the built htmread to compare with, and
the documents, the repository's examples and a few generated here.

The ctest that runs these sets HTMREAD (the built htmread), HTM_EXAMPLES
(the examples folder) and HTM_FIXTURES (tests/tools), and puts the built
package on PYTHONPATH.
"""

import os
import pathlib
import subprocess

import pytest

HTMREAD = os.environ["HTMREAD"]
EXAMPLES = pathlib.Path(os.environ["HTM_EXAMPLES"])
FIXTURES = pathlib.Path(os.environ["HTM_FIXTURES"])


def run_htmread(*args, check=True):
    """htmread's standard output, as bytes."""
    done = subprocess.run(
        [HTMREAD, "--no-progress", *map(str, args)], capture_output=True, check=False
    )
    if check and done.returncode != 0:
        raise AssertionError(f"htmread {args} failed ({done.returncode}): {done.stderr!r}")
    return done.stdout


def generated_documents(folder):
    """Documents the examples lack: empty, text in Shift_JIS and in
    windows-1252 with no declared set, and one long enough for many fills."""
    folder.mkdir(parents=True, exist_ok=True)
    docs = {
        "empty.html": b"",
        "shift_jis.html": "<p>\u65e5\u672c\u8a9e\u306e\u6587\u7ae0\u3067\u3059\u3002"
        .encode("shift_jis"),
        "windows-1252.html": b"<p>caf\xe9 cr\xe8me \x93quoted\x94</p>",
    }
    rows = "".join(
        f"<tr><td>row {i}<td><b>bold {i}</b> &amp; <a href='p{i}.html'>link {i}</a>"
        for i in range(400)
    )
    paragraphs = "".join(f"<p>Paragraph {i} <i>with</i> words &eacute;.\n" for i in range(2000))
    docs["long.html"] = (
        f"<title>Long</title><h1>Long</h1><table border=1>{rows}</table>{paragraphs}".encode()
    )
    paths = {}
    for name, data in docs.items():
        path = folder / name
        path.write_bytes(data)
        paths[name] = path
    return paths


@pytest.fixture(scope="session")
def documents(tmp_path_factory):
    """Every document of the tests by name: the examples, tests/tools'
    links.html and the generated ones."""
    paths = {p.name: p for p in sorted(EXAMPLES.glob("*.html"))}
    paths["links.html"] = FIXTURES / "links.html"
    paths.update(generated_documents(tmp_path_factory.mktemp("generated")))
    return paths
