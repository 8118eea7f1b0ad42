/*
 * Turns decoded tokens into a text listing with one line per token. formatToken tries formatKnown,
 * which picks a layout by token code and reads operands at fixed or computed offsets; an unknown
 * code or a read past the operands falls back to formatRaw, which dumps the bytes. Fields holding
 * their usual values are left out in several layouts, so an extra field on a line marks something
 * out of the ordinary.
 */
#include "host/listing.h"

#include <htmreader/htmreader.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace htmhost {

namespace {

// digits is a minimum width padded with zeros: 0x1F gives "0x1F" with the default and "0x00001F"
// with 6. Eight hex digits, the prefix and the NUL fit the array.
std::string hex(uint32_t value, int digits = 0) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, static_cast<unsigned>(value));
  return text;
}

std::string num(int32_t value) {
  return std::to_string(value);
}
std::string num(uint32_t value) {
  return std::to_string(value);
}

// A name from a table indexed by value, or the value in hex.
template <size_t N>
std::string named(uint32_t value, const char* const (&names)[N]) {
  // The bound comes from the array's own type, so adding a name to a table extends the range by
  // itself.
  return value < N ? names[value] : hex(value);
}

std::string quoted(const std::string& bytes) {
  return "\"" + escapeText(bytes) + "\"";
}

std::string formatAttr(uint32_t value) {
  static const struct {
    uint32_t bit;
    const char* name;
  } kNames[] = {{HTM_ATTR_BOLD, "bold"},
                {HTM_ATTR_ITALIC, "italic"},
                {HTM_ATTR_UNDERLINE, "underline"},
                {HTM_ATTR_STRIKE, "strike"},
                {HTM_ATTR_SUPERSCRIPT, "superscript"},
                {HTM_ATTR_SUBSCRIPT, "subscript"}};
  std::string line = (value & HTM_ATTR_ON) ? "ATTR +" : "ATTR -";
  uint32_t bit = value & ~static_cast<uint32_t>(HTM_ATTR_ON);
  for (const auto& entry : kNames) {
    // The remaining bits must equal one entry exactly; a combination of attributes matches none
    // and is printed in hex.
    if (entry.bit == bit) return line + entry.name;
  }
  return line + hex(bit);
}

std::string formatPara(const Token& t) {
  static const char* const kAlign[] = {"left", "right", "centre", "justify"};
  // The low two bits choose the alignment name, 0x20 adds "+body", and other bits are shown in
  // hex. So 0x22 reads "centre+body" and 0x45 reads "right+0x44".
  uint8_t align = t.u8(12);
  std::string line = "PARA left=" + num(t.i32(0)) + " right=" + num(t.i32(4)) +
                     " first=" + num(t.i32(8)) + " align=" + kAlign[align & 3];
  if (align & 0x20) line += "+body";
  if (uint8_t rest = align & static_cast<uint8_t>(~0x23u)) line += "+" + hex(rest, 2);
  return line;
}

std::string formatTabs(const Token& t) {
  uint32_t n = t.u32(0);
  if (n == 0) return "TABS 0";
  bool even = n >= 2;
  // Entries are five bytes, a kind byte and a 32-bit position, after the 4-byte count. The second
  // entry's position is therefore at 4 + 5 + 1 = 10, and it is the step if the stops are even.
  int32_t step = n >= 2 ? t.i32(10) : 0;
  for (uint32_t k = 0; k < n && even; ++k) {
    size_t at = 4 + 5 * static_cast<size_t>(k);
    // Evenly spaced means kind 0 throughout and positions starting at 0: stops 0, 720 and 1440
    // become "TABS 3 step=720". The product is taken in 64 bits so that a large count cannot
    // overflow it.
    even = t.u8(at) == 0 && t.i32(at + 1) == static_cast<int64_t>(k) * step;
  }
  if (even) return "TABS " + num(n) + " step=" + num(step);
  std::string line = "TABS " + num(n) + ":";
  for (uint32_t k = 0; k < n; ++k) {
    size_t at = 4 + 5 * static_cast<size_t>(k);
    line += " " + num(t.i32(at + 1));
    // A kind other than 0 follows its position, as in "TABS 1: 300:2". A single stop always takes
    // this longer form.
    if (uint8_t kind = t.u8(at)) line += ":" + num(static_cast<uint32_t>(kind));
  }
  return line;
}

std::string formatFont(const Token& t, const FaceNames* faces) {
  uint32_t id = t.u32(0);
  std::string line = "FONT id=" + num(id) + " size=" + num(t.i32(4));
  if (faces != nullptr) {
    // An id without a registered face still gets its line, just without the face field.
    auto found = faces->find(id);
    if (found != faces->end()) line += " face=" + quoted(found->second);
  }
  return line;
}

std::string formatPage(const Token& t) {
  std::string line = "PAGE " + num(t.u32(1)) + "x" + num(t.u32(5)) + " margins=" + num(t.i32(9)) +
                     "," + num(t.i32(13)) + "," + num(t.i32(17)) + "," + num(t.i32(21));
  // The kind byte is printed when it is not 2, and the two last words when either differs from all
  // ones.
  if (t.u8(0) != 2) line += " kind=" + num(static_cast<uint32_t>(t.u8(0)));
  if (t.u32(25) != 0xFFFFFFFFu || t.u32(29) != 0xFFFFFFFFu) {
    line += " tail=" + hex(t.u32(25)) + "," + hex(t.u32(29));
  }
  return line;
}

std::string formatLink(const Token& t) {
  switch (t.u8(0)) {
    case 0:
      return "LINK end";
    case 1:
      return "LINK start hotspot=" + num(t.u32(1)) + " colour=" + hex(t.u32(5), 6) +
             " cursor=" + hex(t.u32(9)) + " anchor=" + num(t.u32(13));
    case 2:
      return "LINK anchor " + num(t.u32(1));
  }
  // An op byte without a layout of its own is shown as bare hex, and its other operands are not
  // printed.
  return "LINK " + hex(t.u8(0));
}

std::string formatColor(const Token& t) {
  switch (t.u8(0)) {
    case 0:
      return "COLOR " + hex(t.u32(1), 6);
    case 2:
      return "COLOR end";
  }
  return "COLOR " + hex(t.u8(0));
}

std::string formatTable(const Token& t) {
  uint32_t n = t.u32(0);
  if (n == 0) return "TABLE end";
  std::string line = "TABLE " + num(n) + " widths=";
  for (uint32_t k = 0; k < n; ++k)
    line += (k == 0 ? "" : ",") + num(t.i32(4 + 4 * static_cast<size_t>(k)));
  // The fixed fields start behind the widths, so their offsets move with the count: for two
  // columns at is 12, the four paddings lie at 12 to 27, the indent at 28 and the border byte at
  // 32.
  size_t at = 4 + 4 * static_cast<size_t>(n);
  line += " indent=" + num(t.i32(at + 16)) + " border=" + num(static_cast<uint32_t>(t.u8(at + 20)));
  // Padding is listed only when it differs from 30, 60, 30, 60; one different value brings out all
  // four.
  if (t.u32(at) != 30 || t.u32(at + 4) != 60 || t.u32(at + 8) != 30 || t.u32(at + 12) != 60) {
    line += " pad=" + num(t.u32(at)) + "," + num(t.u32(at + 4)) + "," + num(t.u32(at + 8)) + "," +
            num(t.u32(at + 12));
  }
  return line;
}

std::string formatStruct(const Token& t) {
  static const char* const kLists[] = {"numbered", "bulleted", "definition"};
  static const char* const kItems[] = {"disc", "square",      "circle",
                                       "term", "description", "paragraph"};
  static const char* const kStyles[] = {"1", "a", "A", "i", "I", "none"};
  switch (t.u8(0)) {
    case 0:
      return "STRUCT list-end";
    case 1:
      return "STRUCT list " + named(t.u8(1), kLists);
    case 2:
      return "STRUCT item " + named(t.u8(1), kItems);
    case 3: {
      uint32_t number = t.u32(1);
      // All ones stands for an item without a number, so it must not be printed as 4294967295.
      return "STRUCT number " + (number == 0xFFFFFFFFu ? std::string("none") : num(number)) +
             " style=" + named(t.u8(5), kStyles);
    }
  }
  return "STRUCT " + hex(t.u8(0));
}

std::string formatDirection(uint32_t value) {
  // The whole value is compared, not single bits, so any other combination is printed in hex.
  switch (value) {
    case 0x8002:
      return "DIRECTION rtl-on";
    case 0x0002:
      return "DIRECTION rtl-off";
    case 0x8008:
      return "DIRECTION document-rtl";
  }
  return "DIRECTION " + hex(value);
}

std::string formatImage(const Token& t) {
  // The reference, its NUL, then width, height and the constant fields.
  static const uint32_t kConstants[] = {0, 0, 100, 100, 0, 0, 0, 0, 0, 0, 0, 0, 180, 0, 180, 0};
  static const uint8_t kTail[] = {0xFF, 0, 0, 0, 0};
  // The reference has no length field; its size is what the fixed part leaves over. That part is a
  // NUL, two sizes of 4 bytes, 16 words and 5 tail bytes: 1 + 8 + 64 + 5 = 78. With 100 operand
  // bytes the reference takes 22, the width is at 23, the height at 27 and the constants begin at
  // 31. A change to either table must change the 78 too.
  size_t n = t.operands.size() - 78;
  std::string line =
      "IMAGE " + quoted(t.bytes(0, n)) + " " + num(t.u32(n + 1)) + "x" + num(t.u32(n + 5));
  size_t at = n + 9;
  bool usual = true;
  for (uint32_t c : kConstants) {
    usual = usual && t.u32(at) == c;
    at += 4;
  }
  // The offset stops advancing at the first mismatch, which does no harm: the dump below starts
  // again from n + 9.
  for (uint8_t c : kTail) usual = usual && t.u8(at++) == c;
  if (!usual) {
    line += " fields=";
    for (size_t i = n + 9; i < t.operands.size(); ++i) {
      char byte[4];
      std::snprintf(byte, sizeof byte, "%02X", static_cast<unsigned>(t.operands[i]));
      line += byte;
    }
  }
  return line;
}

// "NAME" alone, or "NAME 0xNN" when its single operand byte is not 0.
std::string withZeroByte(const char* name, const Token& t) {
  uint8_t value = t.u8(0);
  return value == 0 ? std::string(name) : std::string(name) + " " + hex(value);
}

// An empty result means that the code has no layout here. Each case returns some text, so
// formatToken can take emptiness as the signal for the raw form.
std::string formatKnown(const Token& t, const FaceNames* faces) {
  switch (t.code) {
    case TK_TEXT:
      return "TEXT " + quoted(t.bytes(4, t.u32(0)));
    case TK_PARA:
      return formatPara(t);
    case TK_TABS:
      return formatTabs(t);
    case TK_TAB:
      return withZeroByte("TAB", t);
    case TK_ATTR:
      return formatAttr(t.u32(0));
    case TK_TABLE:
      return formatTable(t);
    case TK_CELL:
      return "CELL";
    case TK_PAGEBREAK:
      return "PAGEBREAK";
    case TK_BREAK:
      return "BREAK";
    case TK_FONT:
      return formatFont(t, faces);
    case TK_PAGE:
      return formatPage(t);
    case TK_LINK:
      return formatLink(t);
    case TK_DOCSTART:
      return withZeroByte("DOCSTART", t);
    case TK_COLOR:
      return formatColor(t);
    case TK_IMAGE:
      return formatImage(t);
    case TK_MERGE: {
      std::string line = "MERGE cells=" + num(t.u32(0));
      if (t.u8(4) != 0 || t.u8(5) != 0 || t.u8(6) != 0) {
        line += " tail=" + hex(t.u8(4)) + "," + hex(t.u8(5)) + "," + hex(t.u8(6));
      }
      return line;
    }
    case TK_RULE:
      return "RULE";
    case TK_SHADE:
    case TK_BORDER: {
      std::string line = t.code == TK_SHADE ? "SHADE " : "BORDER ";
      uint32_t id = t.u32(1);
      // The special ids differ by code: 0 is "none" for SHADE alone, and all ones is "reset" for
      // BORDER alone. A BORDER with id 0 prints "id=0".
      if (t.code == TK_SHADE && id == 0) {
        line += "none";
      } else if (t.code == TK_BORDER && id == 0xFFFFFFFFu) {
        line += "reset";
      } else {
        line += "id=" + num(id);
      }
      if (t.u8(0) != 1) line += " op=" + num(static_cast<uint32_t>(t.u8(0)));
      return line;
    }
    case TK_HEADING:
      return "HEADING " + num(t.u32(0));
    case TK_STRUCT:
      return formatStruct(t);
    case TK_CHARSET:
      return "CHARSET " + num(t.u32(0));
    case TK_DIRECTION:
      return formatDirection(t.u32(0));
  }
  return {};
}

// Walks the operands by their actual number and reads no fields, so it works for a token of any
// length, including none.
std::string formatRaw(const Token& t) {
  const char* name = tokenName(t.code);
  std::string line = name != nullptr ? name : "UNKNOWN " + hex(t.code, 2);
  line += " raw=";
  for (uint8_t b : t.operands) {
    char byte[4];
    std::snprintf(byte, sizeof byte, "%02X", static_cast<unsigned>(b));
    line += byte;
  }
  return line;
}

}  // namespace

std::string escapeText(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  // The bytes must be read as unsigned: a signed char of 0x80 or above would be negative, and its
  // escape would come out with eight digits instead of two.
  for (unsigned char c : bytes) {
    // The backslash is escaped as well as the quote, so text that happens to contain the
    // characters of an escape cannot be mistaken for one.
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(c));
      out += escape;
    }
  }
  return out;
}

std::string formatToken(const Token& token, const FaceNames* faces) {
  // A token made by hand can be shorter than its code needs; show its bytes
  // then rather than reading past them.
  try {
    // The line is built in full before it is returned, so when a read throws, the partial text is
    // dropped and the raw form stands alone.
    std::string line = formatKnown(token, faces);
    if (!line.empty()) return line;
  } catch (const std::out_of_range&) {
  }
  return formatRaw(token);
}

std::string listing(const std::vector<Token>& tokens, const FaceNames* faces) {
  std::string out;
  for (const Token& token : tokens) {
    // Text, references and face names pass through escapeText, which turns a newline into \x0A, so
    // a token cannot spread over several lines.
    out += formatToken(token, faces);
    out += '\n';
  }
  return out;
}

}  // namespace htmhost
