"""htmreader: the streaming HTML reader from Python.

Each function takes a document as a path (str or os.PathLike) or as its
bytes (bytes, bytearray or memoryview), and the reader's options:

flags    the reader's option bits (TEXT_ONLY, STRUCTURE, IMAGE_REFS,
         KEEP_LINKS, or'ed), 0 to 0xFFFFFFFF
buffer   the host buffer size in bytes, 1 to 2**28 (htmread's --buffer)
charset  the character set of text the document declares none for, by a
         name htmread's --charset takes; None: detected as htmread does

    >>> import htmreader
    >>> print(htmreader.to_text(b"<h1>Hello</h1><p>world"), end="")
    Hello
    world

to_text, to_json, to_rtf and to_listing give what ``htmread -t
text|json|rtf|tokens`` writes,
summary() the summary record as a dict, links() the hotspots with their
URLs, and tokens() the reader's tokens one by one, as Token objects whose
attributes are the fields of their ``-t json`` objects.

Errors: TypeError for a document of another type, FileNotFoundError,
IsADirectoryError or another OSError for a path that cannot be read,
ValueError for an option out of range, DocumentError (a ValueError) for
data that is no HTML document, ReaderError (a RuntimeError) when the
reader's output fails one of the host's checks.  The reader runs with the
interpreter's lock released, so threads convert documents side by side.
"""

import errno as _errno
import json as _json
import os as _os
import stat as _stat

from . import _htmreader

__all__ = [
    "TEXT_ONLY", "STRUCTURE", "IMAGE_REFS", "KEEP_LINKS", "BUFFER_MAX",
    "Token", "DocumentError", "ReaderError",
    "tokens", "to_text", "to_json", "to_rtf", "to_listing", "summary", "links",
]

# The reader's option bits.
TEXT_ONLY = 0x01
STRUCTURE = 0x02
IMAGE_REFS = 0x10
KEEP_LINKS = 0x40

BUFFER_DEFAULT = 4096
BUFFER_MAX = 1 << 28

DocumentError = _htmreader.DocumentError
ReaderError = _htmreader.ReaderError

_CODES = _htmreader.token_codes()


class Token:
    """One token of the reader's output.

    ``name`` is its name as in the listing ("TEXT", "FONT", ...), ``code``
    its TK_ code, and its operands are attributes named as in the token's
    ``-t json`` object (``token.text``, ``token.level``, ``token.face``...);
    ``fields`` holds them as a dict.
    """

    __slots__ = ("name", "code", "fields")

    def __init__(self, name, fields):
        self.name = name
        self.code = _CODES.get(name)
        self.fields = fields

    def __getattr__(self, key):
        try:
            return object.__getattribute__(self, "fields")[key]
        except (KeyError, AttributeError):
            raise AttributeError(
                f"{type(self).__name__} {getattr(self, 'name', '?')} has no field {key!r}"
            ) from None

    def __getitem__(self, key):
        return self.fields[key]

    def __eq__(self, other):
        if not isinstance(other, Token):
            return NotImplemented
        return self.name == other.name and self.fields == other.fields

    def __repr__(self):
        fields = ", ".join(f"{k}={v!r}" for k, v in self.fields.items())
        return f"Token({self.name}{', ' if fields else ''}{fields})"


def _source(document):
    """The native Source of a path or of bytes; raises what the path's stat does."""
    if isinstance(document, (bytes, bytearray, memoryview)):
        return _htmreader.Source(bytes(document), False)
    if isinstance(document, (str, _os.PathLike)):
        path = _os.fspath(document)
        if not path:
            raise ValueError("empty path")
        status = _os.stat(path)  # FileNotFoundError, PermissionError ...
        if _stat.S_ISDIR(status.st_mode):
            raise IsADirectoryError(_errno.EISDIR, _os.strerror(_errno.EISDIR), path)
        return _htmreader.Source(_os.fsencode(path), True)
    raise TypeError(
        "a document is a path (str or os.PathLike) or bytes, not " + type(document).__name__
    )


def _int(name, value):
    # bool is an int, but no flag set or buffer size.
    if not isinstance(value, int) or isinstance(value, bool):
        raise TypeError(f"{name} must be an int, not {type(value).__name__}")
    # The native side takes 64 bits and says what is out of range.
    return max(min(value, 2**63 - 1), -(2**63))


def _charset(value):
    if value is not None and not isinstance(value, str):
        raise TypeError(f"charset must be a str or None, not {type(value).__name__}")
    return value


def _convert(document, form, flags, buffer, charset, link_urls=False):
    data = _htmreader.convert(
        _source(document), form, _int("flags", flags), _int("buffer", buffer),
        _charset(charset), bool(link_urls),
    )
    # Exactly the bytes htmread writes; surrogateescape keeps any that are
    # not UTF-8 through a round trip with .encode("utf-8", "surrogateescape").
    return data.decode("utf-8", "surrogateescape")


def to_text(document, flags=0, buffer=BUFFER_DEFAULT, charset=None, link_urls=False):
    """The document as UTF-8 plain text, as ``htmread -t text`` writes it;
    with link_urls, each link's address in <> after its text (--link-urls)."""
    return _convert(document, "text", flags, buffer, charset, link_urls)


def to_json(document, flags=0, buffer=BUFFER_DEFAULT, charset=None):
    """JSON Lines, one object per token and per host event, as ``htmread -t json``."""
    return _convert(document, "json", flags, buffer, charset)


def to_rtf(document, flags=0, buffer=BUFFER_DEFAULT, charset=None):
    """An RTF document, as ``htmread -t rtf`` writes it."""
    return _convert(document, "rtf", flags, buffer, charset)


def to_listing(document, flags=0, buffer=BUFFER_DEFAULT, charset=None):
    """The token listing, as ``htmread -t tokens`` writes it."""
    return _convert(document, "tokens", flags, buffer, charset)


def summary(document, flags=0, buffer=BUFFER_DEFAULT):
    """The summary record, as ``htmread -t json --summary`` gives it: a dict
    with the fields that are set ("title", "author", ...), "custom" (a dict
    of the custom properties) and "charset" (the host's id of the set)."""
    text = _htmreader.summary(_source(document), _int("flags", flags), _int("buffer", buffer))
    return _json.loads(text)["summary"]


def links(document, flags=0, buffer=BUFFER_DEFAULT):
    """The hotspots, as ``htmread -t json --links`` lists them: one dict each
    with "hotspot" (its number), "anchor", "active" and "url"."""
    text = _htmreader.links(_source(document), _int("flags", flags), _int("buffer", buffer))
    return [_json.loads(line) for line in text.splitlines()]


def tokens(document, flags=0, buffer=BUFFER_DEFAULT, charset=None):
    """The reader's tokens, one Token at a time, read fill by fill: the
    document's output is never held whole."""
    reader = _htmreader.TokenReader(
        _source(document), _int("flags", flags), _int("buffer", buffer), _charset(charset)
    )
    return _tokens(reader)


def _tokens(reader):
    while True:
        lines = reader.next()
        if lines is None:
            return
        for line in lines.splitlines():
            fields = _json.loads(line)
            name = fields.pop("token", None)
            if name is not None:
                yield Token(name, fields)
