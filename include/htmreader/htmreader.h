/*
 * htmreader: a streaming HTML document reader.
 *
 * A host document engine drives the reader through the entry points below.
 * It hands the reader an input stream; call by call the reader fills the
 * host's buffer with a binary stream of formatting tokens (text runs, breaks,
 * headings, character attributes, fonts, colours, lists, tables, images,
 * hotspots, page set-up), and it answers the host's questions about hotspots,
 * summary properties and the character set.
 *
 * Every token is framed as: one code byte (TK_*), a 32-bit little-endian
 * length of the whole token (code and length included), then its operands,
 * packed without padding and little-endian.
 *
 * Record layouts.  On 32-bit builds every record below has exactly the byte
 * positions that hosts of the module rely on, and the compile-time checks at
 * the end of this file pin them.  On 64-bit builds the same declarations give
 * pointer-sized slots: every pointer (and every reserved slot) is 8 bytes, so
 * the positions differ, while the field order stays the same.
 *
 * This header is usable from C and from C++.
 */
#ifndef HTMREADER_HTMREADER_H
#define HTMREADER_HTMREADER_H

#include <stdint.h>

/* Calling convention.  Every entry point, every slot of ReaderInterface and
 * every host callback (HostNotify, the HostStream, HostServices and
 * HostWindow operations) uses the C calling convention, cdecl, on 32-bit
 * Windows and on 32-bit Linux alike: the caller removes the arguments, which
 * are pushed right to left, and names are not decorated.  On 64-bit builds it
 * is the platform's one C convention. */
#if defined(_WIN32) && !defined(__x86_64__) && !defined(_M_X64)
#define HTM_CALL __cdecl
#elif defined(__i386__)
#define HTM_CALL __attribute__((cdecl))
#else
#define HTM_CALL
#endif

/* On Windows the module's export list is its .def file, which also gives the
 * ordinals, so the declarations carry no export attribute there. */
#if defined(_WIN32)
#define HTM_EXPORT
#else
#define HTM_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------ */
/* Output tokens                                                            */
/* ------------------------------------------------------------------------ */

enum {
  TK_TEXT = 0x00,      /* u32 n; n bytes of text in the current set         */
  TK_PARA = 0x01,      /* u32 left, right, first-line indent; u8 alignment  */
  TK_TABS = 0x02,      /* u32 n; n x {u8 kind; i32 position in twips}       */
  TK_TAB = 0x03,       /* u8 0: a tab character                             */
  TK_ATTR = 0x04,      /* u32 attribute bit, + 0x8000 when switched on      */
  TK_TABLE = 0x06,     /* u32 n; n widths; 30, 60, 30, 60; indent; u8 border */
  TK_CELL = 0x08,      /* next table cell                                   */
  TK_PAGEBREAK = 0x0C, /* page break                                        */
  TK_BREAK = 0x0D,     /* paragraph or line break                           */
  TK_FONT = 0x0F,      /* u32 host font id; u32 point size                  */
  TK_PAGE = 0x10,      /* page set-up                                       */
  TK_LINK = 0x11,      /* u8 op: 0 end, 1 hotspot start, 2 named anchor     */
  TK_DOCSTART = 0x12,  /* u8 0: start of the document body                  */
  TK_COLOR = 0x13,     /* u8 op: 0 set colour (u32 0x00BBGGRR), 2 end       */
  TK_IMAGE = 0x14,     /* image reference text, NUL, sizes and constants    */
  TK_MERGE = 0x15,     /* u32 k; u8 0, 0, 0: merge the next k cells         */
  TK_RULE = 0x16,      /* horizontal rule                                   */
  TK_SHADE = 0x17,     /* u8 1; u32 host shading id                         */
  TK_BORDER = 0x18,    /* u8 1; u32 host border id (0xFFFFFFFF = reset)     */
  TK_HEADING = 0x19,   /* u32 level 1 to 6                                  */
  TK_STRUCT = 0x1A,    /* u8 op, then by op: list structure                 */
  TK_CHARSET = 0x1B,   /* u32 host character-set id of the following text   */
  TK_DIRECTION = 0x1D  /* u32 0x8002 rtl on, 2 off, 0x8008 document rtl     */
};

/* Character attribute bits, carried one at a time by TK_ATTR. */
enum {
  HTM_ATTR_BOLD = 0x01,
  HTM_ATTR_ITALIC = 0x02,
  HTM_ATTR_UNDERLINE = 0x04,
  HTM_ATTR_STRIKE = 0x08,
  HTM_ATTR_SUPERSCRIPT = 0x10,
  HTM_ATTR_SUBSCRIPT = 0x20,
  HTM_ATTR_ON = 0x8000
};

/* Option bits given to htmAllocateContext. */
enum {
  /* Anchors make no hotspots; images give their alternative text only. */
  HTM_OPT_TEXT_ONLY = 0x01,
  /* Structure mode: lists and paragraphs in lists become TK_STRUCT tokens. */
  HTM_OPT_STRUCTURE = 0x02,
  /* Anchors make no hotspots (unless HTM_OPT_KEEP_LINKS); images give image
     tokens only, carrying the reference exactly as written. */
  HTM_OPT_IMAGE_REFS = 0x10,
  /* Together with HTM_OPT_IMAGE_REFS: anchors are handled after all. */
  HTM_OPT_KEEP_LINKS = 0x40
};

/* Events sent through HostNotify. */
enum {
  HTM_EVENT_FONT = 1,             /* value: FontDescription*; result font id + 1 */
  HTM_EVENT_INTERACTIVE = 5,      /* value 0: sent at allocation in interactive use */
  HTM_EVENT_JUMP = 6,             /* value: anchor number + 1                      */
  HTM_EVENT_BACKGROUND_IMAGE = 7, /* value: const char* path                  */
  HTM_EVENT_BACKGROUND = 8,       /* value: background colour 0x00BBGGRR           */
  HTM_EVENT_IMAGE = 9,            /* value: const char* path; nonzero if usable    */
  HTM_EVENT_SHADING = 10,         /* value: shading record*; result shading id     */
  HTM_EVENT_BORDER = 11           /* value: border record*; result border id       */
};

/* The most bytes one call of htmFillBuffer writes past the size it is given.
 *
 * The fill loop stops once its write position reaches buffer + size, but the
 * step that crosses that line finishes its tokens.  The largest such step is a
 * table definition of 255 columns (30 + 4 x 255 = 1050 bytes) together with
 * the border, shading and cell tokens written by the same tag (under 100
 * bytes); an image token with a 511-byte reference takes 594 bytes (a longer
 * reference gives the alternative text instead), one alternative text of an
 * area tag under 530, a text run at the overflow end 9 bytes beyond the room,
 * and the preamble of the first call 155 bytes.  Steps whose output could grow
 * with the input (the texts of one area tag, the cells that row spans cover)
 * stop or spill into saved chunks so that the bound holds, and a saved chunk
 * is handed out in parts when a later call passes a smaller size.  A host
 * buffer must therefore have room for size + HTM_FILL_RESERVE bytes.  A
 * negative size counts as 0. */
#define HTM_FILL_RESERVE 2048

/* Results of the entry points. */
#define HTM_OK 0
#define HTM_ERR_MEMORY 6

/* Host character-set ids that the reader itself names. */
#define HTM_CHARSET_NONE 0
#define HTM_CHARSET_WESTERN 7

/* ------------------------------------------------------------------------ */
/* Host interfaces                                                          */
/* ------------------------------------------------------------------------ */

typedef struct HtmContext HtmContext; /* opaque to hosts */

typedef int32_t(HTM_CALL* HostNotify)(uint32_t hostHandle, uint32_t event, uintptr_t value);

/* The host window, on builds without the system's user-interface services.
 * A null hostWindow in HostServices means there is no window; a message to it
 * then returns 0.
 *   message 0x1601, wParam 1, lParam path: open a local file;
 *   message 0x15F8, wParam 4, lParam {u32 508; 508 bytes}: fill in the path of
 *   the current document. */
typedef struct HostWindow HostWindow;
struct HostWindow {
  intptr_t(HTM_CALL* sendMessage)(HostWindow* window, uint32_t message, uintptr_t wParam,
                                  void* lParam);
};

#define HTM_MSG_OPEN_FILE 0x1601u
#define HTM_MSG_DOCUMENT_PATH 0x15F8u

/* The document's input.  read returns the count asked for unless the input
 * ends, 0 at the end; seek takes origin 0 (start) or 1 (current) and returns
 * -1 only on failure; tell gives the position after the last byte read. */
typedef struct HostStream HostStream;
struct HostStream {
  uintptr_t reserved0[9];                                                      /*  0 */
  int32_t(HTM_CALL* read)(HostStream* stream, void* buffer, int32_t count);    /* 36 */
  uintptr_t reserved1;                                                         /* 40 */
  int32_t(HTM_CALL* seek)(HostStream* stream, int32_t offset, int32_t origin); /* 44 */
  int32_t(HTM_CALL* tell)(HostStream* stream);                                 /* 48 */
};

/* The host's services.  The four memory operations take the address of
 * allocContext as their first argument. */
typedef struct HostServices HostServices;
struct HostServices {
  void* hostWindow; /* 0: HostWindow*, or null */
  uintptr_t reserved0[9];
  /* 40: the host's text for a string id; returns the length of the text. */
  int32_t(HTM_CALL* lookupString)(HostServices* services, uint32_t id, char* buffer,
                                  uint32_t capacity);
  uintptr_t reserved1[16];
  /* 108: the host opens a web address. */
  int32_t(HTM_CALL* openAddress)(HostServices* services, const char* address);
  uintptr_t reserved2[5];
  void* allocContext;                                                              /* 132 */
  void*(HTM_CALL* alloc)(void* allocContext, uint32_t size);                       /* 136 */
  void(HTM_CALL* free)(void* allocContext, void* block);                           /* 140 */
  void*(HTM_CALL* realloc)(void* allocContext, void* block, uint32_t size);        /* 144 */
  void*(HTM_CALL* allocFlagged)(void* allocContext, uint32_t size, uint32_t flag); /* 148 */
  uintptr_t reserved3[54];
  /* 368: nonzero when the byte begins a double-byte character in the set. */
  int32_t(HTM_CALL* isLeadByte)(HostServices* services, uint32_t byte, uint32_t charset);
  uintptr_t reserved4[11];
  uint32_t scanCharset; /* 416: set for tags and attribute values */
  uintptr_t reserved5[101];
  uint32_t defaultCharset; /* 824: used while the document declares none */
};

/* The record sent with HTM_EVENT_FONT: 60 bytes, all zero but the face name
 * and, for the fixed-pitch settings, pitchAndFamily 0x31. */
typedef struct FontDescription {
  int32_t height, width, escapement, orientation, weight;
  uint8_t italic, underline, strikeOut, charset;
  uint8_t outPrecision, clipPrecision, quality, pitchAndFamily;
  char faceName[32];
} FontDescription;

/* A custom document property: a meta name that is not a known key. */
typedef struct CustomProperty {
  uint32_t stored; /* 1 once both texts are stored */
  uint32_t kind;   /* 1 */
  char* value;     /* the content value */
  char* name;      /* the meta name */
} CustomProperty;

typedef struct CustomPropertyTable {
  uint32_t count;
  CustomProperty* entries;
} CustomPropertyTable;

/* Document properties.  Texts are NUL-terminated and owned by the context;
 * they stay valid until the next htmFillBuffer or htmFreeContext call. */
typedef struct SummaryRecord {
  uint32_t reserved0;               /*   0 */
  char* title;                      /*   4 */
  char* subject;                    /*   8 */
  char* author;                     /*  12 */
  char* keywords;                   /*  16 */
  char* comments;                   /*  20 */
  char* templateName;               /*  24 */
  char* lastSavedBy;                /*  28 */
  char* revision;                   /*  32 */
  uint8_t totalEditTime[8];         /*  36 */
  uint8_t dateLastPrinted[8];       /* 44 */
  uint8_t dateCreated[8];           /*  52 */
  uint8_t dateLastSaved[8];         /*  60 */
  int32_t numberOfPages;            /*  68 */
  int32_t numberOfWords;            /*  72 */
  int32_t numberOfCharacters;       /* 76 */
  uint32_t reserved1;               /*  80 */
  char* creatingApp;                /*  84 */
  int32_t security;                 /*  88 */
  uint8_t reserved2[60];            /*  92 */
  CustomPropertyTable* customProps; /* 152 */
} SummaryRecord;

typedef struct ReaderInterface ReaderInterface;

/* ------------------------------------------------------------------------ */
/* Entry points                                                             */
/* ------------------------------------------------------------------------ */

HTM_EXPORT ReaderInterface* HTM_CALL htmGetReaderInterface(ReaderInterface* table);
HTM_EXPORT HtmContext* HTM_CALL htmAllocateContext(uint32_t hostHandle, HostNotify notify,
                                                   int32_t* resultFlag, HostServices* services,
                                                   uint32_t flags);
HTM_EXPORT int32_t HTM_CALL htmInitDoc(HtmContext* context, void* reserved, int32_t totalSize,
                                       HostStream* stream);
HTM_EXPORT int32_t HTM_CALL htmFillBuffer(HtmContext* context, uint8_t* buffer, int32_t* length,
                                          int32_t* percent, int32_t size);
HTM_EXPORT int32_t HTM_CALL htmFreeContext(HtmContext* context);
HTM_EXPORT int32_t HTM_CALL htmGetSummaryInfo(HtmContext* context, SummaryRecord* record,
                                              int32_t index);
HTM_EXPORT int32_t HTM_CALL htmGetURL(HtmContext* context, int32_t hotspot, char* buffer,
                                      int32_t capacity);
HTM_EXPORT int32_t HTM_CALL htmHotspotHit(HtmContext* context, int32_t hotspot, void* reserved);
/* Slot 9 of the interface table; not exported. */
uint32_t HTM_CALL getDocCharset(HtmContext* context, uint32_t* reserved);

/* The table of entry points that htmGetReaderInterface fills. */
struct ReaderInterface {
  HtmContext*(HTM_CALL* allocateContext)(uint32_t, HostNotify, int32_t*, HostServices*,
                                         uint32_t);                                  /* 0 */
  int32_t(HTM_CALL* freeContext)(HtmContext*);                                       /* 1 */
  int32_t(HTM_CALL* initDoc)(HtmContext*, void*, int32_t, HostStream*);              /* 2 */
  int32_t(HTM_CALL* fillBuffer)(HtmContext*, uint8_t*, int32_t*, int32_t*, int32_t); /* 3 */
  void* slot4;                                                                       /* 4 */
  int32_t(HTM_CALL* getSummaryInfo)(HtmContext*, SummaryRecord*, int32_t);           /* 5 */
  void* slot6;                                                                       /* 6 */
  void* slot7;                                                                       /* 7 */
  int32_t(HTM_CALL* getURL)(HtmContext*, int32_t, char*, int32_t);                   /* 8 */
  uint32_t(HTM_CALL* getDocCharset)(HtmContext*, uint32_t*);                         /* 9 */
};

#ifdef __cplusplus
} /* extern "C" */
#endif

/* ------------------------------------------------------------------------ */
/* Layout checks for 32-bit builds                                          */
/* ------------------------------------------------------------------------ */

#if UINTPTR_MAX == 0xFFFFFFFFu
#include <stddef.h>
#ifdef __cplusplus
#define HTM_LAYOUT_CHECK(cond, what) static_assert(cond, what)
#else
#define HTM_LAYOUT_CHECK(cond, what) _Static_assert(cond, what)
#endif
HTM_LAYOUT_CHECK(offsetof(HostStream, read) == 36, "HostStream.read at 36");
HTM_LAYOUT_CHECK(offsetof(HostStream, seek) == 44, "HostStream.seek at 44");
HTM_LAYOUT_CHECK(offsetof(HostStream, tell) == 48, "HostStream.tell at 48");
HTM_LAYOUT_CHECK(offsetof(HostServices, hostWindow) == 0, "hostWindow at 0");
HTM_LAYOUT_CHECK(offsetof(HostServices, lookupString) == 40, "lookupString at 40");
HTM_LAYOUT_CHECK(offsetof(HostServices, openAddress) == 108, "openAddress at 108");
HTM_LAYOUT_CHECK(offsetof(HostServices, allocContext) == 132, "allocContext at 132");
HTM_LAYOUT_CHECK(offsetof(HostServices, alloc) == 136, "alloc at 136");
HTM_LAYOUT_CHECK(offsetof(HostServices, free) == 140, "free at 140");
HTM_LAYOUT_CHECK(offsetof(HostServices, realloc) == 144, "realloc at 144");
HTM_LAYOUT_CHECK(offsetof(HostServices, allocFlagged) == 148, "allocFlagged at 148");
HTM_LAYOUT_CHECK(offsetof(HostServices, isLeadByte) == 368, "isLeadByte at 368");
HTM_LAYOUT_CHECK(offsetof(HostServices, scanCharset) == 416, "scanCharset at 416");
HTM_LAYOUT_CHECK(offsetof(HostServices, defaultCharset) == 824, "defaultCharset at 824");
HTM_LAYOUT_CHECK(sizeof(FontDescription) == 60, "FontDescription is 60 bytes");
HTM_LAYOUT_CHECK(offsetof(FontDescription, pitchAndFamily) == 27, "pitch at 27");
HTM_LAYOUT_CHECK(offsetof(FontDescription, faceName) == 28, "face name at 28");
HTM_LAYOUT_CHECK(sizeof(CustomProperty) == 16, "CustomProperty is 16 bytes");
HTM_LAYOUT_CHECK(offsetof(CustomProperty, value) == 8, "value at 8");
HTM_LAYOUT_CHECK(offsetof(CustomProperty, name) == 12, "name at 12");
HTM_LAYOUT_CHECK(sizeof(CustomPropertyTable) == 8, "CustomPropertyTable is 8 bytes");
HTM_LAYOUT_CHECK(sizeof(SummaryRecord) == 156, "SummaryRecord is 156 bytes");
HTM_LAYOUT_CHECK(offsetof(SummaryRecord, title) == 4, "title at 4");
HTM_LAYOUT_CHECK(offsetof(SummaryRecord, revision) == 32, "revision at 32");
HTM_LAYOUT_CHECK(offsetof(SummaryRecord, totalEditTime) == 36, "totalEditTime at 36");
HTM_LAYOUT_CHECK(offsetof(SummaryRecord, dateLastSaved) == 60, "dateLastSaved at 60");
HTM_LAYOUT_CHECK(offsetof(SummaryRecord, numberOfPages) == 68, "numberOfPages at 68");
HTM_LAYOUT_CHECK(offsetof(SummaryRecord, numberOfCharacters) == 76, "chars at 76");
HTM_LAYOUT_CHECK(offsetof(SummaryRecord, creatingApp) == 84, "creatingApp at 84");
HTM_LAYOUT_CHECK(offsetof(SummaryRecord, security) == 88, "security at 88");
HTM_LAYOUT_CHECK(offsetof(SummaryRecord, customProps) == 152, "customProps at 152");
HTM_LAYOUT_CHECK(sizeof(ReaderInterface) == 40, "ReaderInterface has ten slots");
#undef HTM_LAYOUT_CHECK
#endif

#endif /* HTMREADER_HTMREADER_H */
