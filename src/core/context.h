// HtmContext: everything the reader knows about one document.
//
// The host obtains the record from htmAllocateContext, passes it to every
// entry point and releases it with htmFreeContext.  It is one block from the
// host's allocator, zero-filled at allocation; htmInitDoc then sets the
// document defaults.  Each subsystem declares its own part of the record next
// to the code that owns it.
//
// Life of a document:  allocated -> started (startPending = 1, by htmInitDoc)
// -> filling (the first htmFillBuffer writes the preamble) -> ended (a fill
// reported 100 percent).  A fill that saves chunks makes the following calls
// hand them out, one per call, before any further scanning.
#pragma once

#include <htmreader/htmreader.h>

#include <cstdint>

#include "core/call.h"
#include "core/chunks.h"
#include "core/tokens.h"
#include "core/writers.h"

// The state records of the layers above, each declared by the folder that
// owns it in a header that includes nothing above core/.
#include "format/body.h"
#include "format/fonts.h"
#include "format/paragraphs.h"
#include "format/styles.h"
#include "input/bytes.h"
#include "input/comments.h"
#include "input/modes.h"
#include "input/skip.h"
#include "input/window.h"
#include "links/links.h"
#include "props/summary.h"
#include "tables/tables.h"

struct HtmContext {
  InputWindow window;    // the input window and its pointers
  CommentMemo comments;  // what failed comment searches learned
  SkipState skips;       // what failed searches for closing tags learned

  // The host.
  uint32_t hostHandle;     // first argument of every notify call
  uint32_t readerFlags;    // option bits (HTM_OPT_*); fixed at allocation
  HostNotify notifyProc;   // the host's notify callback
  HostServices* services;  // allocator, lead-byte test, character-set ids
  HostStream* stream;      // the document's input

  int32_t totalSize;     // input size given to htmInitDoc, for the percent figure
  int32_t startPending;  // 1 from htmInitDoc until the first fill wrote the preamble
  int32_t emitEnabled;   // text tokens are written only while nonzero
  uint32_t docCharset;   // host character-set id of the document; 0 = none declared

  OutputState out;          // the host buffer of the fill in progress
  ChunkQueue chunks;        // saved output waiting for later calls
  FillCall call;            // per-call state of the fill in progress
  WriterState writer;       // break, attribute, alignment and tab state
  ScanState scan;           // text modes and white-space state
  ByteClasses fillClasses;  // byte classes with the fill's lead bytes
  ByteClasses scanClasses;  // byte classes with the lead bytes for tags and values

  FontState fonts;
  ParagraphState para;
  BodyState body;
  StyleState style;
  TableState tables;
  LinkState links;
  PropsState props;
};

// The character set whose lead bytes the fill's text step uses.
inline uint32_t leadCharset(const HtmContext* cx) {
  return cx->docCharset != 0 ? cx->docCharset : cx->services->defaultCharset;
}
