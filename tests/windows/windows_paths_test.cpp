// What only the Windows module does: the cursor resource it hands out in
// interactive use, local-file hotspots that reach the host window through
// SendMessageA, and mail hotspots through the mail library (the test
// library MAPI32.DLL beside the tests) as the mail-system setting in the
// registry allows.
#include <gtest/gtest.h>
#include <htmreader/htmreader.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/driver.h"
#include "host/host.h"
#include "host/streams.h"
#include "resources/cursor.h"
#include "support/names.h"
#include "tests/windows/fake_mapi.h"
#include "tests/windows/host_window.h"
#include "tests/windows/loaded_module.h"

namespace {

// A document read to its end in one context that stays open for hits.
struct Reading {
  // The comma expression stores the window in the host's services before the session is
  // constructed from that host, so the window is in place from the session's start.
  Reading(const std::string& html, uint32_t flags, HWND window)
      : stream(html), session((host.services()->hostWindow = window, host), flags) {
    // A session that failed to start is left with no tokens; the tests check session.ok() before
    // they use the rest.
    if (!session.ok()) return;
    session.init(stream.stream(), static_cast<int32_t>(html.size()));
    // The cap on fills keeps a reader that never reports its end from hanging the test.
    for (int calls = 0; !session.done() && calls < 10000; ++calls) {
      const htmhost::Session::Fill fill = session.fill(4096);
      if (!fill.error.empty()) error += fill.error;
      tokens.insert(tokens.end(), fill.tokens.begin(), fill.tokens.end());
    }
  }

  // The cursor operand of each link-start token.
  std::vector<uint32_t> linkCursors() const {
    std::vector<uint32_t> cursors;
    for (const htmhost::Token& t : tokens)
      if (t.code == TK_LINK && t.u8(0) == 1) cursors.push_back(t.u32(9));
    return cursors;
  }

  // Members are constructed in this order and destroyed in reverse, so the host and the stream are
  // there before the session and outlive it.
  htmhost::Host host;
  htmhost::MemoryStream stream;
  htmhost::Session session;
  std::vector<htmhost::Token> tokens;
  std::string error;
};

// ---------------------------------------------------------------- cursor

TEST(DllCursor, InteractiveLinkCarriesTheModulesCursorResource) {
  Reading reading("<a href=\"http://example.org/\">web</a>", 0, nullptr);
  ASSERT_TRUE(reading.session.ok()) << reading.session.error();
  const std::vector<uint32_t> cursors = reading.linkCursors();
  ASSERT_EQ(cursors.size(), 1u);
  ASSERT_NE(cursors[0], 0u);
  // The token holds 32 bits, which are widened to pointer size before they become a handle.
  const auto cursor = reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(cursors[0]));
  // LoadCursorA gives the existing handle for a cursor already loaded from the same module, so
  // equal handles show where the link's cursor came from.
  EXPECT_EQ(cursor, LoadCursorA(htmwin::readerModule(), MAKEINTRESOURCEA(1)));

  ICONINFO info{};
  // GetIconInfo makes new bitmaps that the caller owns, hence the DeleteObject at the end. The
  // cursor itself is shared and is not destroyed.
  ASSERT_TRUE(GetIconInfo(cursor, &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 16u);
  EXPECT_EQ(info.yHotspot, 16u);
  EXPECT_EQ(info.hbmColor, nullptr) << "a monochrome cursor has its colour mask in hbmMask";
  BITMAP mask{};
  ASSERT_EQ(GetObjectA(info.hbmMask, sizeof mask, &mask), static_cast<int>(sizeof mask));
  EXPECT_EQ(mask.bmWidth, 32);
  // Twice the cursor's height, because two masks of 32 rows are stacked in one bitmap.
  EXPECT_EQ(mask.bmHeight, 64);
  // The transparency mask above the colour mask, top row first, 4 bytes a
  // row: every pixel is the one of the image in resources/.
  uint8_t bits[256] = {};
  // 32 pixels at one bit each take 4 bytes a row, and 64 rows of them fill the 256 bytes.
  ASSERT_EQ(GetBitmapBits(info.hbmMask, sizeof bits, bits), static_cast<LONG>(sizeof bits));
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // The leftmost pixel is the highest bit of its byte: x = 10 lies in byte 1 of the row under
      // the bit 0x20.
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
      const bool clear = (bits[y * 4 + x / 8] & bit) != 0;
      // The second mask begins after 32 rows of 4 bytes, at byte 128.
      const bool white = (bits[128 + y * 4 + x / 8] & bit) != 0;
      const char pixel = HandCursor.rows[y][x];
      // In the drawing '.' is a transparent pixel and 'o' a white one; another character must have
      // neither bit set, which shows as black.
      EXPECT_EQ(clear, pixel == '.') << "pixel " << x << "," << y;
      EXPECT_EQ(white, pixel == 'o') << "pixel " << x << "," << y;
    }
  }
  DeleteObject(info.hbmMask);
}

TEST(DllCursor, ConversionUseKeepsLinksWithoutACursor) {
  Reading reading("<a href=\"http://example.org/\">web</a>",
                  HTM_OPT_IMAGE_REFS | HTM_OPT_KEEP_LINKS, nullptr);
  ASSERT_TRUE(reading.session.ok()) << reading.session.error();
  // The vector has one element of 0: the link token is still written, and only its cursor is
  // absent.
  EXPECT_EQ(reading.linkCursors(), std::vector<uint32_t>{0u});
}

// ------------------------------------------------------------ local files

// A folder in the temporary folder with target.htm in it.
std::string testFolder() {
  // Set up once per process. A folder left from an earlier run makes CreateDirectoryA fail, which
  // does not matter, and CREATE_ALWAYS empties an old file.
  static const std::string folder = [] {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    std::string path = std::string(temp) + "htmreader-dll-test\\";
    CreateDirectoryA(path.c_str(), nullptr);
    HANDLE file = CreateFileA((path + "target.htm").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The file was opened without sharing, so it has to be closed before the reader can open it.
    CloseHandle(file);
    return path;
  }();
  return folder;
}

// "{dir}" stands for the test folder.
std::string expand(const std::string& text) {
  // Each round replaces the first "{dir}" left, so "{dir}target.htm" becomes the folder, which
  // ends in a backslash, followed by "target.htm".
  std::string out = text;
  for (size_t at = out.find("{dir}"); at != std::string::npos; at = out.find("{dir}"))
    out.replace(at, 5, testFolder());
  return out;
}

struct LocalFileCase {
  const char* name;
  const char* href;
  const char* documentPath;  // what the host window answers; empty: nothing
  const char* opened;        // the path the host window receives; empty: no message
};

class DllLocalFile : public ::testing::TestWithParam<LocalFileCase> {};

TEST_P(DllLocalFile, HitSendsTheResolvedPathToTheHostWindow) {
  const LocalFileCase& c = GetParam();
  htmwin::HostWindow window;
  ASSERT_NE(window.handle(), nullptr);
  window.setDocumentPath(expand(c.documentPath));
  Reading reading("<a href=\"" + expand(c.href) + "\">file</a>", 0, window.handle());
  ASSERT_TRUE(reading.session.ok()) << reading.session.error();
  // With exactly one link in the document, hotspot 0 below is sure to be the file link.
  ASSERT_EQ(reading.linkCursors().size(), 1u);

  // SetErrorMode returns the mode it replaces. This call sets a known mode and keeps the old one;
  // the second call puts the old one back and returns the mode the hit left behind.
  const UINT before = SetErrorMode(SEM_NOGPFAULTERRORBOX);
  // The result is 0 whether or not a file is opened, so only the window's record tells the cases
  // apart.
  EXPECT_EQ(reading.session.hotspotHit(0), 0);
  EXPECT_EQ(SetErrorMode(before), static_cast<UINT>(SEM_NOGPFAULTERRORBOX))
      << "the error mode is put back after each file test";

  const std::string opened = expand(c.opened);
  if (opened.empty()) {
    // The message after << is evaluated only when the check fails, so element 0 exists whenever it
    // is read.
    EXPECT_TRUE(window.openedFiles().empty()) << window.openedFiles()[0];
  } else {
    EXPECT_EQ(window.openedFiles(), std::vector<std::string>{opened});
  }
  EXPECT_EQ(window.strayMessages(), 0);
}

// Full paths need no answer from the window, while a bare name is looked up in the folder of the
// document path. The last four cases expect no message: the target does not exist, is a folder, or
// cannot be located without a document path.
INSTANTIATE_TEST_SUITE_P(
    Paths, DllLocalFile,
    ::testing::Values(
        LocalFileCase{"full path", "{dir}target.htm", "", "{dir}target.htm"},
        LocalFileCase{"fragment cut off", "{dir}target.htm#part", "", "{dir}target.htm"},
        LocalFileCase{"beside the document", "target.htm", "{dir}doc.htm", "{dir}target.htm"},
        LocalFileCase{"folders of the link dropped", "elsewhere\\target.htm", "{dir}doc.htm",
                      "{dir}target.htm"},
        LocalFileCase{"missing file", "missing.htm", "{dir}doc.htm", ""},
        LocalFileCase{"no document path", "target.htm", "", ""},
        LocalFileCase{"folder", "{dir}", "", ""},
        LocalFileCase{"missing drive", "Q:\\nowhere\\target.htm", "", ""}),
    htmtest::CaseName());

// ------------------------------------------------------------------ mail

constexpr char kMailKey[] = "SOFTWARE\\Microsoft\\Windows Messaging Subsystem";

// Sets the mail-system setting for one test and puts the old one back.
class MailSetting {
 public:
  // The old value is read before the new one is written. The key lies under HKEY_LOCAL_MACHINE, so
  // the test needs the right to write there.
  MailSetting(bool present, DWORD type, const std::string& data) {
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, kMailKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                    &key_, nullptr);
    DWORD size = sizeof saved_;
    hadValue_ = RegQueryValueExA(key_, "MAPI", nullptr, &savedType_,
                                 reinterpret_cast<BYTE*>(saved_), &size) == ERROR_SUCCESS;
    // RegQueryValueExA has set size to the number of bytes stored, so the destructor can write
    // back exactly those bytes, with or without a terminator.
    savedSize_ = size;
    // The data goes in byte for byte under the given type, so the case decides about the
    // terminator. For an absent setting, having had nothing to delete counts as success.
    if (present)
      ok_ = RegSetValueExA(key_, "MAPI", 0, type, reinterpret_cast<const BYTE*>(data.data()),
                           static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
    else
      ok_ = RegDeleteValueA(key_, "MAPI") == ERROR_SUCCESS || !hadValue_;
  }
  ~MailSetting() {
    if (hadValue_)
      RegSetValueExA(key_, "MAPI", 0, savedType_, reinterpret_cast<const BYTE*>(saved_),
                     savedSize_);
    else
      RegDeleteValueA(key_, "MAPI");
    RegCloseKey(key_);
  }
  bool ok() const { return ok_; }

 private:
  HKEY key_ = nullptr;
  bool ok_ = false;
  bool hadValue_ = false;
  DWORD savedType_ = 0;
  DWORD savedSize_ = 0;
  char saved_[64] = {};
};

// The test mail library, loaded by the test itself so that its record
// outlives the reader's use of it.
class FakeMapi {
 public:
  // Loading by name gives the copy already in the process if there is one, so the reader and the
  // test share one record.
  FakeMapi() : module_(LoadLibraryA("MAPI32.DLL")) {
    using Calls = htmwin::FakeMapiCalls* (*)();
    // If the library or its export is missing, calls() stays null, which the tests check first.
    if (module_ == nullptr) return;
    auto proc = reinterpret_cast<Calls>(
        reinterpret_cast<void (*)()>(GetProcAddress(module_, "fakeMapiCalls")));
    if (proc != nullptr) calls_ = proc();
    // Clears what an earlier test may have left, the duringSend callback included.
    if (calls_ != nullptr) *calls_ = {};
  }
  ~FakeMapi() { release(); }
  // Drops the test's own reference: true when that unloads the library,
  // that is, when the reader released every reference it took.
  bool release() {
    // A second call, such as the destructor's after an explicit release, frees nothing and returns
    // false.
    if (module_ == nullptr) return false;
    FreeLibrary(module_);
    module_ = nullptr;
    return GetModuleHandleA("MAPI32.DLL") == nullptr;
  }
  htmwin::FakeMapiCalls* calls() { return calls_; }

 private:
  HMODULE module_;
  htmwin::FakeMapiCalls* calls_ = nullptr;
};

// data holds the raw bytes of the registry value, including a terminator where the case wants one.
struct MailCase {
  const char* name;
  bool present;
  DWORD type;
  std::string data;
  bool mail;  // a message is offered
};

class DllMail : public ::testing::TestWithParam<MailCase> {};

TEST_P(DllMail, HitOffersAMessageOnlyWhenTheSettingSaysMailIsAvailable) {
  const MailCase& c = GetParam();
  // The setting has to be in place before the document is read, since the link's cursor already
  // depends on it.
  MailSetting setting(c.present, c.type, c.data);
  ASSERT_TRUE(setting.ok());
  // Loaded before the reader needs mail, so that its calls are recorded in the library the test is
  // looking at.
  FakeMapi mapi;
  ASSERT_NE(mapi.calls(), nullptr) << "MAPI32.DLL is not the test library: run with "
                                      "WINEDLLOVERRIDES=mapi32=n";
  htmwin::HostWindow window;
  const char address[] = "someone@example.org?subject=hi";
  Reading reading(std::string("<a href=\"mailto:") + address + "\">mail</a>", 0, window.handle());
  ASSERT_TRUE(reading.session.ok()) << reading.session.error();
  const std::vector<uint32_t> cursors = reading.linkCursors();
  ASSERT_EQ(cursors.size(), 1u);
  EXPECT_EQ(cursors[0] != 0, c.mail) << "a mail link is active only when mail is available";

  EXPECT_EQ(reading.session.hotspotHit(0), 0);
  // Refers to memory inside the mail library, so the checks on it have to come before release().
  const htmwin::FakeMapiCalls& calls = *mapi.calls();
  if (!c.mail) {
    EXPECT_EQ(calls.order, "");
  } else {
    const auto hostWindow = reinterpret_cast<uintptr_t>(window.handle());
    // One logon, one send and one logoff, in that order; a missing or repeated call would change
    // the text.
    EXPECT_EQ(calls.order, "LSO");
    EXPECT_EQ(calls.logonWindow, hostWindow);
    EXPECT_TRUE(calls.logonProfileNull);
    EXPECT_TRUE(calls.logonPasswordNull);
    EXPECT_EQ(calls.logonFlags, 3u);
    EXPECT_EQ(calls.logonReserved, 0u);
    EXPECT_EQ(calls.sendSession, htmwin::kFakeMapiSession);
    EXPECT_EQ(calls.sendWindow, hostWindow);
    EXPECT_EQ(calls.sendFlags, 8u);
    EXPECT_EQ(calls.sendReserved, 0u);
    // The text after "mailto:" is passed on whole: "?subject=hi" is not split off, and the
    // recipient's name below is the same text.
    EXPECT_EQ(calls.subject, address);
    EXPECT_TRUE(calls.otherTextsNull);
    EXPECT_EQ(calls.messageFlags, 0u);
    EXPECT_TRUE(calls.originatorNull);
    EXPECT_EQ(calls.recipientCount, 1u);
    EXPECT_EQ(calls.recipientClass, 1u);
    EXPECT_EQ(calls.recipientName, address);
    EXPECT_TRUE(calls.recipientAddressNull);
    EXPECT_EQ(calls.recipientEntryIdSize, 0u);
    EXPECT_EQ(calls.fileCount, 0u);
    EXPECT_TRUE(calls.filesNull);
    // The logoff has to name the session that the logon handed out.
    EXPECT_EQ(calls.logoffSession, htmwin::kFakeMapiSession);
    EXPECT_EQ(calls.logoffWindow, hostWindow);
    EXPECT_EQ(calls.logoffFlags, 0u);
  }
  // The session is still open here, so the reader must have let go of the library after the hit,
  // not at the end of the context.
  EXPECT_TRUE(mapi.release()) << "the reader keeps the mail library loaded";
}

// A length given to std::string counts the literal's terminator: "1" with 2 is the digit and a
// zero byte. Mail is expected only for the single character 1, with or without terminator; "10" is
// refused though it begins with 1, and so are the runs of eight ones.
INSTANTIATE_TEST_SUITE_P(
    Settings, DllMail,
    ::testing::Values(MailCase{"text 1", true, REG_SZ, std::string("1", 2), true},
                      MailCase{"text 0", true, REG_SZ, std::string("0", 2), false},
                      MailCase{"text 10", true, REG_SZ, std::string("10", 3), false},
                      MailCase{"no setting", false, REG_SZ, "", false},
                      MailCase{"nine bytes", true, REG_SZ, std::string("11111111", 9), false},
                      MailCase{"eight bytes without terminator", true, REG_BINARY, "11111111",
                               false},
                      MailCase{"one byte without terminator", true, REG_BINARY, "1", true}),
    htmtest::CaseName());

// The callback hits hotspots from inside MAPISendMail, so the reader is entered again while its
// first mail hit is still under way.
TEST(DllMail, HitDuringTheComposeDialogOffersNoSecondMessage) {
  MailSetting setting(true, REG_SZ, std::string("1", 2));
  ASSERT_TRUE(setting.ok());
  FakeMapi mapi;
  ASSERT_NE(mapi.calls(), nullptr);
  htmwin::HostWindow window;
  // Hotspots are numbered in document order: 0 is the mail link, 1 the file link.
  Reading reading("<a href=\"mailto:a@example.org\">a</a> <a href=\"target.htm\">file</a>", 0,
                  window.handle());
  ASSERT_TRUE(reading.session.ok()) << reading.session.error();
  // Set after the document has been read, which is early enough because the path is needed only at
  // the hit on the file link.
  window.setDocumentPath(testFolder() + "doc.htm");
  mapi.calls()->duringSendContext = &reading.session;
  // A lambda without captures converts to the plain function pointer the record holds, so the
  // session has to come in through the context.
  mapi.calls()->duringSend = [](void* context) {
    auto* session = static_cast<htmhost::Session*>(context);
    session->hotspotHit(0);  // mail again: nothing
    session->hotspotHit(1);  // a local file still opens
  };
  EXPECT_EQ(reading.session.hotspotHit(0), 0);
  // A second message begun inside the send would have put more letters between S and O.
  EXPECT_EQ(mapi.calls()->order, "LSO");
  EXPECT_EQ(window.openedFiles(), std::vector<std::string>{testFolder() + "target.htm"});
  // The dialog is closed: mail works again.
  mapi.calls()->duringSend = nullptr;
  EXPECT_EQ(reading.session.hotspotHit(0), 0);
  // The record was not cleared in between, so the second full round follows the first.
  EXPECT_EQ(mapi.calls()->order, "LSOLSO");
}

}  // namespace
