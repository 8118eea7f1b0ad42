// The notify callback: font ids, resource ids, image answers and the
// handle that routes each event to its Notifier.

#include "host/notify.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using htmhost::Event;
using htmhost::Notifier;

// Sends events to a Notifier, with a number or an address carried in one integer, and checks both
// the answer and what was recorded. Font tests build a zeroed record with face and pass it through
// the static callback, which finds the Notifier by its handle; many others call notify on the
// object itself. Fonts, shadings and borders are numbered in order of arrival within one Notifier,
// so the order of calls in a test decides the answers expected. The count of stray events is
// shared between notifiers, so tests compare it with a value taken beforehand.
FontDescription face(const char* name, uint8_t pitch = 0) {
  FontDescription d{};
  // strncpy fills the rest of the field with zeros, but adds no NUL when the name takes up the
  // whole field; the test of a full field further down covers that case.
  std::strncpy(d.faceName, name, sizeof d.faceName);
  d.pitchAndFamily = pitch;
  return d;
}

// The answer is the face's id plus one, which leaves 0 free to mean refused: the first face has id
// 0 and is answered 1. The record is passed by address and needs to live only until the call
// returns, so callers can hand in a temporary from face.
int32_t registerFace(Notifier& n, const FontDescription& d) {
  return Notifier::callback()(n.handle(), HTM_EVENT_FONT, reinterpret_cast<uintptr_t>(&d));
}

TEST(FontRegistration, GivesIdsInOrderAndTheSameIdForTheSameFace) {
  Notifier n;
  EXPECT_EQ(registerFace(n, face("Times New Roman")), 1);  // id 0
  EXPECT_EQ(registerFace(n, face("Courier New", 0x31)), 2);
  EXPECT_EQ(registerFace(n, face("times new ROMAN")), 1) << "compared without case";
  EXPECT_EQ(registerFace(n, face("Arial")), 3);
  // The first spelling is the one kept: "times new ROMAN" found the existing entry and did not
  // rename it.
  EXPECT_EQ(n.faces(),
            (htmhost::FaceNames{{0, "Times New Roman"}, {1, "Courier New"}, {2, "Arial"}}));
  EXPECT_EQ(n.faceId("COURIER NEW"), 1u);
  // A lookup needs the whole name; the beginning of a registered one is not enough.
  EXPECT_FALSE(n.faceId("Courier").has_value());
}

TEST(FontRegistration, RecordsTheNameThePitchAndTheRecord) {
  Notifier n;
  FontDescription d = face("Courier New", 0x31);
  d.weight = 700;
  registerFace(n, d);
  ASSERT_EQ(n.events().size(), 1u);
  const htmhost::Event& e = n.events()[0];
  EXPECT_EQ(e.event, static_cast<uint32_t>(HTM_EVENT_FONT));
  EXPECT_EQ(e.text, "Courier New");
  EXPECT_EQ(e.pitchAndFamily, 0x31);
  EXPECT_EQ(e.result, 1);
  // Asserted rather than expected, because the memcmp below reads 60 bytes from this record.
  ASSERT_EQ(e.record.size(), 60u);
  EXPECT_EQ(std::memcmp(e.record.data(), &d, 60), 0);
}

// The name is 32 bytes long with no NUL, so a copy that looked for one would run on into whatever
// follows the field. The length has to come from the field's size.
TEST(FontRegistration, NameFillingTheWholeFieldIsTakenWithoutReadingPastIt) {
  Notifier n;
  FontDescription d{};
  std::memset(d.faceName, 'F', sizeof d.faceName);  // no NUL in the field
  registerFace(n, d);
  EXPECT_EQ(n.events()[0].text, std::string(32, 'F'));
}

TEST(FontRegistration, RefusedFaceGetsZeroAndNoId) {
  Notifier n;
  n.refuseFace("Symbol");
  EXPECT_EQ(registerFace(n, face("Arial")), 1);
  EXPECT_EQ(registerFace(n, face("SYMBOL")), 0);
  EXPECT_EQ(registerFace(n, face("Wingdings")), 2) << "a refusal uses up no id";
  EXPECT_FALSE(n.faceId("Symbol").has_value());
  n.refuseAllFonts(true);
  EXPECT_EQ(registerFace(n, face("Arial")), 0) << "even a known face";
  EXPECT_EQ(registerFace(n, face("Tahoma")), 0);
  n.refuseAllFonts(false);
  // Arial holds id 0 and Wingdings id 1, so Tahoma gets id 2 and the answer 3. Its earlier refusal
  // used up no id either.
  EXPECT_EQ(registerFace(n, face("Tahoma")), 3);
}

TEST(ResourceIds, ShadingAndBorderCountSeparatelyFromOne) {
  Notifier n;
  HostNotify notify = Notifier::callback();
  // The records are copied when the event arrives, so the address must point to enough readable
  // bytes: 16 for a shading, 32 for a border.
  uint8_t dummy[32] = {};  // as large as a border record
  auto record = reinterpret_cast<uintptr_t>(&dummy);
  EXPECT_EQ(notify(n.handle(), HTM_EVENT_SHADING, record), 1);
  EXPECT_EQ(notify(n.handle(), HTM_EVENT_SHADING, record), 2);
  EXPECT_EQ(notify(n.handle(), HTM_EVENT_BORDER, record), 1);
  EXPECT_EQ(notify(n.handle(), HTM_EVENT_SHADING, record), 3);
  EXPECT_EQ(notify(n.handle(), HTM_EVENT_BORDER, record), 2);
  EXPECT_EQ(n.shadingCount(), 3u);
  EXPECT_EQ(n.borderCount(), 2u);
  // The event also keeps the raw address it was sent, next to the copied record.
  EXPECT_EQ(n.eventsOf(HTM_EVENT_BORDER)[1].value, record);
}

// The records are copied as the event arrives, so a host can read their
// colours after the reader has reused the memory, and an observer sees them.
TEST(ResourceIds, ShadingAndBorderRecordsAreKeptAndObserved) {
  Notifier n;
  std::vector<Event> seen;
  n.keepEvents(false);
  // With keeping turned off, the observer is the only way to see the events. It captures seen by
  // reference, so seen must outlive the calls to notify.
  n.observe([&seen](const Event& e) { seen.push_back(e); });
  uint32_t shading[4] = {0, 100, 0x0000FF, 0};
  uint32_t border[8] = {0, 1, 0x00FF00, 1, 0, 0, 0, 2};
  EXPECT_EQ(n.notify(HTM_EVENT_SHADING, reinterpret_cast<uintptr_t>(shading)), 1);
  EXPECT_EQ(n.notify(HTM_EVENT_BORDER, reinterpret_cast<uintptr_t>(border)), 1);
  // Changed after the event on purpose: record[8] below must still hold the old 0xFF, which shows
  // that the record is a copy.
  shading[2] = 0;
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(n.events().empty());
  ASSERT_EQ(seen[0].record.size(), 16u);
  EXPECT_EQ(seen[0].record[8], 0xFF);
  EXPECT_EQ(seen[0].result, 1);
  ASSERT_EQ(seen[1].record.size(), 32u);
  // The indexes count bytes, low byte first: border[2] starts at byte 8, so the FF of 0x00FF00 is
  // at byte 9, and border[7] starts at byte 28.
  EXPECT_EQ(seen[1].record[9], 0xFF);
  EXPECT_EQ(seen[1].record[28], 2);
}

TEST(ImageAnswers, DefaultAcceptsAndAPolicyCanChoose) {
  Notifier n;
  const char* path = "d/n.gif";
  EXPECT_EQ(n.notify(HTM_EVENT_IMAGE, reinterpret_cast<uintptr_t>(path)), 1);
  n.setImageResult(0);
  EXPECT_EQ(n.notify(HTM_EVENT_IMAGE, reinterpret_cast<uintptr_t>(path)), 0);
  // Once set, the policy outranks the fixed result: that is still 0 here, yet "n.gif" is answered
  // 1 because its path has no slash.
  n.setImagePolicy([](const std::string& p) { return p.find('/') == std::string::npos ? 1 : 0; });
  EXPECT_EQ(n.notify(HTM_EVENT_IMAGE, reinterpret_cast<uintptr_t>("d/n.gif")), 0);
  EXPECT_EQ(n.notify(HTM_EVENT_IMAGE, reinterpret_cast<uintptr_t>("n.gif")), 1);
  auto images = n.eventsOf(HTM_EVENT_IMAGE);
  // Refused images are recorded as well, so the two answered 0 count among the four.
  ASSERT_EQ(images.size(), 4u);
  EXPECT_EQ(images[3].text, "n.gif");
  EXPECT_EQ(images[3].result, 1);
}

TEST(OtherEvents, AreRecordedWithTheirValueAndAnsweredZero) {
  Notifier n;
  char path[] = "back.gif";
  EXPECT_EQ(n.notify(HTM_EVENT_INTERACTIVE, 0), 0);
  EXPECT_EQ(n.notify(HTM_EVENT_JUMP, 2), 0);
  EXPECT_EQ(n.notify(HTM_EVENT_BACKGROUND, 0xFFFFFF), 0);
  EXPECT_EQ(n.notify(HTM_EVENT_BACKGROUND_IMAGE, reinterpret_cast<uintptr_t>(path)), 0);
  EXPECT_EQ(n.notify(99, 5), 0);
  path[0] = 'X';  // the path was copied, not kept
  ASSERT_EQ(n.events().size(), 5u);
  EXPECT_EQ(n.events()[1].value, 2u);
  EXPECT_EQ(n.events()[2].value, 0xFFFFFFu);
  EXPECT_EQ(n.events()[3].text, "back.gif");
  EXPECT_EQ(n.count(HTM_EVENT_JUMP), 1u);
}

// A host that does not keep events still gives every answer, so a long
// document costs no memory per event.
TEST(OtherEvents, WithoutKeepingEventsTheAnswersAreTheSame) {
  Notifier n;
  n.keepEvents(false);
  uint8_t dummy[32] = {};  // as large as a border record
  auto record = reinterpret_cast<uintptr_t>(&dummy);
  EXPECT_EQ(registerFace(n, face("Arial")), 1);
  EXPECT_EQ(registerFace(n, face("Courier New")), 2);
  // Known faces are remembered apart from the events, so the repeat is recognised although no
  // event was kept.
  EXPECT_EQ(registerFace(n, face("ARIAL")), 1);
  n.refuseFace("Symbol");
  EXPECT_EQ(registerFace(n, face("Symbol")), 0);
  EXPECT_EQ(n.notify(HTM_EVENT_SHADING, record), 1);
  EXPECT_EQ(n.notify(HTM_EVENT_BORDER, record), 1);
  EXPECT_EQ(n.notify(HTM_EVENT_SHADING, record), 2);
  n.setImageResult(0);
  EXPECT_EQ(n.notify(HTM_EVENT_IMAGE, reinterpret_cast<uintptr_t>("a.gif")), 0);
  EXPECT_TRUE(n.events().empty());
  EXPECT_EQ(n.faces(), (htmhost::FaceNames{{0, "Arial"}, {1, "Courier New"}}));
  EXPECT_EQ(n.shadingCount(), 2u);

  // Keeping can be turned back on midway. The ids given meanwhile still hold, so Courier New is
  // again answered 2, but the events that went by are not recovered and the list starts with this
  // one.
  n.keepEvents(true);
  EXPECT_EQ(registerFace(n, face("Courier New")), 2);
  ASSERT_EQ(n.events().size(), 1u);
  EXPECT_EQ(n.events()[0].text, "Courier New");
}

TEST(Handles, RouteEachEventToItsOwnNotifier) {
  Notifier a;
  Notifier b;
  EXPECT_NE(a.handle(), b.handle());
  // A handle of 0 must belong to no Notifier, since the next test sends 0 as an unknown handle.
  EXPECT_NE(a.handle(), 0u);
  EXPECT_EQ(Notifier::find(a.handle()), &a);
  Notifier::callback()(b.handle(), HTM_EVENT_BACKGROUND, 1);
  EXPECT_EQ(a.events().size(), 0u);
  EXPECT_EQ(b.events().size(), 1u);
}

TEST(Handles, AnUnknownHandleIsCountedAndAnsweredZero) {
  uint32_t gone;
  {
    Notifier n;
    gone = n.handle();
  }
  EXPECT_EQ(Notifier::find(gone), nullptr);
  uint64_t before = Notifier::strayEvents();
  FontDescription d = face("Arial");
  EXPECT_EQ(Notifier::callback()(gone, HTM_EVENT_FONT, reinterpret_cast<uintptr_t>(&d)), 0);
  EXPECT_EQ(Notifier::callback()(0, HTM_EVENT_BORDER, 0), 0);
  EXPECT_EQ(Notifier::strayEvents(), before + 2);
}

// The callback keeps the last Notifier it found; one that is gone must not
// be found through it, nor a later one under another's handle.
TEST(Handles, ANotifierFoundBeforeItIsGoneIsNotFoundAfter) {
  uint32_t gone;
  {
    Notifier n;
    gone = n.handle();
    EXPECT_EQ(Notifier::find(gone), &n);
    // Together with the find above, this makes n the last Notifier found before it is destroyed. A
    // shading whose address is 0 still gets its number.
    EXPECT_EQ(Notifier::callback()(gone, HTM_EVENT_SHADING, 0), 1);
  }
  const uint64_t before = Notifier::strayEvents();
  EXPECT_EQ(Notifier::find(gone), nullptr);
  EXPECT_EQ(Notifier::callback()(gone, HTM_EVENT_SHADING, 0), 0);
  EXPECT_EQ(Notifier::strayEvents(), before + 1);
  // This object may be given the same memory as the destroyed n, so an old pointer could look
  // valid again. Its own handle must find it, and its shading count starts afresh at 1.
  Notifier later;
  EXPECT_EQ(Notifier::find(later.handle()), &later);
  EXPECT_EQ(Notifier::callback()(later.handle(), HTM_EVENT_SHADING, 0), 1);
  EXPECT_EQ(later.events().size(), 1u);
}

// Events are kept in place; a kept record and one given only to the
// observer hold the same bytes.
TEST(KeptEvents, KeptAndObservedRecordsAgree) {
  Notifier n;
  std::vector<Event> seen;
  n.observe([&seen](const Event& e) { seen.push_back(e); });
  uint32_t border[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  for (uint32_t k = 0; k < 100; ++k) {
    // The same array is reused for each event, so keeping its address instead of its bytes would
    // make every record show the last value, 99.
    border[0] = k;
    n.notify(HTM_EVENT_BORDER, reinterpret_cast<uintptr_t>(border));
  }
  ASSERT_EQ(n.events().size(), 100u);
  ASSERT_EQ(seen.size(), 100u);
  for (uint32_t k = 0; k < 100; ++k) {
    EXPECT_EQ(n.events()[k].record, seen[k].record);
    // record[0] is the low byte of border[0], which can equal k because k stays below 256.
    EXPECT_EQ(n.events()[k].record[0], k);
    EXPECT_EQ(n.events()[k].result, static_cast<int32_t>(k + 1));
  }
}

}  // namespace
