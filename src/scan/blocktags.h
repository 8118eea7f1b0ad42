// Block tags: breaks and rules, headings, quotations, centring and
// divisions, addresses, the four preformatted elements, lists and
// definition lists.  Each ends or changes the paragraph at once; the
// paragraph attributes and list labels come from format/paragraphs.
#pragma once

#include <cstdint>

struct HtmContext;

int32_t paragraphTag(HtmContext* cx, uint8_t open);
// paragraphTag without its quick case, taking every tag the long way: what
// the quick case must match, for the tests.
int32_t paragraphTagAll(HtmContext* cx, uint8_t open);
int32_t lineBreakTag(HtmContext* cx, uint8_t open);
int32_t ruleTag(HtmContext* cx, uint8_t open);
int32_t headingTag(HtmContext* cx, uint8_t open);  // readPtr on the digit
int32_t blockquoteTag(HtmContext* cx, uint8_t open);
int32_t centerTag(HtmContext* cx, uint8_t open);
int32_t divisionTag(HtmContext* cx, uint8_t open);
int32_t addressTag(HtmContext* cx, uint8_t open);
int32_t preTag(HtmContext* cx, uint8_t open);
int32_t listingTag(HtmContext* cx, uint8_t open);
int32_t xmpTag(HtmContext* cx, uint8_t open);
int32_t plaintextTag(HtmContext* cx, uint8_t open);
int32_t orderedListTag(HtmContext* cx, uint8_t open);    // ol
int32_t unorderedListTag(HtmContext* cx, uint8_t open);  // ul, dir, menu
int32_t listItemTag(HtmContext* cx, uint8_t open);
int32_t definitionListTag(HtmContext* cx,
                          uint8_t open);  // dl, dd, dt; readPtr on the second letter
