// The services table a Host hands the reader, and its window.

#include "host/host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using htmhost::Host;

// The table pointer is fetched once and stays in use: charsets set on the host afterwards must
// appear in the same table, because a reader keeps the pointer it was given.
TEST(HostServicesTable, HasTheOperationsAReaderNeeds) {
  Host host;
  HostServices* s = host.services();
  EXPECT_NE(s->alloc, nullptr);
  EXPECT_NE(s->free, nullptr);
  EXPECT_NE(s->realloc, nullptr);
  EXPECT_NE(s->allocFlagged, nullptr);
  EXPECT_NE(s->isLeadByte, nullptr);
  EXPECT_NE(s->openAddress, nullptr);
  EXPECT_EQ(s->hostWindow, nullptr) << "no window until one is asked for";
  EXPECT_EQ(s->lookupString, nullptr) << "no string service until a string is set";
  EXPECT_EQ(s->scanCharset, 0u);
  EXPECT_EQ(s->defaultCharset, 0u);
  host.setScanCharset(1);
  host.setDefaultCharset(7);
  EXPECT_EQ(s->scanCharset, 1u);
  EXPECT_EQ(s->defaultCharset, 7u);
}

// The live count goes up by one and back to zero, which ties the table's alloc and free to this
// host's allocator.
TEST(HostServicesTable, MemoryGoesToTheHostsAllocator) {
  Host host;
  HostServices* s = host.services();
  void* block = s->alloc(&s->allocContext, 24);
  EXPECT_EQ(host.allocator().liveBlocks(), 1u);
  s->free(&s->allocContext, block);
  EXPECT_EQ(host.allocator().liveBlocks(), 0u);
  EXPECT_EQ(host.allocator().badFrees(), 0u);
}

// The same byte gets different answers under ids 1 and 7, so the result depends on the id passed
// in the call, not on the byte alone.
TEST(HostServicesTable, LeadByteTestUsesTheCharsetIds) {
  Host host;
  HostServices* s = host.services();
  EXPECT_NE(s->isLeadByte(s, 0x81, 1), 0);
  EXPECT_EQ(s->isLeadByte(s, 0x81, 7), 0);
}

TEST(HostServicesTable, TwoHostsKeepTheirAllocatorsApart) {
  Host a;
  Host b;
  HostServices* s = b.services();
  void* block = s->alloc(&s->allocContext, 8);
  EXPECT_EQ(a.allocator().liveBlocks(), 0u);
  EXPECT_EQ(b.allocator().liveBlocks(), 1u);
  // Freeing through the wrong host is a bad free there, not a crash.
  HostServices* wrong = a.services();
  // The first host does not know the block, so it only counts the bad free. The block stays live
  // in its owner, which is why the owner's own free follows.
  wrong->free(&wrong->allocContext, block);
  EXPECT_EQ(a.allocator().badFrees(), 1u);
  s->free(&s->allocContext, block);
  EXPECT_NE(a.handle(), b.handle());
}

// The count returned leaves out the terminator: 7 for "[image]". With room for 4 it is 3, as the
// last byte is kept for the zero. An id with no string gives 0 and an empty buffer, so old
// contents are not mistaken for an answer.
TEST(StringLookup, FillsTheBufferCutToItsCapacity) {
  Host host;
  host.setString(466, "[image]");
  HostServices* s = host.services();
  ASSERT_NE(s->lookupString, nullptr);
  char buffer[16];
  EXPECT_EQ(s->lookupString(s, 466, buffer, sizeof buffer), 7);
  EXPECT_STREQ(buffer, "[image]");
  char small[4];
  EXPECT_EQ(s->lookupString(s, 466, small, sizeof small), 3);
  EXPECT_STREQ(small, "[im");
  EXPECT_EQ(s->lookupString(s, 1, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
}

TEST(OpenAddress, IsRecorded) {
  Host host;
  HostServices* s = host.services();
  EXPECT_EQ(s->openAddress(s, "http://example.test/"), 1);
  EXPECT_EQ(host.openedAddresses(), (std::vector<std::string>{"http://example.test/"}));
}

// The sender states its room in the first field and the window writes the text after it. The
// capacity can be set lower than the array, which lets a test look at the bytes beyond it.
struct PathRecord {
  uint32_t capacity;
  char path[508];
};

// Goes through the services table, as a reader would, so the host must already have a window: call
// host.window() first.
intptr_t send(Host& host, uint32_t message, uintptr_t wParam, void* lParam) {
  auto* window = static_cast<HostWindow*>(host.services()->hostWindow);
  return window->sendMessage(window, message, wParam, lParam);
}

TEST(HostWindowMessages, DocumentPathIsFilledInAndCut) {
  Host host;
  host.window().setDocumentPath("C:\\docs\\page.htm");
  ASSERT_TRUE(host.hasWindow());
  PathRecord record{508, {}};
  // The filler makes untouched bytes visible, since zeroes could pass for a terminator.
  std::memset(record.path, '#', sizeof record.path);
  EXPECT_EQ(send(host, HTM_MSG_DOCUMENT_PATH, 4, &record), 1);
  EXPECT_STREQ(record.path, "C:\\docs\\page.htm");

  // Six bytes hold five characters and the zero, so the path is cut to "C:\do". Offset 6 is the
  // first byte beyond the stated room and must keep its filler.
  PathRecord tight{6, {}};
  std::memset(tight.path, '#', sizeof tight.path);
  EXPECT_EQ(send(host, HTM_MSG_DOCUMENT_PATH, 4, &tight), 1);
  EXPECT_STREQ(tight.path, "C:\\do");
  EXPECT_EQ(tight.path[6], '#') << "nothing past the capacity";
}

// A window without a path is a different case from no window: the message is answered with 0, and
// the record is left as it was.
TEST(HostWindowMessages, WithoutAPathTheAnswerIsZero) {
  Host host;
  host.window();
  PathRecord record{508, {}};
  std::memset(record.path, '#', sizeof record.path);
  EXPECT_EQ(send(host, HTM_MSG_DOCUMENT_PATH, 4, &record), 0);
  EXPECT_EQ(record.path[0], '#');
}

TEST(HostWindowMessages, OpenFileIsRecordedWithItsPath) {
  Host host;
  htmhost::Window& window = host.window();
  char path[] = "C:\\docs\\other.htm";
  EXPECT_EQ(send(host, HTM_MSG_OPEN_FILE, 1, path), 0);
  // Changes the caller's buffer after the message, so the check below passes only if the window
  // kept its own copy of the path.
  path[0] = 'D';
  EXPECT_EQ(window.openedFiles(), (std::vector<std::string>{"C:\\docs\\other.htm"}));
  ASSERT_EQ(window.messages().size(), 1u);
  EXPECT_EQ(window.messages()[0].wParam, 1u);
  // Removing the window must also clear the pointer in the table, or a reader would go on sending
  // to it.
  host.removeWindow();
  EXPECT_EQ(host.services()->hostWindow, nullptr);
}

}  // namespace
