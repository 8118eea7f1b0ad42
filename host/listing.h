// A readable listing of tokens: one line per token, its first word the
// token name without TK_.  Lines are short and stable so that tests can
// compare whole listings and people can grep them.
//
//   TEXT "Hello, \"you\"\x0D"      printable ASCII as is; " and \ escaped; other bytes \xNN
//   PARA left=0 right=0 first=0 align=centre+body
//   TABS 15 step=720               15 stops of kind 0 from 0, evenly spaced
//   TABS 3: 0 720:1 1000           otherwise: each position, with :kind when not 0
//   ATTR +bold  ATTR -italic       (bits without a name in hex: ATTR +0x40)
//   FONT id=1 size=12 face="Arial" (the face when the names are known)
//   PAGE 12240x15840 margins=1440,1308,1440,1440
//   LINK start hotspot=0 colour=0x990000 cursor=0x1 anchor=0 / LINK end / LINK anchor 3
//   COLOR 0x0000FF / COLOR end
//   TABLE 2: 1440 1440 indent=0 border=1 / TABLE end
//   MERGE 2  SHADE 3  SHADE none  BORDER 4  BORDER reset
//   STRUCT list-end / list numbered / item disc / number 5 style=a
//   DIRECTION rtl-on / rtl-off / document-rtl
//   IMAGE "ref" 1440x1440
//   HEADING 1  CHARSET 7  BREAK  TAB  CELL  RULE  PAGEBREAK  DOCSTART
//
// Operand values the reader should never write are shown rather than
// hidden: an unknown value in hex, a constant field that is not what it
// should be appended as name=value.
#pragma once

#include <string>
#include <vector>

#include "host/decoder.h"
#include "host/notify.h"

namespace htmhost {

std::string formatToken(const Token& token, const FaceNames* faces = nullptr);

// formatToken of each token, each line ending in '\n'.
std::string listing(const std::vector<Token>& tokens, const FaceNames* faces = nullptr);

// The text escaped as TEXT shows it, without the quotes.
std::string escapeText(const std::string& bytes);

}  // namespace htmhost
