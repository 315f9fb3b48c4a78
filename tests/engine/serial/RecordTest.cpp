/*
 * Checks that RecordJson turns a struct into JSON text and back without loss, and that input it
 * cannot use is reported member by member. The structs take part through their Members templates,
 * which hand each key and field to a visitor, so one list serves both Write and Read. The
 * round-trip tests write a record, read the text into a second one and compare; the reader tests
 * feed hand-written text into preset structs to see which values survive.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "engine/serial/Record.h"

namespace Engine {
namespace {

// Stored as its number, not its name or position: Bomb comes third here but is written as 4.
enum class Tool : int32_t { Left = 0, Up = 1, Bomb = 4 };

// A nested record becomes an object of its own, and an issue inside it is reported with a dotted
// path such as inner.level.
struct Inner {
    int32_t level = 0;
    bool done = false;
    template <class V>
    void Members(V&& v) {
        v("level", level);
        v("done", done);
    }
};

struct Sample {
    int32_t count = 0;
    bool on = false;
    std::array<bool, 3> owned{true, false, false};
    std::vector<int32_t> tower;
    float volume = 1.0f;
    float step = 0.1f;
    std::string text;
    Tool tool = Tool::Up;
    Inner inner;
    int64_t big = 0;
    template <class V>
    void Members(V&& v) {
        // The order of these calls is the key order in the text and the order of reported issues,
        // so moving one breaks the expected strings below.
        v("count", count);
        v("on", on);
        v("owned", owned);
        v("tower", tower);
        v("volume", volume);
        v("step", step);
        v("text", text);
        v("tool", tool);
        v("inner", inner);
        v("big", big);
    }
};

struct F {
    float f = 0;
    template <class V>
    void Members(V&& v) {
        v("f", f);
    }
};

struct Str {
    std::string s;
    template <class V>
    void Members(V&& v) {
        v("s", s);
    }
};

TEST(RecordJson, WritesMembersInDeclarationOrderAndReadsBack) {
    Sample s;
    s.count = -42;
    s.on = true;
    s.owned = {false, true, true};
    s.tower = {0, 3, 2147483647};
    s.text = "钻石不足！！ \"quoted\" back\\slash\nline\x01";
    s.tool = Tool::Bomb;
    s.inner = {7, true};
    // Minus (2^53 + 1) has no exact double, so a detour through floating point would change the
    // last digit.
    s.big = -9007199254740993;
    const std::string text = RecordJson::Write(s);
    EXPECT_EQ(text,
              "{\"count\":-42,\"on\":true,\"owned\":[false,true,true],\"tower\":[0,3,2147483647],\"volume\":1.0,"
              "\"step\":0.1,\"text\":\"钻石不足！！ \\\"quoted\\\" back\\\\slash\\nline\\u0001\",\"tool\":4,"
              "\"inner\":{\"level\":7,\"done\":true},\"big\":-9007199254740993}");

    Sample back;
    RecordReadResult r = RecordJson::Read(text, back);
    EXPECT_TRUE(r.ok()) << r.Describe();
    EXPECT_EQ(RecordJson::Write(back), text);
    EXPECT_EQ(back.text, s.text);
    EXPECT_EQ(back.big, s.big);
    EXPECT_EQ(back.tool, Tool::Bomb);
}

TEST(RecordJson, FloatsUseTheShortestTextThatReadsBackTheSameFloat) {
    const std::pair<float, const char*> cases[] = {
        {1.0f, "1.0"},   {0.1f, "0.1"},     {-2.5f, "-2.5"},      {0.0f, "0.0"},       {-0.0f, "-0.0"},
        {100.0f, "100.0"}, {1e20f, "1.0e+20"}, {1.5e-7f, "1.5e-07"}, {16777216.0f, "16777216.0"},
        {3.4028235e38f, "3.4028235e+38"},
    };
    for (auto [value, expected] : cases) {
        F f{value};
        EXPECT_EQ(RecordJson::Write(f), std::string("{\"f\":") + expected + "}");
    }
    // Every float of a sweep reads back bit for bit.
    uint32_t bits = 0x00000001u;
    // The step is 752227, so 20000 rounds wrap the counter about three and a half times, which is
    // well defined for unsigned.
    for (int i = 0; i < 20000; ++i, bits += 0x0001A3C5u * 7u) {
        // The mask clears the sign and the lowest exponent bit. The exponent can then never be all
        // ones, which keeps out infinity and NaN, for which JSON has no number.
        float value = std::bit_cast<float>(bits & 0x7f7fffffu);
        F f{value}, back;
        ASSERT_TRUE(RecordJson::Read(RecordJson::Write(f), back).ok());
        ASSERT_EQ(std::bit_cast<uint32_t>(back.f), std::bit_cast<uint32_t>(value)) << RecordJson::Write(f);
    }
}

TEST(RecordJson, BytesThatAreNotUtf8AreWrittenAsReplacementsSoTheRecordStillReads) {
    const std::string bad = "\xEF\xBF\xBD";
    // Every byte of a malformed sequence gets its own replacement, so the three bytes of the
    // surrogate give three. The literal in the second row is split because the hex escape would
    // otherwise take the b as a further digit.
    const std::pair<std::string, std::string> cases[] = {
        {"ok \xF0\x9F\x98\x80 钻", "ok \xF0\x9F\x98\x80 钻"},  // well formed, kept
        {"a\xFF" "b", "a" + bad + "b"},
        {"\x80", bad},                                       // a lone continuation byte
        {"\xE9\x92", bad + bad},                             // cut off at the end
        {"\xC0\xAF", bad + bad},                             // overlong
        {"\xED\xA0\x80", bad + bad + bad},                   // a surrogate
        {"\xF4\x90\x80\x80", bad + bad + bad + bad},        // beyond U+10FFFF
    };
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(stored));
        Str in{stored}, back;
        RecordReadResult r = RecordJson::Read(RecordJson::Write(in), back);
        EXPECT_TRUE(r.ok()) << r.Describe();
        EXPECT_EQ(back.s, expected);
    }
}

TEST(RecordJson, ReaderReportsWhatItCouldNotReadAndKeepsTheRest) {
    struct Case {
        const char* text;
        std::vector<std::string> members;  // reported, in order
    };
    // In the third case step is given as 1 without an issue, since an integer will do for a float,
    // while 2.5 in tower and 1.5 for tool are refused. In the last, 2147483648 is one past the
    // int32 range, and the bad element owned[1] is listed before the wrong length of owned.
    const Case cases[] = {
        {R"({"count":5,"on":true,"owned":[true,true,true],"tower":[],"volume":0.5,"step":1,"text":"","tool":1,
             "inner":{"level":1,"done":false},"big":1})", {}},
        {R"({"on":true})", {"count", "owned", "tower", "volume", "step", "text", "tool", "inner", "big"}},
        {R"({"count":"5","on":1,"owned":[true,false],"tower":[1,2.5],"volume":"x","step":1,"text":3,"tool":1.5,
             "inner":{"level":true},"big":1})",
         {"count", "on", "owned", "tower[1]", "volume", "text", "tool", "inner.level", "inner.done"}},
        {R"({"count":2147483648,"on":true,"owned":[true,1,false,true],"tower":[],"volume":true,"step":1,"text":"",
             "tool":0,"inner":{"level":0,"done":true},"big":18446744073709551615})",
         {"count", "owned[1]", "owned", "volume", "big"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Sample s;
        s.count = 99;
        s.owned = {false, false, false};
        RecordReadResult r = RecordJson::Read(c.text, s);
        EXPECT_TRUE(r.parsed);
        std::vector<std::string> got;
        for (const RecordIssue& i : r.issues) got.push_back(i.member);
        EXPECT_EQ(got, c.members) << r.Describe();
        EXPECT_EQ(r.ok(), c.members.empty());
    }
    // What failed keeps its value; what read well is taken, including the common part of an array.
    Sample s;
    s.count = 99;
    s.owned = {false, false, false};
    RecordJson::Read(R"({"count":"x","on":true,"owned":[true,true],"step":0.25})", s);
    EXPECT_EQ(s.count, 99);
    EXPECT_TRUE(s.on);
    EXPECT_EQ(s.owned, (std::array<bool, 3>{true, true, false}));
    EXPECT_FLOAT_EQ(s.step, 0.25f);

    // The root has to be an object, so a valid JSON array or string fails here just like text that
    // is cut off.
    for (const char* bad : {"", "not json", "[1,2]", "\"text\"", "{\"count\":1"}) {
        RecordReadResult r = RecordJson::Read(bad, s);
        EXPECT_FALSE(r.parsed) << bad;
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.Describe().empty());
    }
    // A number no member can hold costs only its member; a repeated key is reported.
    for (const char* big : {"1e39", "-1e39", "1e400"}) {
        // 1e39 fits a double but not a float, and 1e400 fits neither. The second count after it
        // must still be read.
        SCOPED_TRACE(big);
        Sample t;
        t.count = 5;
        RecordReadResult r =
            RecordJson::Read(std::string(R"({"count":7,"volume":)") + big + R"(,"count":8})", t);
        EXPECT_TRUE(r.parsed);
        EXPECT_EQ(t.count, 8) << "the last of a repeated key counts";
        EXPECT_FLOAT_EQ(t.volume, Sample{}.volume);
        EXPECT_NE(r.Describe().find("volume: number out of range"), std::string::npos)
            << r.Describe();
        EXPECT_NE(r.Describe().find("count: appears more than once"), std::string::npos)
            << r.Describe();
    }
    // A float stored exactly still reads back bit for bit, and a tiny one reads as zero.
    Sample u;
    // Only parsed is checked, because the members left out count as issues. 1e-50 lies below the
    // smallest positive float, about 1.4e-45, so step goes from its default 0.1 to 0.
    EXPECT_TRUE(RecordJson::Read(R"({"volume":0.1,"step":1e-50})", u).parsed);
    EXPECT_EQ(u.volume, 0.1f);
    EXPECT_EQ(u.step, 0.0f);
}

}  // namespace
}  // namespace Engine
