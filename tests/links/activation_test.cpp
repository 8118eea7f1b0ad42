// Activating hotspots: anchor jumps, web addresses joined to the base,
// mail through the desktop's mail program, and local files opened through
// the host window.
#include "links/activation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/context.h"
#include "links/anchors.h"
#include "links/hotspots.h"
#include "links/link_run.h"
#include "support/context.h"

namespace {

using linktest::Reading;
using linktest::ScopedPath;
using linktest::TempDir;

// Everything the host was asked for by one activation.
struct Asked {
  std::vector<uintptr_t> jumps;
  std::vector<std::string> addresses;
  std::vector<std::string> files;
};

Asked hit(Reading& r, int32_t hotspot) {
  r.host.notifier().clearEvents();
  const size_t addresses = r.host.openedAddresses().size();
  const size_t files = r.host.hasWindow() ? r.host.window().openedFiles().size() : 0;
  EXPECT_EQ(r.session().hotspotHit(hotspot), 0);
  Asked a;
  for (const auto& e : r.host.notifier().eventsOf(HTM_EVENT_JUMP)) a.jumps.push_back(e.value);
  a.addresses.assign(r.host.openedAddresses().begin() + static_cast<long>(addresses),
                     r.host.openedAddresses().end());
  if (r.host.hasWindow()) {
    const auto opened = r.host.window().openedFiles();
    a.files.assign(opened.begin() + static_cast<long>(files), opened.end());
  }
  return a;
}

TEST(AnchorJump, SendsTheAnchorNumber) {
  // Anchor index 258 has the bytes 0x01 and 0x02 in its reference.
  std::string html;
  for (int i = 0; i < 259; ++i) html += "<a name=n" + std::to_string(i) + ">";
  html += "<a href=\"#n258\">x</a><a href=\"#n0\">y</a>";
  Reading r(html);
  r.read();
  EXPECT_EQ(hit(r, 0).jumps, std::vector<uintptr_t>{259});
  EXPECT_EQ(hit(r, 1).jumps, std::vector<uintptr_t>{1});
  EXPECT_TRUE(r.freeAndCheck());
}

// An anchor reference holds 16 bits of the index: a link to a later name
// is an empty entry that does nothing, never a jump to a wrong anchor.
TEST(AnchorJump, NamesPastTheSixteenBitIndexAreEmpty) {
  htmtest::Started s("");
  HtmContext* cx = s.cx;
  const int32_t count = kReachableAnchors + 2;
  for (int32_t i = 0; i < count; ++i) {
    const std::string name = "n" + std::to_string(i);
    ASSERT_EQ(defineAnchor(cx, reinterpret_cast<const uint8_t*>(name.data()),
                           static_cast<int32_t>(name.size())),
              1);
  }
  // Defined names: the last reachable one and the first beyond.
  for (const char* href : {"#n65535", "#n65536"}) {
    uint32_t target = 0;
    ASSERT_EQ(storeHref(cx, reinterpret_cast<const uint8_t*>(href),
                        static_cast<int32_t>(std::strlen(href)), &target),
              1);
    ++cx->links.hotspotCount;
  }
  // A link waiting for a name beyond the limit stays empty when it comes.
  const char* waiting = "#late";
  uint32_t target = 0;
  ASSERT_EQ(storeHref(cx, reinterpret_cast<const uint8_t*>(waiting), 5, &target), 1);
  ++cx->links.hotspotCount;
  ASSERT_EQ(defineAnchor(cx, reinterpret_cast<const uint8_t*>("late"), 4), 1);

  auto jumps = [&](int32_t h) {
    s.host.notifier().clearEvents();
    hotspotHit(cx, h);
    return s.host.notifier().eventsOf(HTM_EVENT_JUMP);
  };
  ASSERT_EQ(jumps(0).size(), 1u);
  EXPECT_EQ(jumps(0)[0].value, 65536u);
  EXPECT_TRUE(jumps(1).empty());
  EXPECT_EQ(cx->links.hotspotTable[1], nullptr);
  EXPECT_TRUE(jumps(2).empty());
  EXPECT_EQ(cx->links.hotspotTable[2], nullptr);
}

struct AddressCase {
  const char* name;
  const char* html;
  std::string opened;
};

class WebAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(WebAddress, GivenToTheHost) {
  Reading r(GetParam().html);
  r.read();
  const Asked a = hit(r, 0);
  EXPECT_EQ(a.addresses, std::vector<std::string>{GetParam().opened});
  EXPECT_TRUE(a.jumps.empty());
  EXPECT_TRUE(a.files.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WebAddress,
    ::testing::Values(
        AddressCase{"Http", "<a href=\"http://h/p\">x</a>", "http://h/p"},
        AddressCase{"CapitalsCount", "<a href=\"HTTP://H/P\">x</a>", "HTTP://H/P"},
        AddressCase{"Https", "<a href=\"https://h/p\">x</a>", "https://h/p"},
        AddressCase{"Ftp", "<a href=\"ftp://h/p\">x</a>", "ftp://h/p"},
        AddressCase{"SchemeRelative", "<a href=\"//h/p\">x</a>", "//h/p"},
        // Absolute addresses are not joined to the base.
        AddressCase{"AbsoluteIgnoresBase", "<base href=\"http://b/d/\"><a href=\"http://h/\">x</a>",
                    "http://h/"},
        // Root 11 characters, last slash at 15.
        AddressCase{"RootedJoinsSchemeAndHost",
                    "<base href=\"http://abcd/efg/x.htm\"><a href=\"/r.htm\">x</a>",
                    "http://abcd/r.htm"},
        AddressCase{"RelativeJoinsTheFolder",
                    "<base href=\"http://abcd/efg/x.htm\"><a href=\"r.htm\">x</a>",
                    "http://abcd/efg/r.htm"},
        AddressCase{"BaseWithoutPath", "<base href=\"http://host\"><a href=\"r.htm\">x</a>",
                    "http://host/r.htm"},
        AddressCase{"RootedOnBaseWithoutPath", "<base href=\"http://host\"><a href=\"/r\">x</a>",
                    "http://host/r"},
        // With a base, every remaining entry is joined, mail included.
        AddressCase{"MailJoinedToTheBase",
                    "<base href=\"http://abcd/efg/x.htm\"><a href=\"mailto:a@b\">x</a>",
                    "http://abcd/efg/mailto:a@b"}),
    [](const ::testing::TestParamInfo<AddressCase>& p) { return std::string(p.param.name); });

// A base and an entry far longer than the fixed texts of an address: the
// host gets the whole address, never a cut one.
TEST(WebAddress, OverLongBaseAndEntryJoinedWhole) {
  const std::string base = "http://h/" + std::string(2000, 'b') + "/";
  const std::string entry = std::string(2000, 'e') + ".htm";
  Reading r("<base href=\"" + base + "\"><a href=\"" + entry + "\">x</a>");
  r.read();
  EXPECT_EQ(hit(r, 0).addresses, std::vector<std::string>{base + entry});
  EXPECT_TRUE(r.freeAndCheck());
}

TEST(Activation, EmptyEntriesAndUnknownNumbersDoNothing) {
  Reading r("<a href=\"\">x</a><a href=\"#never\">y</a>");
  r.host.window();
  r.read();
  for (int32_t h : {0, 1, 2, -1, 1 << 30}) {
    const Asked a = hit(r, h);
    EXPECT_TRUE(a.jumps.empty() && a.addresses.empty() && a.files.empty()) << h;
    EXPECT_TRUE(r.host.window().messages().empty()) << h;
  }
}

class Mail : public ::testing::Test {
 protected:
  void SetUp() override { linktest::writeFakeMailProgram(dir); }
  std::string log() const { return linktest::readFile(dir.path() + "/mail.log"); }
  TempDir dir;
};

struct MailCase {
  const char* name;
  const char* href;
  std::string arguments;  // one a line
};

class MailArguments : public Mail, public ::testing::WithParamInterface<MailCase> {};

// The mail program gets exactly --subject ADDRESS mailto:ADDRESS; an
// address that begins with '-' is never an option of its own, and nothing
// in the address reaches a shell.
TEST_P(MailArguments, PassedToTheMailProgram) {
  ScopedPath path(dir.path());
  Reading r(std::string("<a href=\"") + GetParam().href + "\">x</a>");
  r.read();
  EXPECT_NE(r.listing().find("cursor=0x43550001"), std::string::npos);
  const Asked a = hit(r, 0);
  EXPECT_TRUE(a.addresses.empty());
  EXPECT_EQ(log(), GetParam().arguments);
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/touched"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MailArguments,
    ::testing::Values(
        MailCase{"Address", "mailto:a@b.c", "--subject\na@b.c\nmailto:a@b.c\n"},
        // The query part stays in the address and in the subject.
        MailCase{"QueryKept", "mailto:a@b.c?cc=d@e",
                 "--subject\na@b.c?cc=d@e\nmailto:a@b.c?cc=d@e\n"},
        MailCase{"CapitalScheme", "MAILTO:a@b", "--subject\na@b\nmailto:a@b\n"},
        // A leading space keeps the subject a value.
        MailCase{"LeadingDash", "mailto:--help", "--subject\n --help\nmailto:--help\n"},
        MailCase{"NothingAfterTheScheme", "mailto:", "--subject\n\nmailto:\n"},
        MailCase{"ShellCharactersStayText", "mailto:a;touch${IFS}touched`touch${IFS}touched`@b",
                 "--subject\na;touch${IFS}touched`touch${IFS}touched`@b\n"
                 "mailto:a;touch${IFS}touched`touch${IFS}touched`@b\n"}),
    [](const ::testing::TestParamInfo<MailCase>& p) { return std::string(p.param.name); });

// "mailto" alone has no colon to step over: the address is empty.
TEST_F(Mail, SchemeAloneGivesTheEmptyAddress) {
  ScopedPath path(dir.path());
  Reading r("<a href=\"mailto\">x</a>");
  r.read();
  hit(r, 0);
  EXPECT_EQ(log(), "--subject\n\nmailto:\n");
}

TEST_F(Mail, NoMailProgramMeansInactiveAndNothingSent) {
  TempDir empty;
  ScopedPath path(empty.path());
  Reading r("<a href=\"mailto:a@b\">x</a>");
  r.read();
  EXPECT_NE(r.listing().find("cursor=0x0 "), std::string::npos);
  const Asked a = hit(r, 0);
  EXPECT_TRUE(a.addresses.empty());
  EXPECT_EQ(log(), "");
}

// A program of that name that cannot be run is no mail program.
TEST_F(Mail, NotExecutableIsNotAvailable) {
  std::filesystem::permissions(dir.path() + "/xdg-email", std::filesystem::perms::owner_read);
  ScopedPath path(dir.path());
  Reading r("<a href=\"mailto:a@b\">x</a>");
  r.read();
  EXPECT_NE(r.listing().find("cursor=0x0 "), std::string::npos);
  hit(r, 0);
  EXPECT_EQ(log(), "");
}

TEST_F(Mail, NotSentWhileStartIsPending) {
  ScopedPath path(dir.path());
  Reading r("<a href=\"mailto:a@b\">x</a>");
  r.read();
  r.cx()->startPending = 1;
  hit(r, 0);
  EXPECT_EQ(log(), "");
  r.cx()->startPending = 0;
  hit(r, 0);
  EXPECT_EQ(log(), "--subject\na@b\nmailto:a@b\n");
  EXPECT_EQ(r.cx()->startPending, 0);
}

TEST_F(Mail, OverLongAddressSendsNothing) {
  ScopedPath path(dir.path());
  Reading r("<a href=\"mailto:" + std::string(2000, 'm') + "@b\">x</a>");
  r.read();
  hit(r, 0);
  EXPECT_EQ(log(), "");
}

// Local files: a folder with the document and a page beside it.
class LocalFile : public ::testing::Test {
 protected:
  void SetUp() override {
    document = dir.file("doc.htm");
    page = dir.file("page.htm");
    std::filesystem::create_directory(dir.path() + "/sub");
  }
  Reading& read(const std::string& html, uint32_t flags = 0, bool withPath = true) {
    reading = std::make_unique<Reading>(html, flags);
    if (withPath) reading->host.window().setDocumentPath(document);
    reading->host.window();
    reading->read();
    return *reading;
  }
  TempDir dir;
  std::string document;
  std::string page;
  std::unique_ptr<Reading> reading;
};

TEST_F(LocalFile, FoundInTheDocumentsFolder) {
  Reading& r = read("<a href=page.htm>x</a>");
  EXPECT_NE(r.listing().find("cursor=0x43550001"), std::string::npos);
  EXPECT_EQ(hit(r, 0).files, std::vector<std::string>{page});
}

// Folders named in the link are dropped for the document's folder.
TEST_F(LocalFile, FoldersOfTheLinkDropped) {
  Reading& r = read("<a href=\"elsewhere/page.htm\">x</a>");
  EXPECT_EQ(r.url(0), "elsewhere\\page.htm");
  EXPECT_EQ(hit(r, 0).files, std::vector<std::string>{page});
}

TEST_F(LocalFile, AbsolutePathKeptAsItIs) {
  Reading& r = read("<a href=\"" + page + "\">x</a>", 0, false);
  EXPECT_NE(r.listing().find("cursor=0x43550001"), std::string::npos);
  EXPECT_EQ(hit(r, 0).files, std::vector<std::string>{page});
}

// In conversion use the link is not checked while reading, so the '#' part
// is cut at activation, and the entry stays cut.
TEST_F(LocalFile, FragmentCutAtActivation) {
  Reading& r = read("<a href=\"page.htm#part\">x</a>", HTM_OPT_IMAGE_REFS | HTM_OPT_KEEP_LINKS);
  EXPECT_EQ(r.url(0), "page.htm#part");
  EXPECT_EQ(hit(r, 0).files, std::vector<std::string>{page});
  EXPECT_EQ(r.url(0), "page.htm");
}

TEST_F(LocalFile, MissingFileOpensNothing) {
  Reading& r = read("<a href=\"gone.htm\">x</a>");
  EXPECT_NE(r.listing().find("cursor=0x0 "), std::string::npos);
  EXPECT_TRUE(hit(r, 0).files.empty());
}

// A folder named with its trailing slash is not a file.
TEST_F(LocalFile, FolderWithTrailingSlashIsNotAFile) {
  Reading& r = read("<a href=\"" + dir.path() + "/sub/\">x</a>");
  EXPECT_NE(r.listing().find("cursor=0x0 "), std::string::npos);
  EXPECT_TRUE(hit(r, 0).files.empty());
}

TEST_F(LocalFile, NoWindowOpensNothing) {
  Reading r("<a href=page.htm>x</a>");
  r.read();
  EXPECT_NE(r.listing().find("cursor=0x0 "), std::string::npos);
  EXPECT_TRUE(hit(r, 0).files.empty());
}

// Paths longer than the fixed texts: nothing is found or opened, and
// nothing is written past them (the sanitizer build watches).
TEST_F(LocalFile, OverLongPathsOpenNothing) {
  const std::string longName(600, 'n');
  Reading& r = read("<a href=\"" + longName + ".htm\">x</a><a href=\"" + dir.path() + "/" +
                    std::string(600, 'd') + "/page.htm\">y</a>");
  EXPECT_TRUE(hit(r, 0).files.empty());
  // The second link's file name is found beside the document.
  EXPECT_EQ(hit(r, 1).files, std::vector<std::string>{page});
}

// A document path that fills the host's record may have been cut: its
// folder is not used, so no file of another folder is opened.
TEST_F(LocalFile, OverLongDocumentPathOpensNothing) {
  document = dir.path() + "/" + std::string(600, 'p') + "/doc.htm";
  Reading& r = read("<a href=page.htm>x</a>");
  EXPECT_TRUE(hit(r, 0).files.empty());
}

// The document's folder and the file name together longer than a path
// buffer: nothing is opened.
TEST_F(LocalFile, JoinedPathTooLongOpensNothing) {
  document = dir.path() + "/" + std::string(200, 'p') + "/doc.htm";
  Reading& r = read("<a href=\"" + std::string(400, 'f') + ".htm\">x</a>");
  EXPECT_TRUE(hit(r, 0).files.empty());
}

}  // namespace
