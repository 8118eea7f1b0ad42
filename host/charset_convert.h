// Converting the reader's text runs to UTF-8.
//
// Text runs carry bytes in the character set in force: the one the last
// TK_CHARSET named, or the host's default while that is 0.  The ids are the
// host's own numbering, the one the reader's table of character-set names
// (src/props/charset_names.cpp) maps names to; encodingName() gives the
// C library's iconv name for each of them.
#pragma once

#include <htmreader/htmreader.h>
#include <iconv.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace htmhost {

// Host character-set ids that name no table of their own.
constexpr uint32_t kCharsetNone = 0;     // nothing declared: the host's default
constexpr uint32_t kCharsetWestern = 7;  // windows-1252
constexpr uint32_t kCharsetUtf8 = 53;

// The iconv name of a host character-set id, or null for an id the host
// does not know.
const char* encodingName(uint32_t charset);

// The id of a character-set name: the reader's names ("shift_jis",
// "iso-8859-2") and the iconv names of the table ("CP932", "UTF-8"),
// compared without regard to case.
std::optional<uint32_t> charsetByName(std::string_view name);

// The default a host picks for a document that declares nothing, from its
// bytes: UTF-8 after a UTF-8 byte-order mark or when all of it is valid
// UTF-8, else windows-1252.  Reads the stream from its start to its end and
// leaves it at its start again; nullopt when it cannot seek back.
std::optional<uint32_t> detectDefaultCharset(HostStream* stream);
// The same for a whole input in memory.
uint32_t detectDefaultCharset(std::string_view bytes);

// True when `bytes` is well-formed UTF-8 (no overlongs, surrogates or
// values above U+10FFFF).  `tail` gets the count of bytes at the end that
// begin a sequence the bytes end inside of.
bool isUtf8(std::string_view bytes, size_t* tail = nullptr);

// The count of bytes at the start of `bytes` below 0x80.
size_t asciiPrefix(std::string_view bytes);

// Converts runs to UTF-8, run by run.  A character split between two runs
// of the same set is joined; a byte that is not a character of its set
// becomes U+FFFD.  Each set's converter is opened once and kept.
//
// The reader writes the bytes it makes itself (entities, list bullets) in
// windows-1252, and marks them so only in a document that declares another
// set.  So while nothing is declared and the default is UTF-8, a byte that
// is not part of a UTF-8 character is read as windows-1252.
class Utf8Converter {
 public:
  explicit Utf8Converter(uint32_t defaultCharset = kCharsetWestern);
  ~Utf8Converter();
  Utf8Converter(const Utf8Converter&) = delete;
  Utf8Converter& operator=(const Utf8Converter&) = delete;

  // The set a TK_CHARSET names from now on (0: the default again).
  void setCharset(uint32_t charset);
  uint32_t charset() const { return charset_; }
  // The set runs are read in now: the one in force, or the default.
  uint32_t effectiveCharset() const { return charset_ == kCharsetNone ? default_ : charset_; }

  // Appends the UTF-8 form of a run in the set in force to `out`.
  void convert(std::string_view bytes, std::string& out);
  // The UTF-8 form of a run: the run itself where it is its own UTF-8 form
  // (ASCII in a set that keeps ASCII, or whole UTF-8 in UTF-8), which
  // copies nothing; else its conversion, in `scratch`.
  std::string_view view(std::string_view bytes, std::string& scratch);
  // Ends a character left open by the last run (as U+FFFD).
  void flush(std::string& out);

 private:
  bool passesThrough(std::string_view run) const;
  iconv_t converterFor(uint32_t charset);
  bool westernFallback(uint32_t charset) const;
  void replaceByte(uint32_t charset, char byte, std::string& out);

  uint32_t default_;
  uint32_t charset_ = kCharsetNone;
  std::map<uint32_t, iconv_t> converters_;
  std::string pending_;  // the start of a character the last run ended inside
  uint32_t pendingCharset_ = kCharsetNone;
};

}  // namespace htmhost
