// htmread -t text: the document as UTF-8 plain text.
//
// Breaks end lines, tabs stay tabs, headings and rules stand on lines of
// their own.  A table's cells are separated by tabs and its rows by line
// ends; the reader enters every position of the grid, also those a span
// covers, so a row has as many cells as the table has columns and spans
// keep their columns.  Breaks inside a cell become spaces so that a row
// stays one line.  In structure mode the reader writes no list labels, and
// neither does this form.
#include <htmreader/htmreader.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "formats.h"
#include "host/charset_convert.h"

namespace htmread {

namespace {

class TextWriter final : public FormatWriter {
 public:
  TextWriter(std::ostream& out, const WriterSettings& settings)
      : out_(out), settings_(settings), converter_(settings.defaultCharset) {}

  void fill(htmhost::Session& session, const htmhost::Session::Fill& fill,
            const htmhost::FaceNames&) override {
    htmhost::forEachToken(fill.bytes, [&](const htmhost::TokenView& t) { take(session, t); });
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

  bool readsInPlace() const override { return true; }

  void finish() override {
    converter_.flush(text_);
    endLine();
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

 private:
  struct Table {
    uint32_t columns;
    uint32_t column = 0;
  };

  // Spaces at the end of a line or before a tab are dropped, and line ends before the
  // first text: they are where runs and breaks meet, not the document's.
  //
  // Words, and the single spaces between them, go out as one piece: a space
  // with a word on either side is never dropped.
  void put(std::string_view text) {
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
      const char c = text[i];
      if (c == ' ') {
        ++spaces_;
        ++i;
        continue;
      }
      if (c == '\n' || c == '\t') {
        spaces_ = 0;
        ++i;
        if (c == '\n' && !sawText_) continue;
        text_ += c;
        atLineStart_ = c == '\n';
        continue;
      }
      size_t end = i + 1;
      for (;;) {
        end = nextStop(text, end);
        if (end == n) break;
        const char stop = text[end];
        if (stop == ' ' && end + 1 < n && !breaksWords(text[end + 1])) {
          end += 2;
        } else if (breaksWords(stop)) {
          break;
        } else {
          ++end;  // another control character: part of the word
        }
      }
      if (spaces_ > 0) text_.append(spaces_, ' ');
      spaces_ = 0;
      sawText_ = true;
      text_.append(text.data() + i, end - i);
      atLineStart_ = false;
      i = end;
    }
  }
  static bool breaksWords(char c) { return c == ' ' || c == '\n' || c == '\t'; }
  // The offset of the first byte from `from` on where a word may end: a
  // space or a control character, but for a space before a byte that is
  // neither; the size when there is none.  Eight bytes at a time where
  // words are little-endian, with exact byte tests (no carry crosses a
  // byte).
  static size_t nextStop(std::string_view text, size_t from) {
    const char* p = text.data();
    const size_t n = text.size();
    size_t i = from;
    if constexpr (std::endian::native == std::endian::little) {
      constexpr uint64_t kLow = 0x7F7F7F7F7F7F7F7Full;
      constexpr uint64_t kHigh = 0x8080808080808080ull;
      constexpr uint64_t kSpaces = 0x2020202020202020ull;
      for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        // The high bit of each byte below 0x21.
        const uint64_t blank = ~(((word & kLow) + 0x5F5F5F5F5F5F5F5Full) | word) & kHigh;
        if (blank == 0) continue;
        const uint64_t x = word ^ kSpaces;
        const uint64_t space = ~(((x & kLow) + kLow) | x) & kHigh;
        // Spaces before a byte of this word that is not blank.
        const uint64_t joining = space & ~(blank >> 8) & (kHigh >> 8);
        const uint64_t stops = blank & ~joining;
        if (stops != 0) return i + static_cast<size_t>(std::countr_zero(stops) / 8);
      }
    }
    for (; i < n; ++i) {
      const auto c = static_cast<unsigned char>(p[i]);
      if (c > ' ') continue;
      if (c == ' ' && i + 1 < n && static_cast<unsigned char>(p[i + 1]) > ' ') continue;
      return i;
    }
    return n;
  }
  void endLine() {
    if (!atLineStart_ && sawText_) put("\n");
  }
  bool inTable() const { return !tables_.empty(); }

  void take(htmhost::Session& session, const htmhost::TokenView& t) {
    if (t.code == TK_TEXT || t.code == TK_TAB || t.code == TK_CELL || t.code == TK_TABLE)
      afterRule_ = false;
    switch (t.code) {
      case TK_TEXT: {
        std::string_view text = converter_.view(
            std::string_view(reinterpret_cast<const char*>(t.operands.data()) + 4, t.u32(0)), run_);
        if (!sawText_ && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
        // A soft space where a space is already pending adds nothing.
        if (text == " " && (spaces_ > 0 || atLineStart_)) break;
        put(text);
        break;
      }
      case TK_CHARSET:
        converter_.setCharset(t.u32(0));
        break;
      case TK_BREAK:
        if (afterRule_) {
          afterRule_ = false;  // the break that ends the rule's line
          break;
        }
        put(inTable() ? " " : "\n");
        break;
      case TK_TAB:
        put("\t");
        break;
      case TK_PAGEBREAK:
        if (!inTable()) {
          endLine();
          put("\f\n");
        }
        break;
      case TK_HEADING:
        if (!inTable()) endLine();
        break;
      case TK_RULE:
        if (!inTable()) {
          endLine();
          put("----------------------------------------\n");
          afterRule_ = true;
          return;
        }
        break;
      case TK_TABLE:
        if (t.u32(0) > 0) {
          endLine();
          tables_.push_back(Table{t.u32(0)});
        } else if (inTable()) {
          tables_.pop_back();
          endLine();
        }
        break;
      case TK_CELL:
        if (inTable()) {
          Table& table = tables_.back();
          if (++table.column >= table.columns) {
            table.column = 0;
            put("\n");
          } else {
            put("\t");
          }
        }
        break;
      case TK_LINK:
        if (t.u8(0) == 1) {
          linkHotspot_ = static_cast<int32_t>(t.u32(1));
          linkAnchor_ = t.u32(13);
        } else if (t.u8(0) == 0 && linkHotspot_ >= 0) {
          if (settings_.linkAddresses && linkAnchor_ == 0) {
            const auto answer = session.url(linkHotspot_);
            if (!answer.text.empty()) {
              std::string address;
              htmhost::Utf8Converter plain(converter_.effectiveCharset());
              plain.convert(answer.text, address);
              put(" <" + address + ">");
            }
          }
          linkHotspot_ = -1;
        }
        break;
      default:
        break;
    }
  }

  std::ostream& out_;
  const WriterSettings& settings_;
  htmhost::Utf8Converter converter_;
  std::string text_;
  std::string run_;  // the UTF-8 form of the run at hand, where it is converted
  bool atLineStart_ = true;
  bool sawText_ = false;    // something other than spaces and line ends
  size_t spaces_ = 0;       // spaces held back until the line goes on
  bool afterRule_ = false;  // a rule's line is ended; the reader's break after it is not kept
  std::vector<Table> tables_;
  int32_t linkHotspot_ = -1;
  uint32_t linkAnchor_ = 0;
};

}  // namespace

std::unique_ptr<FormatWriter> makeTextWriter(std::ostream& out, const WriterSettings& settings) {
  return std::make_unique<TextWriter>(out, settings);
}

}  // namespace htmread
