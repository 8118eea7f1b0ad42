// A paragraph tag outside hidden text and the structure of a list, closing
// or opening without attributes under the alignment already written, only
// ends the line, and the handler does that alone.  Whatever the state,
// paragraphTag must leave what paragraphTagAll, which takes every tag the
// long way, leaves: the same tokens, the same writer, style and list state
// and the same stop.
#include <gtest/gtest.h>
#include <htmreader/htmreader.h>

#include <string>
#include <vector>

#include "core/context.h"
#include "core/writers.h"
#include "format/styles.h"
#include "input/window.h"
#include "scan/blocktags.h"
#include "support/context.h"
#include "support/names.h"

namespace {

struct ParagraphTagCase {
  const char* name;
  const char* window;  // from the byte after the tag's name
};

const ParagraphTagCase kParagraphTagCases[] = {
    {"no attributes", ">x"},
    {"a class", " class=x>x"},
    {"an alignment", " align=center>x"},
    {"a style that hides", " style=\"display:none\">x"},
    {"a blank before the end", " >x"},
    {"the next tag", "<b>x"},
    {"the end of the input", ""},
};

// The state a paragraph tag meets.
struct Before {
  uint32_t flags;     // HTM_OPT_STRUCTURE or 0
  int32_t listDepth;  // -1: no list
  bool hidden;        // inside a paragraph whose style hid its text
  bool alignChanged;  // the alignment written is not the one on top of the stack
  int32_t lineHasText;
  uint8_t breaks;  // kOneHardBreak, kTwoHardBreaks
  int32_t addressMode;
  uint32_t room;  // bytes before outLimit
  uint8_t open;
};

// What the handler leaves.
struct After {
  std::vector<uint8_t> tokens;
  std::vector<int32_t> state;
  bool operator==(const After&) const = default;
};

After readParagraphTag(const std::string& window, const Before& b, bool quick) {
  htmtest::Started doc(window, b.flags);
  HtmContext* cx = doc.cx;
  refill(cx);
  cx->window.readPtr = cx->window.inputBuffer;
  std::vector<uint8_t> buffer(4096 + HTM_FILL_RESERVE);
  cx->out.outPtr = cx->out.outStart = buffer.data();
  cx->out.outLimit = buffer.data() + b.room;
  cx->out.outEnd = cx->out.outLimit;
  cx->para.listDepth = b.listDepth;
  WriterState& w = cx->writer;
  w.alignDepth = 1;
  w.alignStack[1] = 0x04;  // a division's entry, left-aligned
  w.alignByte = b.alignChanged ? 2 : 0;
  w.lineHasText = b.lineHasText;
  w.paraFlags = b.breaks;
  w.addressMode = b.addressMode;
  cx->emitEnabled = 1;
  cx->style.savedEmitEnabled = 1;
  if (b.hidden) {
    cx->style.hidden = HiddenScope{kElementParagraph, 0, -1, -1, 1};
    cx->emitEnabled = 0;
  }
  EXPECT_EQ(quick ? paragraphTag(cx, b.open) : paragraphTagAll(cx, b.open), 1);
  const HiddenScope& h = cx->style.hidden;
  After after{
      {cx->out.outStart, cx->out.outPtr},
      {static_cast<int32_t>(cx->window.readPtr - cx->window.inputBuffer), cx->emitEnabled,
       cx->style.savedEmitEnabled, cx->style.styleAlign, h.element, h.nested, h.listLevel,
       h.tableDepth, h.savedEmitEnabled, w.lineHasText, w.paraFlags, w.addressMode, w.alignByte,
       w.alignDepth, cx->para.listDepth, cx->para.leftIndent, cx->out.lastCode}};
  for (int32_t i = 0; i <= w.alignDepth; ++i) after.state.push_back(w.alignStack[i]);
  return after;
}

class ParagraphTagQuick : public ::testing::TestWithParam<ParagraphTagCase> {};

TEST_P(ParagraphTagQuick, LeavesWhatTheLongWayLeaves) {
  const std::string window = GetParam().window;
  for (const uint32_t flags : {0u, static_cast<uint32_t>(HTM_OPT_STRUCTURE)})
    for (const int32_t listDepth : {-1, 0})
      for (const bool hidden : {false, true})
        for (const bool alignChanged : {false, true})
          for (const int32_t lineHasText : {0, 1})
            for (const uint8_t breaks : {uint8_t{0}, kOneHardBreak, kTwoHardBreaks,
                                         static_cast<uint8_t>(kOneHardBreak | kTwoHardBreaks)})
              for (const int32_t addressMode : {0, 1})
                for (const uint32_t room : {4096u, 4u, 5u})
                  for (const uint8_t open : {uint8_t{0}, kOpen}) {
                    const Before b{flags,  listDepth,   hidden, alignChanged, lineHasText,
                                   breaks, addressMode, room,   open};
                    EXPECT_TRUE(readParagraphTag(window, b, true) ==
                                readParagraphTag(window, b, false))
                        << "flags " << flags << " list " << listDepth << " hidden " << hidden
                        << " align " << alignChanged << " text " << lineHasText << " breaks "
                        << int{breaks} << " address " << addressMode << " room " << room << " open "
                        << int{open};
                  }
}

INSTANTIATE_TEST_SUITE_P(Windows, ParagraphTagQuick, ::testing::ValuesIn(kParagraphTagCases),
                         htmtest::CaseName());

}  // namespace
