// htmread -t json: JSON Lines, one object per token and per host event.
//
// A token's object has "token" (its name, as in the listing) and fields
// named for its operands; text is given as UTF-8, read in the character set
// in force.  A host event's object has "event" and what the host was told
// and answered.  The events of a fill come before that fill's tokens (the
// reader sends them while it makes the fill).
#include <htmreader/htmreader.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "formats.h"
#include "host/charset_convert.h"

namespace htmread {

namespace {

using json = nlohmann::ordered_json;

// The lowest byte is red and the top byte is ignored: 0x00FF8000 gives "#0080FF". The buffer holds
// exactly '#', six digits and the terminator.
std::string colour(uint32_t bgr) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", bgr & 0xFF, (bgr >> 8) & 0xFF,
                (bgr >> 16) & 0xFF);
  return text;
}

// Expects HTM_ATTR_ON already cleared from `bit`. Gives null for a value that is not exactly one
// of these attributes, and the caller then writes the number instead.
const char* attributeName(uint32_t bit) {
  switch (bit) {
    case HTM_ATTR_BOLD:
      return "bold";
    case HTM_ATTR_ITALIC:
      return "italic";
    case HTM_ATTR_UNDERLINE:
      return "underline";
    case HTM_ATTR_STRIKE:
      return "strike";
    case HTM_ATTR_SUPERSCRIPT:
      return "superscript";
    case HTM_ATTR_SUBSCRIPT:
      return "subscript";
  }
  return nullptr;
}

// Tokens and events both become lines in lines_, in the order they arrive, and reach the stream at
// the end of a fill or in finish(). An event that comes while a fill is being made is thus written
// ahead of that fill's tokens. The converter lasts as long as the writer, so a character set
// chosen by one token holds for the tokens after it, in later fills too.
class JsonWriter final : public FormatWriter {
 public:
  JsonWriter(std::ostream& out, const WriterSettings& settings)
      : out_(out), converter_(settings.defaultCharset) {}

  void fill(htmhost::Session&, const htmhost::Session::Fill& fill,
            const htmhost::FaceNames& faces) override {
    for (const htmhost::Token& token : fill.tokens) line(tokenObject(token, faces));
    flushLines();
  }

  void event(const htmhost::Event& e) override {
    json object;
    switch (e.event) {
      case HTM_EVENT_FONT:
        // The host's answer is one more than the id: 1 is written as id 0, while 0 or less is
        // written as null.
        object = {{"event", "font"},
                  {"face", e.text},
                  {"pitchAndFamily", e.pitchAndFamily},
                  {"id", e.result > 0 ? json(e.result - 1) : json(nullptr)}};
        break;
      case HTM_EVENT_INTERACTIVE:
        object = {{"event", "interactive"}};
        break;
      case HTM_EVENT_JUMP:
        object = {{"event", "jump"}, {"anchor", static_cast<uint64_t>(e.value) - 1}};
        break;
      case HTM_EVENT_BACKGROUND_IMAGE:
        object = {{"event", "backgroundImage"}, {"path", utf8(e.text)}};
        break;
      case HTM_EVENT_BACKGROUND:
        object = {{"event", "background"}, {"colour", colour(static_cast<uint32_t>(e.value))}};
        break;
      case HTM_EVENT_IMAGE:
        object = {{"event", "image"}, {"path", utf8(e.text)}, {"usable", e.result != 0}};
        break;
      case HTM_EVENT_SHADING:
        object = {{"event", "shading"}, {"id", e.result}};
        break;
      case HTM_EVENT_BORDER:
        object = {{"event", "border"}, {"id", e.result}};
        break;
      default:
        // An event without a case here still gets its line, with its number in place of a name.
        object = {{"event", e.event}, {"result", e.result}};
        break;
    }
    line(object);
  }

  void finish() override { flushLines(); }

 private:
  // Converts one complete string, such as a path, in the character set in force. It uses a
  // converter of its own and flushes it, so that nothing converter_ keeps between text tokens is
  // mixed into the string or disturbed by it.
  std::string utf8(std::string_view bytes) {
    std::string text;
    htmhost::Utf8Converter once(converter_.effectiveCharset());
    once.convert(bytes, text);
    once.flush(text);
    return text;
  }

  void line(const json& object) {
    // An indent of -1 keeps the object on one line, as JSON Lines needs. The replace handler puts
    // U+FFFD where bytes are not valid UTF-8; the library's default would throw.
    lines_ += object.dump(-1, ' ', false, json::error_handler_t::replace);
    lines_ += '\n';
  }
  void flushLines() {
    out_.write(lines_.data(), static_cast<std::streamsize>(lines_.size()));
    lines_.clear();
  }

  // Builds the object by reading operands at fixed byte offsets; ordered_json keeps the fields in
  // the order they are added. TK_TEXT and TK_CHARSET use or change converter_, so each token must
  // pass through here once and in document order.
  json tokenObject(const htmhost::Token& t, const htmhost::FaceNames& faces) {
    const char* name = htmhost::tokenName(t.code);
    json o = {{"token", name != nullptr ? name : "UNKNOWN"}};
    switch (t.code) {
      case TK_TEXT: {
        std::string text;
        // The operands are a 32-bit byte count followed by the text itself, which therefore starts
        // at byte 4.
        converter_.convert(
            std::string_view(reinterpret_cast<const char*>(t.operands.data()) + 4, t.u32(0)), text);
        o["text"] = text;
        break;
      }
      case TK_PARA: {
        static const char* const kAlign[] = {"left", "right", "centre", "justify"};
        // The low two bits choose the alignment and bit 0x20 is a separate flag: 0x22 gives
        // "centre" with body true. The mask also keeps the index inside kAlign.
        const uint8_t align = t.u8(12);
        o["left"] = t.i32(0);
        o["right"] = t.i32(4);
        o["firstLine"] = t.i32(8);
        o["align"] = kAlign[align & 3];
        o["body"] = (align & 0x20) != 0;
        break;
      }
      case TK_TABS: {
        json stops = json::array();
        for (uint32_t k = 0; k < t.u32(0); ++k) {
          // Each stop takes five bytes after the 32-bit count, a kind byte and then a 32-bit
          // position. Stop 2 has its kind at byte 14 and its position at byte 15.
          const size_t at = 4 + 5 * static_cast<size_t>(k);
          stops.push_back({{"kind", t.u8(at)}, {"position", t.i32(at + 1)}});
        }
        o["stops"] = stops;
        break;
      }
      case TK_ATTR: {
        // One operand carries both the attribute and its on/off state, so the flag is taken out
        // before the name is looked up.
        const uint32_t bit = t.u32(0) & ~static_cast<uint32_t>(HTM_ATTR_ON);
        const char* attribute = attributeName(bit);
        o["attribute"] = attribute != nullptr ? json(attribute) : json(bit);
        o["on"] = (t.u32(0) & HTM_ATTR_ON) != 0;
        break;
      }
      case TK_TABLE: {
        const uint32_t n = t.u32(0);
        // A table token with no columns closes a table and has no further operands to read.
        if (n == 0) {
          o["end"] = true;
          break;
        }
        json widths = json::array();
        for (uint32_t k = 0; k < n; ++k) widths.push_back(t.i32(4 + 4 * static_cast<size_t>(k)));
        // The fixed fields follow the widths, so their place depends on the column count. With 3
        // columns `at` is 16: the paddings are at 16 to 31, the indent at 32 and the border at 36.
        const size_t at = 4 + 4 * static_cast<size_t>(n);
        o["columns"] = n;
        o["widths"] = widths;
        o["padding"] = {t.u32(at), t.u32(at + 4), t.u32(at + 8), t.u32(at + 12)};
        o["indent"] = t.i32(at + 16);
        o["border"] = t.u8(at + 20);
        break;
      }
      case TK_FONT: {
        o["id"] = t.u32(0);
        o["size"] = t.i32(4);
        auto found = faces.find(t.u32(0));
        // The face is left out when the host has no name for this id.
        if (found != faces.end()) o["face"] = utf8(found->second);
        break;
      }
      case TK_PAGE:
        o["width"] = t.u32(1);
        o["height"] = t.u32(5);
        o["margins"] = {
            {"left", t.i32(9)}, {"top", t.i32(13)}, {"right", t.i32(17)}, {"bottom", t.i32(21)}};
        break;
      case TK_LINK:
        // The first byte tells which form the token has, and with it which operands may be read:
        // the start form runs to byte 16, the anchor form to byte 4.
        switch (t.u8(0)) {
          case 0:
            o["op"] = "end";
            break;
          case 1:
            o["op"] = "start";
            o["hotspot"] = t.u32(1);
            o["colour"] = colour(t.u32(5));
            o["cursor"] = t.u32(9);
            o["anchor"] = t.u32(13);
            break;
          case 2:
            o["op"] = "anchor";
            o["anchor"] = t.u32(1);
            break;
          default:
            o["op"] = t.u8(0);
        }
        break;
      case TK_COLOR:
        // Only form 0 carries a colour; form 2 ends one, and another value is written as a number.
        if (t.u8(0) == 0) {
          o["colour"] = colour(t.u32(1));
        } else if (t.u8(0) == 2) {
          o["end"] = true;
        } else {
          o["op"] = t.u8(0);
        }
        break;
      case TK_IMAGE: {
        // The reference has no count of its own: it is what stands before the last 78 bytes, so
        // the operands must be at least that long. With 90 bytes n is 12, the width is at 13 and
        // the height at 17.
        const size_t n = t.operands.size() - 78;
        o["reference"] = utf8(t.bytes(0, n));
        o["width"] = t.u32(n + 1);
        o["height"] = t.u32(n + 5);
        break;
      }
      case TK_MERGE:
        o["cells"] = t.u32(0);
        break;
      case TK_SHADE:
        o["shading"] = t.u32(1);
        break;
      case TK_BORDER:
        // All bits set is not a border id but a return to no particular border.
        if (t.u32(1) == 0xFFFFFFFFu) {
          o["reset"] = true;
        } else {
          o["border"] = t.u32(1);
        }
        break;
      case TK_HEADING:
        o["level"] = t.u32(0);
        break;
      case TK_STRUCT: {
        static const char* const kLists[] = {"numbered", "bulleted", "definition"};
        static const char* const kItems[] = {"disc", "square",      "circle",
                                             "term", "description", "paragraph"};
        static const char* const kStyles[] = {"1", "a", "A", "i", "I", "none"};
        switch (t.u8(0)) {
          case 0:
            o["op"] = "listEnd";
            break;
          case 1:
            o["op"] = "list";
            // Values past the end of a name table are written as numbers, here and for items and
            // styles below: 1 gives "bulleted", 7 gives 7.
            o["kind"] = t.u8(1) < 3 ? json(kLists[t.u8(1)]) : json(t.u8(1));
            break;
          case 2:
            o["op"] = "item";
            o["item"] = t.u8(1) < 6 ? json(kItems[t.u8(1)]) : json(t.u8(1));
            break;
          case 3:
            o["op"] = "number";
            // All bits set means that the item has no number, written as null.
            o["number"] = t.u32(1) == 0xFFFFFFFFu ? json(nullptr) : json(t.u32(1));
            o["style"] = t.u8(5) < 6 ? json(kStyles[t.u8(5)]) : json(t.u8(5));
            break;
          default:
            o["op"] = t.u8(0);
        }
        break;
      }
      case TK_CHARSET: {
        const uint32_t id = t.u32(0);
        // The converter must change before the encoding is asked for, since "encoding" names what
        // it now uses, while "charset" is the id as the token gave it. Text from here on is read
        // in the new set.
        converter_.setCharset(id);
        o["charset"] = id;
        const char* encoding = htmhost::encodingName(converter_.effectiveCharset());
        o["encoding"] = encoding != nullptr ? json(encoding) : json(nullptr);
        break;
      }
      case TK_DIRECTION:
        switch (t.u32(0)) {
          case 0x8002:
            o["direction"] = "rtlOn";
            break;
          case 0x0002:
            o["direction"] = "rtlOff";
            break;
          case 0x8008:
            o["direction"] = "documentRtl";
            break;
          default:
            o["direction"] = t.u32(0);
        }
        break;
      default:
        // Other tokens are written with their name alone.
        break;
    }
    return o;
  }

  std::ostream& out_;
  htmhost::Utf8Converter converter_;
  // Finished lines not yet written to out_.
  std::string lines_;
};

}  // namespace

// The writer keeps a reference to `out`, which must outlive it; the settings are read only during
// construction.
std::unique_ptr<FormatWriter> makeJsonWriter(std::ostream& out, const WriterSettings& settings) {
  return std::make_unique<JsonWriter>(out, settings);
}

}  // namespace htmread
