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
    for (const htmhost::Token& token : fill.tokens) take(session, token);
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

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
  void put(std::string_view text) {
    for (char c : text) {
      if (c == ' ') {
        ++spaces_;
        continue;
      }
      if (c == '\n' || c == '\t') {
        spaces_ = 0;
        if (c == '\n' && !sawText_) continue;
      } else {
        text_.append(spaces_, ' ');
        spaces_ = 0;
        sawText_ = true;
      }
      text_ += c;
      atLineStart_ = c == '\n';
    }
  }
  void endLine() {
    if (!atLineStart_ && sawText_) put("\n");
  }
  bool inTable() const { return !tables_.empty(); }

  void take(htmhost::Session& session, const htmhost::Token& t) {
    if (t.code == TK_TEXT || t.code == TK_TAB || t.code == TK_CELL || t.code == TK_TABLE)
      afterRule_ = false;
    switch (t.code) {
      case TK_TEXT: {
        std::string utf8;
        converter_.convert(
            std::string_view(reinterpret_cast<const char*>(t.operands.data()) + 4, t.u32(0)), utf8);
        if (!sawText_ && utf8.starts_with("\xEF\xBB\xBF")) utf8.erase(0, 3);
        // A soft space where a space is already pending adds nothing.
        if (utf8 == " " && (spaces_ > 0 || atLineStart_)) break;
        put(utf8);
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
