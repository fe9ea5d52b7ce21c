/*
 * Feeds the same input and limit to Echo::Text and Echo::Quoted and compares both results with
 * exact strings. The cases cover the cut at the limit, the escaping of control characters and
 * quotes, and bytes that do not form valid UTF-8. A last test leaves the limit out to check the
 * default one on a large input.
 */
#include <gtest/gtest.h>

#include "platform/core/Echo.h"

using namespace ls;

namespace {

struct EchoCase {
    const char* name;
    std::string in;
    // Counts characters, not bytes: with a limit of 2, three two-byte characters keep the first
    // two, four bytes in all, and the suffix still reports the 6 bytes of the whole input.
    size_t limit;
    std::string text;    // Echo::Text
    // When the text is cut, the dots stay inside the quotes and the byte count follows the closing
    // one.
    std::string quoted;  // Echo::Quoted
};

class EchoTest : public ::testing::TestWithParam<EchoCase> {};

TEST_P(EchoTest, CutsAndEscapes) {
    const EchoCase& c = GetParam();
    EXPECT_EQ(Echo::Text(c.in, c.limit), c.text);
    EXPECT_EQ(Echo::Quoted(c.in, c.limit), c.quoted);
}

// NulInside passes an explicit length of 3, since a string built from the bare literal would end
// at the NUL. Case names become part of the test names, so they must be unique and hold no spaces
// or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Texts, EchoTest,
    ::testing::Values(
        EchoCase{"Plain", "river", 60, "river", "\"river\""}, EchoCase{"Empty", "", 60, "", "\"\""},
        EchoCase{"AtTheLimit", "abcde", 5, "abcde", "\"abcde\""},
        EchoCase{"OverTheLimit", "abcdef", 5, "abcde... (6 bytes)", "\"abcde...\" (6 bytes)"},
        EchoCase{"Controls", "a\nb\r\tc\x01\x7f", 60, "a\\nb\\r\\tc\\x01\\x7f", "\"a\\nb\\r\\tc\\x01\\x7f\""},
        EchoCase{"QuotesOnlyEscapedWhenQuoted", "say \"hi\" \\o/", 60, "say \"hi\" \\o/",
                 "\"say \\\"hi\\\" \\\\o/\""},
        // Two-, three- and four-byte characters are kept and count as one each.
        EchoCase{"Utf8Kept", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", 60,
                 "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
                 "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
        EchoCase{"CutNeverSplitsACharacter", "\xc3\xa9\xc3\xa9\xc3\xa9", 2, "\xc3\xa9\xc3\xa9... (6 bytes)",
                 "\"\xc3\xa9\xc3\xa9...\" (6 bytes)"},
        EchoCase{"StrayBytes", "a\xff\x80z", 60, "a\\xff\\x80z", "\"a\\xff\\x80z\""},
        EchoCase{"OverlongAndSurrogate", "\xc0\xaf\xed\xa0\x80", 60, "\\xc0\\xaf\\xed\\xa0\\x80",
                 "\"\\xc0\\xaf\\xed\\xa0\\x80\""},
        EchoCase{"BeyondU10FFFF", "\xf4\x90\x80\x80", 60, "\\xf4\\x90\\x80\\x80", "\"\\xf4\\x90\\x80\\x80\""},
        EchoCase{"TruncatedAtTheEnd", "ok\xe2\x82", 60, "ok\\xe2\\x82", "\"ok\\xe2\\x82\""},
        EchoCase{"NulInside", std::string("a\0b", 3), 60, "a\\x00b", "\"a\\x00b\""}),
    [](const ::testing::TestParamInfo<EchoCase>& info) { return std::string(info.param.name); });

// 1 << 20 is 1048576, the count expected in the suffix, while the kept part is only kValueLimit
// characters long.
TEST(EchoTest, AMegabyteBecomesOneShortLine) {
    const std::string big(1 << 20, 'x');
    EXPECT_EQ(Echo::Quoted(big), "\"" + std::string(Echo::kValueLimit, 'x') + "...\" (1048576 bytes)");
}

}  // namespace
