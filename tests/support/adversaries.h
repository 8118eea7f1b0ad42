// Documents built to defeat look-ahead: a construct whose end never comes
// (or comes only at the very end), repeated.  The linear-time, progress and
// stream-fault tests all read them.
#pragma once

#include <cstddef>
#include <iterator>
#include <ostream>
#include <string>

namespace htmtest {

struct Adversary {
  const char* name;
  const char* prefix;       // once, before the copies
  const char* unit;         // repeated
  const char* suffix = "";  // once per copy, after all of them
};

inline const Adversary kAdversaries[] = {
    {"comment_never_closed", "", "<!--x--"},
    {"comment_with_spaces", "", "<!-- a "},
    {"script_never_closed", "", "<script>x "},
    {"style_never_closed", "", "<style>x "},
    {"caption_never_closed", "", "<caption>x "},
    {"caption_in_open_table", "<table><tr><td>", "<caption>x "},
    {"caption_in_closed_table", "<table><tr><td>", "<caption>x </table><table><tr><td>"},
    {"table_never_closed", "", "<table><tr><td>x "},
    {"table_tag_repeated", "", "<table>x "},
    {"title_never_closed", "", "<title>x "},
    {"title_value_quoted", "", "<meta name=author content=\"x "},
    {"meta_unquoted", "", "<meta name=author content=x "},
    {"meta_in_head", "<head>", "<meta name=a content=\"b\">"},
    {"anchor_href_open_quote", "", "<a href=\"x "},
    {"anchor_name_open_quote", "", "<a name=\"x "},
    {"image_alt_open_quote", "", "<img alt=\"x "},
    {"image_src_open_quote", "", "<img src=\"x "},
    {"area_alt_open_quote", "", "<area alt=\"x "},
    {"font_face_open_quote", "", "<font face=\"x "},
    {"paragraph_align_open_quote", "", "<p align=\"x "},
    {"span_style_open_quote", "", "<span style=\"x "},
    {"body_open_quote", "", "<body bgcolor=\"x "},
    {"tag_without_end", "", "<b x "},
    {"xml_declaration_open", "", "<?xml encoding=\"x "},
    {"cell_open_quote", "<table><tr>", "<td bgcolor=\"x "},
    {"nested_tables", "", "<table><tr><td>x ", "</table>"},
    {"nested_tables_with_captions", "", "<table><caption>c<tr><td>x ", "</caption></table>"},
    {"nested_anchors", "", "<a href=\"#n\">x ", "</a>"},
    {"hidden_text", "<span style=display:none>", "hidden words "},
};

// Failure messages name the case.
inline void PrintTo(const Adversary& a, std::ostream* os) {
  *os << a.name;
}

// The prefix, then copies of the unit until the document holds `bytes`
// bytes with one suffix for each copy after them.
inline std::string copies(const Adversary& a, size_t bytes) {
  std::string doc = a.prefix;
  const std::string unit = a.unit;
  const std::string suffix = a.suffix;
  size_t n = 0;
  for (; doc.size() + n * suffix.size() < bytes; ++n) doc += unit;
  for (size_t i = 0; i < n; ++i) doc += suffix;
  return doc;
}

}  // namespace htmtest
