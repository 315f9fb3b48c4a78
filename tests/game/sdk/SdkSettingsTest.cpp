// The channel glue's build settings: the shipped file reads clean, and a faulty one is refused
// with a message that names the key at fault.
#include <gtest/gtest.h>

#include <string>

#include "game/sdk/SdkSettings.h"
#include "tests/support/TestWorld.h"

namespace {

// Loads the real asset through the file path, so an edit that breaks the shipped settings fails
// here. The two contact lines must also differ from each other.
TEST(SdkSettings, TheShippedFileHoldsThreeTestIdsAndBothContactLines) {
    SdkSettings s;
    std::string error;
    ASSERT_TRUE(
        SdkSettings::Load(Engine::Testing::SourceAssets() + "/" + SdkSettings::File, s, error))
        << error;
    EXPECT_EQ(s.testProjectIds.size(), 3u);
    EXPECT_FALSE(s.contactVivo.empty());
    EXPECT_FALSE(s.contactOther.empty());
    EXPECT_NE(s.contactVivo, s.contactOther);
}

// Each row is a whole settings text built from two valid halves, with one thing left out, added or
// damaged, so the message can be traced to a single cause. The last row nests 5000 brackets, far
// beyond the limit of 256, and must come back as an error instead of exhausting the stack.
TEST(SdkSettings, AFaultyFileIsRefusedNamingTheKey) {
    const std::string contact = R"("contact": {"vivo": "v", "other": "o"})";
    const std::string ids = R"("testProjectIds": ["a", "b", "c"])";
    struct Case {
        std::string text;
        // A null message marks a text that must be accepted; otherwise this is a part of the
        // expected error.
        const char* message;
    };
    const Case cases[] = {
        {"{" + ids + ", " + contact + "}", nullptr},
        {"// comments are allowed\n{" + ids + ", " + contact + "}", nullptr},
        {"{" + ids + "}", "contact: missing"},
        {"{" + contact + "}", "testProjectIds: missing"},
        {R"({"testProjectIds": ["a", "b"], )" + contact + "}",
         "testProjectIds: expected a list of three"},
        {R"({"testProjectIds": ["a", 2, "c"], )" + contact + "}",
         "testProjectIds[1]: expected a string"},
        {R"({"testProjectIds": ["a", "", "c"], )" + contact + "}",
         "testProjectIds[1]: must not be empty"},
        {"{" + ids + R"(, "contact": {"vivo": "v"}})", "contact.other: missing"},
        {"{" + ids + R"(, "contact": {"vivo": "v", "other": "o", "qq": "1"}})",
         "contact.qq: unknown key"},
        {"{" + ids + ", " + contact + R"(, "testIds": []})", "testIds: unknown key"},
        {"[1]", "expected an object"},
        {"{", "not valid JSON"},
        {"{" + ids + R"(, "contact": {"vivo": 1e400, "other": "o"}})", "not valid JSON: number overflow"},
        {"{" + ids + R"(, "contact": {"vivo": )" + std::string(5000, '[') + "}}",
         "nested deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        // Fresh settings and a fresh error string per row keep one row's leftovers from satisfying
        // the next.
        SdkSettings s;
        std::string error;
        const bool ok = SdkSettings::Parse(c.text, s, error);
        if (!c.message) {
            EXPECT_TRUE(ok) << c.text << ": " << error;
            continue;
        }
        EXPECT_FALSE(ok) << c.text;
        // Searching for a substring lets the parser add detail around the message without breaking
        // the test.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
    }
}

}  // namespace
