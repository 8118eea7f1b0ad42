// Character tags through the attribute and font stacks: long and short
// names, mis-nested and repeated tags, and tags with attributes.
#include <gtest/gtest.h>

#include <string>

#include "support/names.h"
#include "support/run.h"

namespace {

struct CharCase {
  std::string html;
  std::string listing;
};

class CharacterTags : public ::testing::TestWithParam<CharCase> {};

TEST_P(CharacterTags, MatchesExpectedTokens) {
  EXPECT_EQ(htmtest::body(GetParam().html), GetParam().listing) << GetParam().html;
}

const char* const kFixed = "FONT id=2 size=10 face=\"Courier New\"\n";
const char* const kNormal = "FONT id=1 size=12 face=\"Times New Roman\"\n";

std::string fixedAround(const char* text) {
  return std::string(kFixed) + "TEXT \"" + text + "\"\n" + kNormal;
}

INSTANTIATE_TEST_SUITE_P(
    Attributes, CharacterTags,
    ::testing::Values(
        CharCase{"<b>x</b>", "ATTR +bold\nTEXT \"x\"\nATTR -bold\n"},
        CharCase{"<bold>x</bold>", "ATTR +bold\nTEXT \"x\"\nATTR -bold\n"},
        CharCase{"<B class=x>x</B >", "ATTR +bold\nTEXT \"x\"\nATTR -bold\n"},
        CharCase{"<strongest>x</strong>", "ATTR +bold\nTEXT \"x\"\nATTR -bold\n"},
        CharCase{
            "<i>x</i><italic>y</italic>",
            "ATTR +italic\nTEXT \"x\"\nATTR -italic\nATTR +italic\nTEXT \"y\"\nATTR -italic\n"},
        // i and u count only when '>' follows at once.
        CharCase{"<i class=x>q</i>", "TEXT \"q\"\n"}, CharCase{"<u class=x>q</u>", "TEXT \"q\"\n"},
        CharCase{
            "<em>a</em><cite>b</cite>",
            "ATTR +italic\nTEXT \"a\"\nATTR -italic\nATTR +italic\nTEXT \"b\"\nATTR -italic\n"},
        CharCase{
            "<dfn>a</dfn><var>b</var>",
            "ATTR +italic\nTEXT \"a\"\nATTR -italic\nATTR +italic\nTEXT \"b\"\nATTR -italic\n"},
        CharCase{"<underline>a</u>", "ATTR +underline\nTEXT \"a\"\nATTR -underline\n"},
        CharCase{"<s>x</strike>", "ATTR +strike\nTEXT \"x\"\nATTR -strike\n"},
        CharCase{"<sup>2</sup>", "ATTR +superscript\nTEXT \"2\"\nATTR -superscript\n"},
        CharCase{"<subtitle>2</sub>", "ATTR +subscript\nTEXT \"2\"\nATTR -subscript\n"}),
    htmtest::CaseName());

INSTANTIATE_TEST_SUITE_P(
    Nesting, CharacterTags,
    ::testing::Values(
        // The inner repeat is not switched off by its own closing tag.
        CharCase{"<b><b>x</b>y</b>z",
                 "ATTR +bold\nTEXT \"x\"\nTEXT \"y\"\nATTR -bold\nTEXT \"z\"\n"},
        // </b> drops the italic entry above it; </i> still switches italic off.
        CharCase{"<b><i>x</b>y</i>z",
                 "ATTR +bold\nATTR +italic\nTEXT \"x\"\nATTR -bold\nTEXT \"y\"\nATTR -italic\n"
                 "TEXT \"z\"\n"},
        CharCase{"x</b>y", "TEXT \"x\"\nTEXT \"y\"\n"},
        // </s> takes the repeat off the stack; </strike> then finds the push
        // that switched the attribute on.
        CharCase{"<s><strike>x</s>y</strike>",
                 "ATTR +strike\nTEXT \"x\"\nTEXT \"y\"\nATTR -strike\n"}),
    htmtest::CaseName());

INSTANTIATE_TEST_SUITE_P(
    Fonts, CharacterTags,
    ::testing::Values(CharCase{"<kbd>x</kbd>", std::string(kFixed) + "ATTR +bold\nTEXT \"x\"\n" +
                                                   kNormal + "ATTR -bold\n"},
                      CharCase{"<code>a</code>", fixedAround("a")},
                      CharCase{"<samp>a</samp>", fixedAround("a")},
                      CharCase{"<tt>a</tt>", fixedAround("a")},
                      // Not recognised when opening; the closing tag then finds no push.
                      CharCase{"<tt class=x>a</tt>", "TEXT \"a\"\n"},
                      CharCase{"<big><big>x</big></big>",
                               "FONT id=1 size=14 face=\"Times New Roman\"\n"
                               "FONT id=1 size=18 face=\"Times New Roman\"\nTEXT \"x\"\n"
                               "FONT id=1 size=14 face=\"Times New Roman\"\n" +
                                   std::string(kNormal)},
                      CharCase{"<small>x</small>",
                               "FONT id=1 size=10 face=\"Times New Roman\"\nTEXT \"x\"\n" +
                                   std::string(kNormal)}),
    htmtest::CaseName());

}  // namespace
