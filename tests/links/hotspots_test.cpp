// The hotspot and anchor tables: URLs handed to the host, growth in steps
// of ten, the base address, and allocation failures in each grow step.
#include "links/hotspots.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "core/context.h"
#include "links/anchors.h"
#include "links/link_run.h"
#include "support/context.h"

namespace {

std::string links(int n, const std::string& href) {
  std::string html;
  for (int i = 0; i < n; ++i) html += "<a href=\"" + href + "\">x</a>";
  return html;
}
std::string names(int n) {
  std::string html;
  for (int i = 0; i < n; ++i) html += "<a name=n" + std::to_string(i) + ">";
  return html;
}

TEST(GetUrl, CutToTheCapacityAndAlwaysTerminated) {
  linktest::Reading r("<a href=\"http://abcd\">x</a>");  // 11 characters
  r.read();
  const auto six = r.session().url(0, 6);
  EXPECT_EQ(six.text, "http:");
  EXPECT_TRUE(six.terminated);
  EXPECT_FALSE(six.overran);
  const auto one = r.session().url(0, 1);
  EXPECT_EQ(one.text, "");
  EXPECT_TRUE(one.terminated);
  EXPECT_FALSE(one.overran);
  EXPECT_EQ(r.url(0, 12), "http://abcd");
}

// Numbers no link-start token announced give the empty text.
TEST(GetUrl, UnannouncedNumbersAreEmpty) {
  linktest::Reading r("<a href=\"http://a\">x</a>");
  r.read();
  for (int32_t n : {-1, 1, 9, 10, 1 << 30}) {
    const auto answer = r.session().url(n, 16);
    EXPECT_EQ(answer.text, "") << n;
    EXPECT_TRUE(answer.terminated) << n;
  }
  linktest::Reading none("no links");
  none.read();
  EXPECT_EQ(none.url(0), "");
}

// Capacities are multiples of ten, from 10 on; each growth adds half, so
// many links copy the table a bounded number of times.
TEST(HotspotTable, GrowsByHalfInStepsOfTen) {
  for (int links : {1, 10, 11, 21}) {
    std::string html;
    for (int i = 0; i < links; ++i) html += "<a href=\"http://h/" + std::to_string(i) + "\">x</a>";
    linktest::Reading r(html);
    r.read();
    EXPECT_EQ(r.cx()->links.hotspotCount, links);
    EXPECT_EQ(r.cx()->links.hotspotCapacity, (links + 9) / 10 * 10) << links;
    for (int i = 0; i < links; ++i) EXPECT_EQ(r.url(i), "http://h/" + std::to_string(i));
    EXPECT_TRUE(r.freeAndCheck());
  }
  EXPECT_EQ(nextCapacity(10, kTableStep), 20);
  EXPECT_EQ(nextCapacity(30, kTableStep), 50);
  EXPECT_EQ(nextCapacity(50, kTableStep), 80);
  EXPECT_EQ(nextCapacity(INT32_MAX - 5, kTableStep), 0);
  const int many = 5000;
  linktest::Reading r(links(many, "http://h"));
  r.read();
  EXPECT_EQ(r.cx()->links.hotspotCapacity % 10, 0);
  EXPECT_GT(r.cx()->links.hotspotCapacity, many);
  EXPECT_LT(r.cx()->links.hotspotCapacity, 2 * many);
  EXPECT_LT(r.host.allocator().calls(), uint64_t{many} + 100);
  EXPECT_TRUE(r.freeAndCheck());
}

// Waiting lists hold 5, then 10, 15, 25, 40 ... numbers.
TEST(WaitingList, FullAtEachCapacity) {
  for (int32_t n : {5, 10, 15, 25, 40, 60}) EXPECT_TRUE(waitingListFull(n)) << n;
  for (int32_t n : {1, 2, 4, 6, 11, 20, 26}) EXPECT_FALSE(waitingListFull(n)) << n;
}

struct BaseCase {
  const char* name;
  const char* html;
  std::string base;
  int32_t rootEnd;
  int32_t dirEnd;
};

class BaseTag : public ::testing::TestWithParam<BaseCase> {};

TEST_P(BaseTag, AddressAndPositions) {
  linktest::Reading r(GetParam().html);
  r.read();
  const LinkState& l = r.cx()->links;
  ASSERT_NE(l.baseAddress, nullptr);
  EXPECT_EQ(std::string(l.baseAddress), GetParam().base);
  EXPECT_EQ(l.baseRootEnd, GetParam().rootEnd);
  EXPECT_EQ(l.baseDirEnd, GetParam().dirEnd);
  EXPECT_TRUE(r.freeAndCheck());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BaseTag,
    ::testing::Values(
        // A scheme and a host only: a slash is added after the host.
        BaseCase{"HostOnlyGetsASlash", "<base href=\"http://host\">", "http://host/", 11, 11},
        BaseCase{"WithPath", "<base href=\"http://abcd/efg/x.htm\">", "http://abcd/efg/x.htm", 11,
                 15},
        BaseCase{"SecondReplacesFirst", "<base href=\"http://a/b/\"><base href=\"http://cc/\">",
                 "http://cc/", 9, 9},
        BaseCase{"WithoutHrefKeepsTheEarlier", "<base href=\"http://a/b/\"><base target=x>",
                 "http://a/b/", 8, 10},
        // The value was complete before the window ran out.
        BaseCase{"CutOffAfterTheValue", "<base href=\"http://h/d/\"", "http://h/d/", 8, 10}),
    [](const ::testing::TestParamInfo<BaseCase>& p) { return std::string(p.param.name); });

TEST(BaseTag, OverLongValueKeptWhole) {
  const std::string value = "http://h/" + std::string(3000, 'd') + "/";
  linktest::Reading r("<base href=\"" + value + "\">");
  r.read();
  ASSERT_NE(r.cx()->links.baseAddress, nullptr);
  EXPECT_EQ(std::string(r.cx()->links.baseAddress), value);
  EXPECT_EQ(r.cx()->links.baseDirEnd, static_cast<int32_t>(value.size()) - 1);
  EXPECT_TRUE(r.freeAndCheck());
}

TEST(BaseTag, IgnoredInConversionUse) {
  for (uint32_t flags : {uint32_t{HTM_OPT_TEXT_ONLY}, uint32_t{HTM_OPT_IMAGE_REFS}}) {
    linktest::Reading r("<base href=\"http://h/d/\">", flags);
    r.read();
    EXPECT_EQ(r.cx()->links.baseAddress, nullptr) << flags;
  }
}

// A base whose copy cannot be allocated leaves no base address, and the fill
// reports 6; the first one is not kept in its place.
TEST(BaseTag, FailedCopyLeavesNoBaseAndGivesResultSix) {
  const char* doc = "<base href=\"http://a/\"> <base href=\"http://b/\">";
  linktest::Reading counting(doc);
  counting.read();
  const uint64_t calls = counting.host.allocator().calls();
  int withoutBase = 0;
  for (uint64_t n = 1; n <= calls; ++n) {
    linktest::Reading r(doc);
    r.host.allocator().failAt(n);
    r.read();
    const char* base = r.cx() != nullptr ? r.cx()->links.baseAddress : nullptr;
    if (r.cx() != nullptr && base == nullptr) {
      ++withoutBase;
      // Links would resolve differently: the fill says memory ran out.
      EXPECT_TRUE(r.anyResult(HTM_ERR_MEMORY)) << n;
    }
    if (base != nullptr) {
      EXPECT_EQ(std::string(base), "http://b/") << n;
    }
    EXPECT_TRUE(r.freeAndCheck()) << n;
  }
  EXPECT_GT(withoutBase, 0);
}

// Each grow step, made to fail: the step returns 0 and leaves the table as
// it was.
TEST(GrowOperations, FailureLeavesTheTableAlone) {
  htmtest::Started s("");
  LinkState& l = s.cx->links;
  htmhost::Allocator& a = s.host.allocator();

  a.failAt(1);
  EXPECT_EQ(growHotspotTable(s.cx), 0);
  EXPECT_EQ(l.hotspotTable, nullptr);
  EXPECT_EQ(l.hotspotCapacity, 0);
  ASSERT_EQ(growHotspotTable(s.cx), 1);
  l.hotspotCount = 10;
  char** before = l.hotspotTable;
  a.failAt(1);
  EXPECT_EQ(growHotspotTable(s.cx), 0);
  EXPECT_EQ(l.hotspotTable, before);
  EXPECT_EQ(l.hotspotCapacity, 10);
  l.hotspotCount = 0;

  a.failAt(1);
  EXPECT_EQ(growAnchorTable(s.cx), 0);
  EXPECT_EQ(l.anchorTable, nullptr);
  EXPECT_EQ(l.anchorCapacity, 0);

  // A waiting list past its first five places.
  const uint8_t name[] = "s";
  ASSERT_EQ(defineAnchor(s.cx, name, 0), 1);  // record 0 for the empty name
  AnchorRecord& r = l.anchorTable[0];
  r.anchorIndex = -1;
  r.linkRef = 0;
  a.failAt(1);
  EXPECT_EQ(growWaitingList(s.cx, 0), 0);
  EXPECT_EQ(r.waitingList, nullptr);
  ASSERT_EQ(growWaitingList(s.cx, 0), 1);
  int32_t* list = r.waitingList;
  r.linkRef = 5;
  a.failAt(1);
  EXPECT_EQ(growWaitingList(s.cx, 0), 0);
  EXPECT_EQ(r.waitingList, list);
  r.linkRef = 1;
}

struct GrowFailure {
  const char* name;
  std::string html;
  uint32_t flags;
  // Which allocation fails, counted back from the last (the document's last
  // allocation comes after its links).
  int32_t fromLast;
  std::function<bool(const LinkState&)> leftAsBefore;
};

class GrowFailureInDocument : public ::testing::TestWithParam<GrowFailure> {};

// The fill reports 6, the table is as it was, the document goes on, and
// every block comes back.
TEST_P(GrowFailureInDocument, ResultSixAndNothingLost) {
  const GrowFailure& c = GetParam();
  linktest::Reading counting(c.html, c.flags);
  counting.read();
  const uint64_t calls = counting.host.allocator().calls();
  linktest::Reading r(c.html + "<p>after", c.flags);
  r.host.allocator().failAt(calls - static_cast<uint64_t>(c.fromLast));
  r.read();
  EXPECT_TRUE(r.anyResult(HTM_ERR_MEMORY));
  EXPECT_TRUE(c.leftAsBefore(r.cx()->links));
  EXPECT_NE(r.listing().find("TEXT \"after\""), std::string::npos);
  EXPECT_EQ(r.errors, "");
  EXPECT_TRUE(r.freeAndCheck());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GrowFailureInDocument,
    ::testing::Values(
        // The eleventh link grows the hotspot table before it copies its value.
        GrowFailure{
            "HotspotTable", links(11, "http://h"), 0, 2,
            [](const LinkState& l) { return l.hotspotCapacity == 10 && l.hotspotCount == 10; }},
        // The eleventh name grows the anchor table before it copies the name.
        GrowFailure{
            "AnchorTable", names(11), 0, 2,
            [](const LinkState& l) { return l.anchorCapacity == 10 && l.anchorCount == 10; }},
        // The sixth link waiting for one name grows its waiting list.
        GrowFailure{"WaitingList", links(6, "#w"), 0, 1,
                    [](const LinkState& l) {
                      return l.hotspotCount == 5 && l.anchorTable[0].linkRef == 5;
                    }},
        GrowFailure{"FirstWaitingList", links(2, "#w"), 0, 1,
                    [](const LinkState& l) {
                      return l.hotspotCount == 1 && l.anchorTable[0].waitingList == nullptr &&
                             l.anchorTable[0].linkRef == 0;
                    }},
        // The name's definition cannot store its reference: it stays waiting.
        GrowFailure{"AnchorReference", "<a href=\"#w\">x</a><a name=w>", 0, 1,
                    [](const LinkState& l) {
                      return l.anchorTable[0].anchorIndex == -1 && l.hotspotTable[0] == nullptr;
                    }},
        GrowFailure{"TargetAppended", "<a href=u target=w>x</a>",
                    HTM_OPT_IMAGE_REFS | HTM_OPT_KEEP_LINKS, 1,
                    [](const LinkState& l) {
                      return l.hotspotCount == 0 && l.hotspotTable[0] == nullptr;
                    }}),
    [](const ::testing::TestParamInfo<GrowFailure>& p) { return std::string(p.param.name); });

// Every allocation of a document with links, made to fail in turn: nothing
// is lost, and no hotspot ever gives a wrong address.
TEST(GrowFailureInDocument, EveryAllocationInTurn) {
  std::string html = links(12, "#w") + "<a name=w>" + names(12) + links(11, "http://h");
  linktest::Reading counting(html);
  counting.read();
  const uint64_t calls = counting.host.allocator().calls();
  for (uint64_t n = 1; n <= calls; ++n) {
    linktest::Reading r(html);
    r.host.allocator().failAt(n);
    r.read();
    // A link whose value could not be stored is no hotspot: the numbers
    // after it move up by one.
    bool webSeen = false;
    for (int32_t h = 0; r.cx() != nullptr && h < r.cx()->links.hotspotCount; ++h) {
      const std::string url = r.url(h);
      EXPECT_TRUE(url.empty() || url == "#" || url == "http://h") << n << " " << h << " " << url;
      if (url == "#") {
        EXPECT_FALSE(webSeen) << n << " " << h;
      }
      webSeen = webSeen || url == "http://h";
    }
    EXPECT_EQ(r.errors, "") << n;
    EXPECT_TRUE(r.freeAndCheck()) << "failing allocation " << n;
  }
}

}  // namespace

namespace {

// Links to each of many names, in reverse order, jump to the right anchor;
// names differing only in case are one name.
std::vector<uintptr_t> jumpsOf(linktest::Reading& r, int32_t hotspots) {
  std::vector<uintptr_t> jumps;
  for (int32_t h = 0; h < hotspots; ++h) {
    r.host.notifier().clearEvents();
    r.session().hotspotHit(h);
    const auto events = r.host.notifier().eventsOf(HTM_EVENT_JUMP);
    jumps.push_back(events.size() == 1 ? events[0].value : 0);
  }
  return jumps;
}

std::string namesAndLinksBack(int n) {
  std::string html = names(n);
  for (int i = n - 1; i >= 0; --i) html += "<a href=\"#N" + std::to_string(i) + "\">x</a>";
  return html;
}

TEST(AnchorNames, ManyNamesEachFound) {
  const int n = 3000;
  linktest::Reading r(namesAndLinksBack(n));
  r.read();
  EXPECT_EQ(r.cx()->links.anchorCount, n);
  const auto jumps = jumpsOf(r, n);
  for (int i = 0; i < n; ++i) ASSERT_EQ(jumps[static_cast<size_t>(i)], uintptr_t(n - i)) << i;
  EXPECT_TRUE(r.freeAndCheck());
}

// Without memory for the name index, names are still found.
TEST(AnchorNames, FoundWhenTheIndexCannotGrow) {
  const int n = 80;
  const std::string html = namesAndLinksBack(n);
  linktest::Reading counting(html);
  counting.read();
  const uint64_t calls = counting.host.allocator().calls();
  for (uint64_t k = 1; k <= calls; ++k) {
    linktest::Reading r(html);
    r.host.allocator().failAt(k);
    r.read();
    if (r.cx() == nullptr) continue;
    const auto jumps = jumpsOf(r, r.cx()->links.hotspotCount);
    // A link whose value could not be stored is no hotspot, and a link to a
    // name whose definition failed does nothing; every other one jumps to
    // the anchor of its own name.
    const LinkState& l = r.cx()->links;
    auto jumpsTo = [&](uintptr_t v, int i) {
      return v >= 1 && v <= uintptr_t(l.anchorCount) &&
             std::string(l.anchorTable[v - 1].name) == "n" + std::to_string(i);
    };
    size_t h = 0;
    for (int i = n - 1; i >= 0 && h < jumps.size(); --i) {
      if (jumps[h] == 0 || jumpsTo(jumps[h], i)) ++h;
    }
    EXPECT_EQ(h, jumps.size()) << "failing allocation " << k;
    EXPECT_GE(jumps.size(), size_t{n - 1}) << k;
    EXPECT_TRUE(r.freeAndCheck()) << k;
  }
}

}  // namespace
