// Table state shared with the rest of the reader.
//
// The host's table model has no rows: a definition token fixes the number of
// columns and their widths, and the cells follow one after the other,
// separated by TK_CELL.  Every row has exactly columnCount cells; the cell
// after the last one of a row is the first of the next.  Spans are drawn on
// that grid with horizontal merges, border descriptions and shading.
//
// Only the outermost table is laid out.  A table opened inside it only
// raises tableDepth; its rows and cells become paragraph breaks.
//
// Widths are pixels (96 per inch) in attributes and in the arithmetic, and
// twips (1440 per inch) in tokens.
#pragma once

#include <cstdint>

struct HtmContext;

inline constexpr int32_t kMaxColumns = 255;   // widest table definition
inline constexpr int32_t kSpanColumns = 256;  // columns with row-span state

// Side masks of a border description.
inline constexpr uint8_t kSideTop = 0x01;
inline constexpr uint8_t kSideBottom = 0x02;
inline constexpr uint8_t kSideLeft = 0x04;
inline constexpr uint8_t kSideRight = 0x08;
inline constexpr uint8_t kAllSides = 0x0F;

// Row-span state of one column.
struct ColumnSpan {
  uint8_t rowsLeft;   // further rows a spanning cell still covers here
  uint8_t spanStart;  // 1 on the leftmost column of a spanning cell
  uint32_t shade;     // shading id recorded for the spanning cell; 0 none
};

// The laid-out (outermost) table.  Nested tables are not laid out, so one
// record is all the reader ever fills.
struct TableRecord {
  uint32_t border;                     // 1 when the cells have visible borders
  int32_t columnCount;                 // 1 to 255, from the pre-scan
  int32_t currentColumn;               // 1-based cell of the output; 0 between rows
  int32_t columnWidths[kSpanColumns];  // twips; entry 0 is -1 when the host chooses
  uint32_t tableShade;                 // shading id of the table's bgcolor; 0 none
  uint32_t rowShade;                   // shading in force for the current row
  uint32_t cellShade;                  // shading in force for the current cell
  int32_t availableWidth;              // pixels; percentages of cells refer to it
};

// What a pre-scan that ran to the end of the input learned, so that a later
// pre-scan can stop as soon as it is certain to end the same way.  From
// fromPos on, the failed scan saw no lead byte and, when inComment is 0, no
// '<' at all outside a comment; when inComment is 1 it was inside a comment
// that never ended.
struct PrescanMemo {
  int32_t valid;      // 1 when the fields below hold
  int32_t fromPos;    // stream position
  int32_t inComment;  // the scanning state the failed scan was in from fromPos on
  uint32_t charset;   // the lead-byte character set it scanned with
};

struct TableState {
  int32_t tableDepth;        // -1 none open; 0 in the laid-out table; n > 0 nested levels
  TableRecord table;         // the laid-out table
  uint32_t tableBorderAttr;  // 0 or 1, from the table tag being opened
  int32_t tableWidth;        // pixels, for the next table
  int32_t pendingColspan;    // extra columns covered by the current cell
  ColumnSpan columnSpans[kSpanColumns];  // indexed by 0-based column
  uint32_t tableDefPending;              // 1 until the first cell writes the definition
  uint32_t borderResetPending;           // the next cell gets the full border again
  uint32_t borderIdCache[2];             // full-border ids: [0] no borders, [1] borders
  uint8_t alignDepthAtTable;             // alignDepth when the outermost table started
  uint8_t attrDepthAtTable;              // attrDepth when the outermost table started

  // The caption found by the pre-scan.
  int32_t captionPos;        // stream position of the first byte after the caption tag
  uint32_t captionAlign;     // 0 top, 1 bottom, 2 left, 3 right
  uint32_t captionPresent;   // 1 while a closed caption waits to be output
  int32_t captionResumePos;  // stream position where scanning resumes after it

  PrescanMemo prescanMemo;
};

// The record registered with the host (event 11): left, top, right and
// bottom, each a colour and a line kind.
struct BorderSide {
  uint32_t colour;  // 0x00BBGGRR
  uint32_t kind;    // 0 none, 1 line, 2 background-coloured line
};
struct BorderRecord {
  BorderSide side[4];
};
static_assert(sizeof(BorderRecord) == 32, "a border record is 32 bytes");

// Document defaults (at htmInitDoc).
void resetTables(HtmContext* cx);

// Starts the table record at the next depth (only used at depth -1).
void pushTable(HtmContext* cx);
// Writes the current table's definition and its full-border token.
void emitTableDef(HtmContext* cx);
// Registers (or reuses) the border description for a side mask and writes
// TK_BORDER.
void registerBorder(HtmContext* cx, uint8_t mask);
// Reads a colour value at readPtr and registers it as a shading; the id goes
// to lastShadeId.  Leaves lastShadeId alone when there is no colour.
void registerShading(HtmContext* cx);

// Measures the table ahead: column count, widths and a caption.  1 when the
// table can be laid out, 0 when it is given up (tableDepth is -1 again).  The
// input is put back exactly in either case.
int32_t prescanTable(HtmContext* cx);

// Writes the pending caption's text where the stream holds it, then puts
// the input back at the read position.  1 when written.
int32_t emitCaption(HtmContext* cx);
// The paragraph alignment of a caption: top and bottom are centred.
uint8_t captionParaAlign(uint32_t captionAlign);
// TK_PARA with the current indents and `align`, leaving alignByte alone.
void emitParaAligned(HtmContext* cx, uint8_t align);

// The handlers of the table, row and cell tags.
int32_t onTableTag(HtmContext* cx, uint8_t open);
int32_t onRowTag(HtmContext* cx);  // returns 1
void onCellTag(HtmContext* cx, int32_t isHeader, uint8_t open);

// The dispatcher's handlers: they choose by depth between the handlers
// above and the paragraph breaks of a nested table.
int32_t tableTag(HtmContext* cx, uint8_t open);
int32_t rowTag(HtmContext* cx, uint8_t open);
int32_t dataCellTag(HtmContext* cx, uint8_t open);
int32_t headerCellTag(HtmContext* cx, uint8_t open);

// At the end of the input every open table is closed with a TK_TABLE end
// token while there is room.
void closeOpenTables(HtmContext* cx);
