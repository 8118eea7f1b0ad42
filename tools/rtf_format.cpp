// htmread -t rtf: an RTF document that word processors open.
//
// The font table holds the faces the host registered and the colour table
// the colours the document uses, both known before the first fill from a
// pass over the document (document_scan.h).  Text goes out as it comes,
// with non-ASCII characters as \u escapes.  A table row is written once its
// last cell has come, because the row's definition (cell widths, merges,
// borders, shading) must stand before its cells: a row is the most this
// form holds.  Links become HYPERLINK fields, named anchors bookmarks and
// images INCLUDEPICTURE fields that refer to the image.
#include <htmreader/htmreader.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "formats.h"
#include "host/charset_convert.h"

namespace htmread {

namespace {

// Appends UTF-8 text as RTF: ASCII as it is, with \, { and } escaped, and
// every other character as \uN\'3f (N a signed 16-bit value, then a '?'
// for readers without Unicode, as a hex escape so that a space after it
// stays text; characters past U+FFFF as two surrogates).
void appendRtfText(std::string_view utf8, std::string& out) {
  auto unicode = [&out](uint32_t c) {
    out += "\\u" + std::to_string(static_cast<int16_t>(static_cast<uint16_t>(c))) + "\\'3f";
  };
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      if (c == '\\' || c == '{' || c == '}') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c == '\t') {
        out += "\\tab ";
      } else if (c == '\n') {
        out += "\\line ";
      } else if (c >= 0x20) {
        out += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    if (i + length > utf8.size()) break;
    uint32_t code = c & (length == 2 ? 0x1Fu : length == 3 ? 0x0Fu : 0x07u);
    for (size_t k = 1; k < length; ++k)
      code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    i += length;
    if (code > 0xFFFF) {
      code -= 0x10000;
      unicode(0xD800 + (code >> 10));
      unicode(0xDC00 + (code & 0x3FF));
    } else {
      unicode(code);
    }
  }
}

std::string quotedField(const std::string& utf8) {
  std::string text;
  for (char c : utf8) {
    if (c == '"' || c == '\\') text += '\\';
    text += c;
  }
  std::string out;
  appendRtfText(text, out);
  return "\"" + out + "\"";
}

struct Side {
  uint32_t colour = 0;
  uint32_t kind = 0;  // 0 none, 1 a line, 2 drawn in the background colour
};

class RtfWriter final : public FormatWriter {
 public:
  RtfWriter(std::ostream& out, const WriterSettings& settings)
      : out_(out), converter_(settings.defaultCharset) {
    std::string head = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    const htmhost::FaceNames none;
    const htmhost::FaceNames& faces = settings.scan != nullptr ? settings.scan->faces : none;
    if (faces.find(0) == faces.end()) head += "{\\f0\\froman Times New Roman;}";
    for (const auto& [id, face] : faces) {
      head += "{\\f" + std::to_string(id) + "\\fnil ";
      std::string name;
      htmhost::Utf8Converter faceText(htmhost::kCharsetWestern);
      faceText.convert(face, name);
      appendRtfText(name, head);
      head += ";}";
    }
    head += "}\n{\\colortbl;";
    if (settings.scan != nullptr) {
      for (uint32_t colour : settings.scan->colours) {
        colourIndex_[colour] = static_cast<uint32_t>(colourIndex_.size() + 1);
        head += "\\red" + std::to_string(colour & 0xFF) + "\\green" +
                std::to_string((colour >> 8) & 0xFF) + "\\blue" +
                std::to_string((colour >> 16) & 0xFF) + ";";
      }
    }
    head += "}\n";
    out_.write(head.data(), static_cast<std::streamsize>(head.size()));
  }

  void fill(htmhost::Session& session, const htmhost::Session::Fill& fill,
            const htmhost::FaceNames&) override {
    for (const htmhost::Token& token : fill.tokens) take(session, token);
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

  void event(const htmhost::Event& e) override {
    if (e.event == HTM_EVENT_SHADING && e.record.size() >= 12) {
      uint32_t colour;
      std::memcpy(&colour, e.record.data() + 8, 4);
      remember(shadings_, static_cast<uint32_t>(e.result), colour & 0x00FFFFFFu);
    } else if (e.event == HTM_EVENT_BORDER && e.record.size() >= 32) {
      std::array<Side, 4> sides;
      for (size_t k = 0; k < 4; ++k) {
        std::memcpy(&sides[k].colour, e.record.data() + 8 * k, 4);
        std::memcpy(&sides[k].kind, e.record.data() + 8 * k + 4, 4);
      }
      remember(borders_, static_cast<uint32_t>(e.result), sides);
    }
  }

  void finish() override {
    std::string tail;
    converter_.flush(tail);
    appendRtfText(tail, here());
    closeLink();
    if (table_) endTable();
    text_ += "\\par\n}\n";
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

 private:
  struct Cell {
    std::string content;
    uint32_t merge = 0;   // the next cells this one takes in
    bool merged = false;  // taken in by a cell to its left
    uint32_t border = 0;
    uint32_t shade = 0;
  };
  struct Table {
    std::vector<int32_t> widths;
    int32_t indent = 0;
    bool border = false;
    std::vector<Cell> row;  // the cells of the row so far, the open one last
    uint32_t mergePending = 0;
    uint32_t depth = 1;  // TABLE tokens open, with any the reader nests
  };

  // The host numbers shadings and borders as they are registered, one or
  // more per table, row and cell tag, and the tokens refer to recent ones.
  // Only the latest kKeptRecords are kept, so that the records do not grow
  // with the document; a cell whose record is gone takes the table's border
  // flag and no shading.
  static constexpr uint32_t kKeptRecords = 4096;
  template <typename Map, typename Value>
  static void remember(Map& records, uint32_t id, const Value& value) {
    records[id] = value;
    while (!records.empty() && records.begin()->first + kKeptRecords < id)
      records.erase(records.begin());
  }

  // Where text goes now: the open cell, or the output.
  std::string& here() { return table_ ? table_->row.back().content : text_; }
  std::string paragraphStart() const { return table_ ? "\\pard\\intbl" : "\\pard"; }

  void closeLink() {
    if (linkOpen_) here() += "}}}";
    linkOpen_ = false;
  }

  uint32_t colourNumber(uint32_t colour) const {
    auto found = colourIndex_.find(colour & 0x00FFFFFFu);
    return found == colourIndex_.end() ? 0 : found->second;
  }

  void openCell() {
    Cell cell;
    cell.border = border_;
    cell.shade = shade_;
    if (table_->mergePending > 0) {
      cell.merged = true;
      --table_->mergePending;
    }
    table_->row.push_back(std::move(cell));
    table_->row.back().content = paragraphStart() + paragraph_ + " ";
  }

  void writeRow() {
    Table& t = *table_;
    std::string row = "\\trowd\\trgaph60\\trleft" + std::to_string(t.indent);
    // Columns the reader leaves to the host (no width, or a share the
    // measure could not fix) split the text width that the others leave.
    int32_t fixed = 0;
    size_t open = 0;
    for (int32_t w : t.widths) {
      if (w > 0) {
        fixed += w;
      } else {
        ++open;
      }
    }
    const int32_t share =
        open == 0
            ? 0
            : std::max<int32_t>(360, (textWidth_ - t.indent - fixed) / static_cast<int32_t>(open));
    int32_t right = t.indent;
    uint32_t spanShade = 0;  // a merged cell takes the shading of the cell it joins
    for (size_t k = 0; k < t.row.size(); ++k) {
      Cell& cell = t.row[k];
      if (cell.merge > 0) spanShade = cell.shade;
      if (cell.merged && cell.shade == 0) cell.shade = spanShade;
      if (cell.merge > 0) row += "\\clmgf";
      if (cell.merged) row += "\\clmrg";
      auto found = borders_.find(cell.border);
      static const char* const kSides[] = {"\\clbrdrl", "\\clbrdrt", "\\clbrdrr", "\\clbrdrb"};
      for (size_t s = 0; s < 4; ++s) {
        const bool line = found != borders_.end() ? found->second[s].kind == 1 : t.border;
        if (line) row += std::string(kSides[s]) + "\\brdrs\\brdrw10";
      }
      auto shading = shadings_.find(cell.shade);
      if (cell.shade != 0 && shading != shadings_.end())
        if (uint32_t n = colourNumber(shading->second)) row += "\\clcbpat" + std::to_string(n);
      right += k < t.widths.size() && t.widths[k] > 0 ? t.widths[k] : share;
      row += "\\cellx" + std::to_string(right);
    }
    row += "\n";
    for (const Cell& cell : t.row) row += cell.content + "\\cell\n";
    row += "\\row\n";
    text_ += row;
    t.row.clear();
  }

  void endTable() {
    closeLink();
    // The end of the table ends its last cell; a short row is filled up.
    while (table_->row.size() < table_->widths.size()) openCell();
    writeRow();
    table_.reset();
    text_ += "\\pard" + paragraph_ + "\n";
  }

  void take(htmhost::Session& session, const htmhost::Token& t) {
    switch (t.code) {
      case TK_TEXT: {
        std::string utf8;
        converter_.convert(
            std::string_view(reinterpret_cast<const char*>(t.operands.data()) + 4, t.u32(0)), utf8);
        if (!sawText_ && utf8.starts_with("\xEF\xBB\xBF")) utf8.erase(0, 3);
        if (!utf8.empty()) sawText_ = true;
        appendRtfText(utf8, here());
        lineHasText_ = lineHasText_ || !utf8.empty();
        break;
      }
      case TK_CHARSET:
        converter_.setCharset(t.u32(0));
        break;
      case TK_PAGE:
        textWidth_ = static_cast<int32_t>(t.u32(1)) - t.i32(9) - t.i32(17);
        here() += "\\paperw" + std::to_string(t.u32(1)) + "\\paperh" + std::to_string(t.u32(5)) +
                  "\\margl" + std::to_string(t.i32(9)) + "\\margt" + std::to_string(t.i32(13)) +
                  "\\margr" + std::to_string(t.i32(17)) + "\\margb" + std::to_string(t.i32(21)) +
                  "\n";
        break;
      case TK_PARA: {
        static const char* const kAlign[] = {"\\ql", "\\qr", "\\qc", "\\qj"};
        paragraph_ = "\\li" + std::to_string(t.i32(0)) + "\\ri" + std::to_string(t.i32(4)) +
                     "\\fi" + std::to_string(t.i32(8)) + kAlign[t.u8(12) & 3];
        here() += paragraphStart() + paragraph_ + " ";
        break;
      }
      case TK_BREAK:
        here() += "\\par\n";
        lineHasText_ = false;
        break;
      case TK_TAB:
        here() += "\\tab ";
        break;
      case TK_PAGEBREAK:
        here() += "\\page\n";
        break;
      case TK_RULE:
        here() += "{" + paragraphStart() + "\\brdrb\\brdrs\\brdrw10\\brsp20\\par}\n";
        break;
      case TK_ATTR: {
        const bool on = (t.u32(0) & HTM_ATTR_ON) != 0;
        switch (t.u32(0) & ~static_cast<uint32_t>(HTM_ATTR_ON)) {
          case HTM_ATTR_BOLD:
            here() += on ? "\\b " : "\\b0 ";
            break;
          case HTM_ATTR_ITALIC:
            here() += on ? "\\i " : "\\i0 ";
            break;
          case HTM_ATTR_UNDERLINE:
            here() += on ? "\\ul " : "\\ulnone ";
            break;
          case HTM_ATTR_STRIKE:
            here() += on ? "\\strike " : "\\strike0 ";
            break;
          case HTM_ATTR_SUPERSCRIPT:
            here() += on ? "\\super " : "\\nosupersub\\super0 ";
            break;
          case HTM_ATTR_SUBSCRIPT:
            here() += on ? "\\sub " : "\\nosupersub\\sub0 ";
            break;
        }
        break;
      }
      case TK_FONT:
        here() += "\\f" + std::to_string(t.u32(0)) + "\\fs" + std::to_string(t.i32(4) * 2) + " ";
        break;
      case TK_COLOR:
        if (t.u8(0) == 0) here() += "\\cf" + std::to_string(colourNumber(t.u32(1))) + " ";
        if (t.u8(0) == 2) here() += "\\cf0 ";
        break;
      case TK_LINK:
        if (t.u8(0) == 1) {
          closeLink();
          std::string target;
          if (const uint32_t anchor = t.u32(13)) {
            target = "\\\\l \"a" + std::to_string(anchor) + "\"";
          } else {
            const auto answer = session.url(static_cast<int32_t>(t.u32(1)));
            std::string address;
            htmhost::Utf8Converter plain(converter_.effectiveCharset());
            plain.convert(answer.text, address);
            target = quotedField(address);
          }
          here() += "{\\field{\\*\\fldinst{HYPERLINK " + target + "}}{\\fldrslt{";
          linkOpen_ = true;
        } else if (t.u8(0) == 0) {
          closeLink();
        } else if (t.u8(0) == 2) {
          const std::string name = "a" + std::to_string(t.u32(1));
          here() += "{\\*\\bkmkstart " + name + "}{\\*\\bkmkend " + name + "}";
        }
        break;
      case TK_IMAGE: {
        const size_t n = t.operands.size() - 78;
        std::string reference;
        htmhost::Utf8Converter plain(converter_.effectiveCharset());
        plain.convert(t.bytes(0, n), reference);
        here() += "{\\field{\\*\\fldinst{INCLUDEPICTURE " + quotedField(reference) +
                  " \\\\d}}{\\fldrslt{}}}";
        break;
      }
      case TK_TABLE:
        if (t.u32(0) > 0) {
          if (table_) {
            ++table_->depth;
            break;
          }
          closeLink();
          // Text not yet ended by a break would become part of the first cell.
          if (lineHasText_) text_ += "\\par\n";
          lineHasText_ = false;
          table_.emplace();
          const uint32_t n = t.u32(0);
          for (uint32_t k = 0; k < n; ++k)
            table_->widths.push_back(t.i32(4 + 4 * static_cast<size_t>(k)));
          const size_t at = 4 + 4 * static_cast<size_t>(n);
          table_->indent = t.i32(at + 16);
          table_->border = t.u8(at + 20) != 0;
          openCell();
        } else if (table_) {
          if (--table_->depth == 0) endTable();
        }
        break;
      case TK_CELL:
        if (table_) {
          closeLink();
          cellDone();
        }
        break;
      case TK_MERGE:
        if (table_) {
          table_->row.back().merge = t.u32(0);
          table_->mergePending = t.u32(0);
        }
        break;
      case TK_BORDER:
        border_ = t.u32(1) == 0xFFFFFFFFu ? 0 : t.u32(1);
        if (table_) table_->row.back().border = border_;
        break;
      case TK_SHADE:
        shade_ = t.u32(1);
        if (table_ && shade_ != 0) table_->row.back().shade = shade_;
        break;
      default:
        break;
    }
  }

  // The open cell is complete: the row is written when it was the last.
  void cellDone() {
    if (table_->row.size() >= table_->widths.size()) writeRow();
    openCell();
  }

  std::ostream& out_;
  htmhost::Utf8Converter converter_;
  std::map<uint32_t, uint32_t> colourIndex_;
  std::map<uint32_t, uint32_t> shadings_;  // host shading id -> colour
  std::map<uint32_t, std::array<Side, 4>> borders_;
  std::string text_;
  std::string paragraph_;  // the paragraph format in force, as RTF controls
  std::optional<Table> table_;
  uint32_t border_ = 0;
  uint32_t shade_ = 0;
  int32_t textWidth_ = 9360;  // twips between the margins
  bool linkOpen_ = false;
  bool sawText_ = false;
  bool lineHasText_ = false;  // text since the last paragraph end
};

}  // namespace

std::unique_ptr<FormatWriter> makeRtfWriter(std::ostream& out, const WriterSettings& settings) {
  return std::make_unique<RtfWriter>(out, settings);
}

}  // namespace htmread
