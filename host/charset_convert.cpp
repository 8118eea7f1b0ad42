#include "host/charset_convert.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace htmhost {

namespace {

struct Encoding {
  uint32_t charset;
  const char* name;  // as glibc's iconv knows it
};

// Every id the reader's table of character-set names gives, with the
// encoding its names stand for.  The double-byte sets are read as the
// supersets that documents labelled with them use in practice.
constexpr Encoding kEncodings[] = {
    {1, "CP932"},         // shift-jis, x-sjis, shift_jis
    {2, "CP936"},         // gb2312, gb_2312-80
    {3, "CP950"},         // big5
    {4, "CP949"},         // ks_c_5601, ksc 5601, ks-c-5601, ks_c_5601-1987
    {5, "CP1250"},        // windows-1250, iso-8859-2
    {6, "CP1251"},        // windows-1251, iso-8859-5
    {7, "CP1252"},        // windows-1252, us-ascii, iso-8859-1
    {8, "CP1253"},        // windows-1253, iso-8859-7
    {9, "CP1254"},        // windows-1254
    {10, "CP1255"},       // windows-1255
    {11, "CP1256"},       // windows-1256
    {12, "CP1257"},       // windows-1257
    {13, "CP1258"},       // windows-1258
    {16, "ISO-8859-3"},   // iso-8859-3
    {17, "ISO-8859-4"},   // iso-8859-4
    {19, "ISO-8859-6"},   // iso-8859-6
    {21, "ISO-8859-8"},   // iso-8859-8
    {22, "ISO-8859-9"},   // iso-8859-9
    {23, "ISO-8859-14"},  // iso-8859-14
    {24, "ISO-8859-15"},  // iso-8859-15
    {35, "CP862"},        // DOS-862
    {53, "UTF-8"},        // utf-8
    {54, "UTF-7"},        // utf-7
    {55, "ISO-2022-JP"},  // iso-2022-jp
    {66, "EUC-JP"},       // euc-jp, x-euc-jp
    {81, "ISO-8859-10"},  // iso-8859-10
    {82, "ISO-8859-13"},  // iso-8859-13
    {94, "GB18030"},      // gb18030
};

// The names the reader recognises, for --charset; each maps to the id the
// reader gives it.
struct Alias {
  const char* name;
  uint32_t charset;
};
constexpr Alias kAliases[] = {
    {"shift-jis", 1},     {"x-sjis", 1},         {"shift_jis", 1},     {"gb2312", 2},
    {"gb_2312-80", 2},    {"big5", 3},           {"ks_c_5601", 4},     {"ksc 5601", 4},
    {"ks-c-5601", 4},     {"ks_c_5601-1987", 4}, {"iso-8859-2", 5},    {"windows-1250", 5},
    {"windows-1251", 6},  {"iso-8859-5", 6},     {"windows-1252", 7},  {"us-ascii", 7},
    {"iso-8859-1", 7},    {"windows-1253", 8},   {"iso-8859-7", 8},    {"windows-1254", 9},
    {"windows-1255", 10}, {"windows-1256", 11},  {"windows-1257", 12}, {"windows-1258", 13},
    {"utf-8", 53},        {"utf-7", 54},         {"iso-2022-jp", 55},  {"euc-jp", 66},
    {"x-euc-jp", 66},     {"dos-862", 35},       {"gb18030", 94},
};

bool equalFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

constexpr uint32_t kCharsetUtf7 = 54;
constexpr uint32_t kCharsetIso2022Jp = 55;

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// True for the sets whose bytes below 0x80 are always ASCII, whatever
// stands before them: all but the two that shift with ASCII bytes.
bool keepsAscii(uint32_t charset) {
  return charset != kCharsetUtf7 && charset != kCharsetIso2022Jp;
}

}  // namespace

size_t asciiPrefix(std::string_view bytes) {
  const char* p = bytes.data();
  const size_t n = bytes.size();
  size_t i = 0;
  constexpr uint64_t kHighBits = 0x8080808080808080ull;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, sizeof word);
    if ((word & kHighBits) != 0) break;
  }
  while (i < n && (static_cast<unsigned char>(p[i]) & 0x80) == 0) ++i;
  return i;
}

const char* encodingName(uint32_t charset) {
  for (const Encoding& e : kEncodings)
    if (e.charset == charset) return e.name;
  return nullptr;
}

std::optional<uint32_t> charsetByName(std::string_view name) {
  for (const Alias& a : kAliases)
    if (equalFolded(a.name, name)) return a.charset;
  for (const Encoding& e : kEncodings)
    if (equalFolded(e.name, name)) return e.charset;
  return std::nullopt;
}

bool isUtf8(std::string_view bytes, size_t* tail) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  size_t i = 0;
  if (tail != nullptr) *tail = 0;
  while (i < n) {
    i += asciiPrefix(bytes.substr(i));
    if (i >= n) break;
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t length;
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    for (size_t k = 1; k < length; ++k) {
      if (i + k >= n) {
        if (tail == nullptr) return false;
        *tail = n - i;
        return true;
      }
      const unsigned char b = p[i + k];
      if (k == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

std::optional<uint32_t> detectDefaultCharset(HostStream* stream) {
  if (stream->seek(stream, 0, 0) == -1) return std::nullopt;
  std::vector<char> block(1 << 16);
  std::string bytes;  // a block, after the sequence the last one ended inside
  bool first = true;
  bool valid = true;
  for (;;) {
    const int32_t got = stream->read(stream, block.data(), static_cast<int32_t>(block.size()));
    if (got <= 0) break;
    bytes.append(block.data(), static_cast<size_t>(got));
    if (first && bytes.starts_with("\xEF\xBB\xBF")) {
      bytes.clear();
      break;
    }
    first = false;
    size_t tail = 0;
    if (!isUtf8(bytes, &tail)) {
      valid = false;
      break;
    }
    bytes.erase(0, bytes.size() - tail);
  }
  if (!bytes.empty()) valid = false;
  if (stream->seek(stream, 0, 0) == -1) return std::nullopt;
  return valid ? kCharsetUtf8 : kCharsetWestern;
}

uint32_t detectDefaultCharset(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return kCharsetUtf8;
  return isUtf8(bytes) ? kCharsetUtf8 : kCharsetWestern;
}

Utf8Converter::Utf8Converter(uint32_t defaultCharset) : default_(defaultCharset) {
  if (encodingName(default_) == nullptr) default_ = kCharsetWestern;
}

Utf8Converter::~Utf8Converter() {
  for (auto& [charset, converter] : converters_)
    if (converter != kNoConverter) iconv_close(converter);
}

void Utf8Converter::setCharset(uint32_t charset) {
  charset_ = charset;
}

iconv_t Utf8Converter::converterFor(uint32_t charset) {
  auto found = converters_.find(charset);
  if (found != converters_.end()) return found->second;
  const char* name = encodingName(charset);
  iconv_t converter = iconv_open("UTF-8", name != nullptr ? name : "CP1252");
  converters_.emplace(charset, converter);
  return converter;
}

bool Utf8Converter::westernFallback(uint32_t charset) const {
  return charset == kCharsetUtf8 && charset_ == kCharsetNone;
}

void Utf8Converter::replaceByte(uint32_t charset, char byte, std::string& out) {
  if (!westernFallback(charset)) {
    out += kReplacement;
    return;
  }
  iconv_t western = converterFor(kCharsetWestern);
  char* in = &byte;
  size_t inLeft = 1;
  char chunk[8];
  char* outPtr = chunk;
  size_t outLeft = sizeof chunk;
  if (western == kNoConverter ||
      iconv(western, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
    out += kReplacement;
    return;
  }
  out.append(chunk, static_cast<size_t>(outPtr - chunk));
}

void Utf8Converter::flush(std::string& out) {
  for (char byte : pending_) replaceByte(pendingCharset_, byte, out);
  pending_.clear();
}

std::string_view Utf8Converter::view(std::string_view run, std::string& scratch) {
  if (passesThrough(run)) return run;
  scratch.clear();
  convert(run, scratch);
  return scratch;
}

bool Utf8Converter::passesThrough(std::string_view run) const {
  if (!pending_.empty()) return false;
  const uint32_t charset = effectiveCharset();
  // ASCII is itself in every set that keeps it.
  if (!keepsAscii(charset)) return false;
  const size_t ascii = asciiPrefix(run);
  if (ascii == run.size()) return true;
  // Whole, well-formed UTF-8 is its own UTF-8 form.
  size_t tail = 0;
  return charset == kCharsetUtf8 && isUtf8(run.substr(ascii), &tail) && tail == 0;
}

void Utf8Converter::convert(std::string_view run, std::string& out) {
  const uint32_t charset = effectiveCharset();
  if (!pending_.empty() && pendingCharset_ != charset) flush(out);
  if (passesThrough(run)) {
    out.append(run);
    return;
  }
  std::string bytes = pending_;
  bytes.append(run);
  pending_.clear();

  iconv_t converter = converterFor(charset);
  if (converter == kNoConverter) {
    // Not a set this C library knows: keep what is ASCII.
    for (char c : bytes)
      out += static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : kReplacement;
    return;
  }
  char* in = bytes.data();
  size_t inLeft = bytes.size();
  char chunk[1024];
  while (inLeft > 0) {
    char* outPtr = chunk;
    size_t outLeft = sizeof chunk;
    const size_t done = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
    const int error = errno;
    out.append(chunk, static_cast<size_t>(outPtr - chunk));
    if (done != static_cast<size_t>(-1)) break;
    if (error == E2BIG) continue;
    if (error == EINVAL) {
      // The run ends inside a character: keep its start for the next run.
      pending_.assign(in, inLeft);
      pendingCharset_ = charset;
      break;
    }
    // EILSEQ: one byte that begins no character here.
    replaceByte(charset, *in, out);
    ++in;
    --inLeft;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
  }
}

}  // namespace htmhost
