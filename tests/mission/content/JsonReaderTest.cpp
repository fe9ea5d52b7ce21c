/*
 * Checks how JSON text becomes typed values and how each refusal is worded. Documents are given as
 * strings with a short file name, which must come back at the front of the message, followed by
 * the path to the value. Most checks run a read inside Failure, which turns the outcome into a
 * string, so success and error are compared alike. The reader also remembers which fields were
 * asked for, and Done relies on that.
 */
#include <gtest/gtest.h>

#include <functional>

#include "mission/content/JsonReader.h"

using namespace ls;

namespace {

// Catches only ContentError; any other exception escapes and fails the test. The fixed text for
// success lets a caller expect "no error" through the same string comparison.
std::string Failure(const std::function<void()>& read) {
    try {
        read();
    } catch (const ContentError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(JsonReaderTest, PathsFollowFieldsAndIndices) {
    JsonReader r = JsonReader::FromText(R"({"a": {"list": [1, {"b": [true, "x"]}]}})", "content/t.json");
    // Each step adds to the path: field names are joined with dots, indices go in brackets.
    JsonReader b = r.Get("a").Get("list").At(1).Get("b");
    EXPECT_EQ(b.path(), "a.list[1].b");
    EXPECT_EQ(Failure([&] { b.At(1).Float(); }),
              "content/t.json: a.list[1].b[1]: expected a number, found a string");
    // An absent element or field is reported against its container. The root's path is empty, so
    // the next message has no path between file and text.
    EXPECT_EQ(Failure([&] { b.At(5); }), "content/t.json: a.list[1].b: has no element 5");
    EXPECT_EQ(Failure([&] { r.Get("z"); }), "content/t.json: missing field \"z\"");
}

TEST(JsonReaderTest, DoneRejectsFieldsNobodyRead) {
    JsonReader r = JsonReader::FromText(R"({"pos": [1, 2, 3], "yaw": 4, "yew": 5})", "f");
    EXPECT_EQ(r.Get("pos").Vec3(), glm::vec3(1, 2, 3));
    // A field that is present wins over the default, and reading it this way counts as reading it
    // for Done.
    EXPECT_EQ(r.FloatOr("yaw", 0), 4.0f);
    EXPECT_FLOAT_EQ(r.FloatOr("pitch", 7.5f), 7.5f);
    EXPECT_EQ(Failure([&] { r.Done(); }), "f: unknown field \"yew\"");
    (void)r.Find("yew");
    // Looking the field up is enough to mark it as known, even though the value is dropped.
    EXPECT_NO_THROW(r.Done());
}

struct ColourCase {
    const char* text;
    // Channels run from 0 to 1, and six digits leave alpha at 1.
    Color want;
};

class JsonColourTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(JsonColourTest, ReadsHexColours) {
    const ColourCase c = GetParam();
    JsonReader r = JsonReader::FromText(std::string("{\"c\": \"") + c.text + "\"}", "f");
    const Color got = r.Get("c").Colour();
    // One step of an 8-bit channel is 1/255, about 0.0039, so this tolerance absorbs the rounded
    // expectations but not a wrong digit. For example 7f is 127/255 = 0.498 and cc is 204/255 =
    // 0.8.
    EXPECT_NEAR(got.r, c.want.r, 1e-3f);
    EXPECT_NEAR(got.g, c.want.g, 1e-3f);
    EXPECT_NEAR(got.b, c.want.b, 1e-3f);
    EXPECT_NEAR(got.a, c.want.a, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Colours, JsonColourTest,
                         ::testing::Values(ColourCase{"#ff0000", {1, 0, 0, 1}},
                                           ColourCase{"#00FF7f", {0, 1, 0.498f, 1}},
                                           ColourCase{"#2f6f8ecc", {0.184f, 0.435f, 0.557f, 0.8f}}));

TEST(JsonReaderTest, RejectsWhatIsNotAValue) {
    JsonReader r = JsonReader::FromText(R"({"c": "#12345", "n": 12, "f": 2.5, "s": "", "v": [1, 2]})", "f");
    EXPECT_EQ(Failure([&] { r.Get("c").Colour(); }),
              "f: c: \"#12345\" is not a colour \"#rrggbb\" or \"#rrggbbaa\"");
    EXPECT_EQ(Failure([&] { r.Get("n").IntIn(0, 10); }), "f: n: 12 is outside 0 to 10");
    // A fraction is refused, not cut down to 2.
    EXPECT_EQ(Failure([&] { r.Get("f").Int(); }), "f: f: expected an integer, found 2.5");
    EXPECT_EQ(Failure([&] { r.Get("s").NonEmptyString(); }), "f: s: must not be empty");
    // The value is an array but has two elements, so the length is part of what is expected.
    EXPECT_EQ(Failure([&] { r.Get("v").Vec3(); }), "f: v: expected [x, y, z], found an array");
    EXPECT_EQ(Failure([&] {
                  r.Get("s").OneOf({"River", "Town"});
              }),
              "f: s: \"\" is not one of \"River\", \"Town\"");
}

}  // namespace

namespace {

struct NumberCase {
    const char* text;  // the document; the value read is "v"
    bool asInt;
    const char* error;  // nullptr: read without error
};

class JsonNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(JsonNumberTest, NumbersMustFitWhatTheyAreReadInto) {
    const NumberCase c = GetParam();
    // The parse belongs inside the lambda because a number such as 1e999 is already refused there,
    // before any field is read.
    const std::string got = Failure([&] {
        JsonReader r = JsonReader::FromText(c.text, "f");
        if (c.asInt)
            (void)r.Get("v").Int();
        else
            (void)r.Get("v").Float();
    });
    EXPECT_EQ(got, c.error ? c.error : "(no error)") << c.text;
}

// Values sit on both sides of each limit. 2147483647 is the largest int and one more fails;
// 9223372036854775808 is one past the signed 64-bit range and must not wrap into an int. The
// largest unsigned 64-bit number still reads as a float. 3.5e38 fits a double but no float, while
// 1e999 fits neither and gets the other message.
INSTANTIATE_TEST_SUITE_P(
    Limits, JsonNumberTest,
    ::testing::Values(
        NumberCase{R"({"v": 2147483647})", true, nullptr}, NumberCase{R"({"v": -2147483648})", true, nullptr},
        NumberCase{R"({"v": 2147483648})", true,
                   "f: v: 2147483648 is outside the integer range -2147483648 to 2147483647"},
        NumberCase{R"({"v": 9223372036854775808})", true,
                   "f: v: 9223372036854775808 is outside the integer range -2147483648 to 2147483647"},
        NumberCase{R"({"v": -9223372036854775808})", true,
                   "f: v: -9223372036854775808 is outside the integer range -2147483648 to 2147483647"},
        NumberCase{R"({"v": 3.4e38})", false, nullptr}, NumberCase{R"({"v": -3.4e38})", false, nullptr},
        NumberCase{R"({"v": 18446744073709551615})", false, nullptr},
        NumberCase{R"({"v": 3.5e38})", false,
                   "f: v: 3.5e+38 is outside the float range -3.40282e+38 to 3.40282e+38"},
        NumberCase{R"({"v": 1e999})", false, "f: v: the number 1e999 is too large to read"},
        NumberCase{R"({"v": 1e999})", true, "f: v: the number 1e999 is too large to read"}));

// No getter is called, so the parser itself must track the path. A bare number at the root has
// none, and the number is quoted as it was spelled, "-1E+999" included.
TEST(JsonReaderTest, ANumberTooLargeToReadIsNamedByItsPath) {
    const std::pair<const char*, const char*> cases[] = {
        {"1e999", "f: the number 1e999 is too large to read"},
        {"[1, 2, -1E+999]", "f: [2]: the number -1E+999 is too large to read"},
        {R"({"a": [[1], [2, 1e999]]})", "f: a[1][1]: the number 1e999 is too large to read"},
        {R"({"a": {"b": [{"c": 1}, {"d": [0, {"e": 1e400}]}]}})",
         "f: a.b[1].d[1].e: the number 1e400 is too large to read"},
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(Failure([&] { JsonReader::FromText(text, "f"); }), want) << text;
}

TEST(JsonReaderTest, TheDocumentIsBuiltWhole) {
    JsonReader r =
        JsonReader::FromText(R"({"a": [1, -2, 3000000000, 2.5, "x", true, null, {"b": []}], "a2": {}})", "f");
    JsonReader a = r.Get("a");
    ASSERT_EQ(a.Size(), 8u);
    // Elements are checked by position, so a value dropped or added during the build would shift
    // the ones after it. 3000000000 is beyond an int and is read as a float.
    EXPECT_EQ(a.At(1).Int(), -2);
    EXPECT_FLOAT_EQ(a.At(2).Float(), 3e9f);
    EXPECT_FLOAT_EQ(a.At(3).Float(), 2.5f);
    EXPECT_EQ(a.At(4).String(), "x");
    EXPECT_TRUE(a.At(5).Bool());
    EXPECT_EQ(a.At(7).Get("b").Size(), 0u);
    EXPECT_TRUE(r.Get("a2").IsObject());
    // Elements 0 and 6 of the list were never read, yet Done passes: it asks only about the
    // object's fields.
    EXPECT_NO_THROW(r.Done());
}

}  // namespace
