// The studio library's settings record: its stored text, the identifier of a new record and the
// repair of texts that cannot be read as they are.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/DataDir.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/Trace.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/Quillmoor/AppData.h"
#include "tests/support/TestWorld.h"

namespace {

using Quillmoor::AppData;

// Lower-case letters fail the check, so it tells a digest in the form Md5Hex prints from a plain
// lower-case device identifier such as the one in the first test below.
bool IsUpperHex32(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

// The record is one shared object behind AppData::Instance(), so each test is bracketed by
// Forget(): the first Instance() in a test builds the record anew, and nothing a test changed in
// memory reaches the next one.
class AppDataTest : public Engine::Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        AppData::Forget();
    }
    void TearDown() override {
        // The override is static state that outlives a test, so it is reset here along with the
        // record, before the base class takes its world down.
        Engine::SystemInfo::SetDeviceIdOverride("");
        AppData::Forget();
        TestWorld::TearDown();
    }
};

// The balance is 2^65 * 1000 + 123, far outside any 64-bit integer, so the round trip passes only
// if the digits travel as text. The test also fixes the exact stored layout: a change in member
// order or number format fails it.
TEST_F(AppDataTest, ARecordWithABigBalanceIsWrittenAndReadBack) {
    Engine::SystemInfo::SetDeviceIdOverride("0123456789abcdef0123456789abcdef");
    // The override has to be in place before this call, because a new record takes its identifier
    // when it is first built.
    AppData& a = AppData::Instance();
    EXPECT_EQ(a.id, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(a.stoneNum, 999);
    // The text copy of the balance stays empty until SaveData fills it from stoneNum.
    EXPECT_TRUE(a.str_stoneNum.empty());
    a.nickName = "小明 \"Q\"";
    a.stoneNum = mpz_class("36893488147419103232123");  // above 2^64
    a.volume = 0.1f;
    a.isMusicOn = false;
    a.SaveData();
    // Both balance members are written as quoted strings, and the float 0.1f must come out as 0.1
    // and not as its widened double value 0.10000000149.
    EXPECT_EQ(Engine::PlayerPrefs::GetString("AppData"),
              R"({"id":"0123456789abcdef0123456789abcdef","nickName":"小明 \"Q\"","avatarUrl":"",)"
              R"("stoneNum":"36893488147419103232123","str_stoneNum":"36893488147419103232123",)"
              R"("volume":0.1,"isEffectOn":true,"isMusicOn":false,"isShakeOn":true})");

    EXPECT_TRUE(Engine::PlayerPrefs::HasKey("AppData"));
    // Without this the checks below would look at the object still in memory and prove nothing
    // about the stored text; `a` is not used again after it.
    AppData::Forget();  // a new run
    AppData& b = AppData::Instance();
    EXPECT_EQ(b.id, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(b.nickName, "小明 \"Q\"");
    EXPECT_EQ(b.stoneNum, mpz_class("36893488147419103232123"));
    EXPECT_EQ(b.volume, 0.1f);
    EXPECT_FALSE(b.isMusicOn);
    EXPECT_TRUE(b.isShakeOn);
}

// The handler raises the default 999 to 1000. SaveData must run it before making the text copy, or
// 999 would be stored.
TEST_F(AppDataTest, SaveRunsTheHandlerFirstAndStoresWhatItChanged) {
    AppData& a = AppData::Instance();
    a.SaveGameDataHandler = [&a] { a.stoneNum += 1; };
    a.SaveData();
    EXPECT_EQ(a.str_stoneNum, "1000");
    EXPECT_NE(Engine::PlayerPrefs::GetString("AppData").find(R"("str_stoneNum":"1000")"),
              std::string::npos);
}

// "-1" is the answer of a platform that has no identifier. The record then gets a random one,
// which stays the same across runs only because SaveData stored it before Forget.
TEST_F(AppDataTest, APlatformWithoutAnIdentifierGetsARandomUpperCaseMd5) {
    Engine::SystemInfo::SetDeviceIdOverride("-1");
    const std::string id = AppData::Instance().id;
    EXPECT_TRUE(IsUpperHex32(id)) << id;
    AppData::Instance().SaveData();
    AppData::Forget();
    EXPECT_EQ(AppData::Instance().id, id);  // kept once stored
    // The same argument must give two different results, so the digest cannot be made from "-1"
    // alone.
    EXPECT_NE(AppData::NewId("-1"), AppData::NewId("-1"));
}

// No override is set here, so the real identifier is asked for. It has to follow the data dir:
// another value in a fresh dir, and the first value again on return, which a value cached for the
// whole process would fail.
TEST_F(AppDataTest, TheDeviceIdentifierIsKeptPerInstall) {
    const std::string first = Engine::SystemInfo::deviceUniqueIdentifier();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(AppData::Instance().id, first);
    // Another data dir is another install.
    std::string error;
    const std::string other = Engine::Testing::MakeTempDir("install");
    ASSERT_TRUE(Engine::DataDir::Set(other, error)) << error;
    EXPECT_NE(Engine::SystemInfo::deviceUniqueIdentifier(), first);
    ASSERT_TRUE(Engine::DataDir::Set(dataDir, error)) << error;
    EXPECT_EQ(Engine::SystemInfo::deviceUniqueIdentifier(), first);
}

// These are the well-known MD5 digests of the empty text and of "abc", here in upper case. Md5Hex
// needs no world, hence the plain TEST.
TEST(AppDataMd5, MatchesKnownDigests) {
    EXPECT_EQ(AppData::Md5Hex(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(AppData::Md5Hex("abc"), "900150983CD24FB0D6963F7D28E17F72");
}

// One bad member must not cost the others. In the first row "12x" leaves stoneNum at its default
// 999 while the volume 0.5 beside it is still read; in the third, "loud" leaves volume at 1 while
// the balance 77 is kept.
TEST(AppDataRead, DamagedTextsKeepDefaultsAndNameTheMember) {
    struct Case {
        const char* text;
        // An empty text means that no complaint about str_stoneNum is expected.
        const char* problem;  ///< a part of the description
        const char* stones;
        float volume;
    };
    const Case cases[] = {
        {R"({"id":"x","str_stoneNum":"12x","volume":0.5})", "str_stoneNum", "999", 0.5f},
        {R"({"id":"x","str_stoneNum":"-","volume":0.5})", "str_stoneNum", "999", 0.5f},
        {R"({"id":"x","str_stoneNum":"77","volume":"loud"})", "volume", "77", 1.0f},
        {R"({"id":"x","str_stoneNum":"","volume":0.5})", "", "999",
         0.5f},  // never saved: the default
        {R"({"id":"","str_stoneNum":"5"})", "id", "5", 1.0f},
        {"not json", "not valid JSON", "999", 1.0f},
    };
    for (const Case& c : cases) {
        std::string problems;
        const AppData a = AppData::FromJson(c.text, problems);
        EXPECT_EQ(a.stoneNum.get_str(), c.stones) << c.text;
        EXPECT_EQ(a.volume, c.volume) << c.text;
        // Where no problem is expected, only a mention of str_stoneNum fails the row; remarks on
        // other members are allowed.
        if (*c.problem)
            EXPECT_NE(problems.find(c.problem), std::string::npos) << c.text << " -> " << problems;
        else
            EXPECT_TRUE(problems.find("str_stoneNum") == std::string::npos)
                << c.text << " -> " << problems;
    }
    // A damaged value of any length is shown in a few words.
    std::string problems;
    // The value is 100000 sevens and an x, so a description that quoted it whole would break the
    // 400 character limit below.
    AppData::FromJson(R"({"id":"x","str_stoneNum":")" + std::string(100000, '7') + "x\"}",
                      problems);
    EXPECT_NE(problems.find("is not a decimal integer"), std::string::npos);
    EXPECT_LT(problems.size(), 400u);
}

// nickName holds a number where text belongs. Reading the record must log the member, keep the raw
// stored text under a backup key and still give the record an identifier of 32 characters.
TEST_F(AppDataTest, ADamagedStoredRecordIsLoggedAndStillGetsAnIdentifier) {
    Engine::PlayerPrefs::SetString("AppData", "{\"nickName\":3}");
    const AppData& a = AppData::Instance();
    EXPECT_EQ(a.id.size(), 32u);
    bool logged = false;
    for (const auto& r : Engine::Trace::Of("log"))
        logged |= r["text"].get<std::string>().find("nickName") != std::string::npos;
    EXPECT_TRUE(logged);
    EXPECT_EQ(Engine::PlayerPrefs::GetString("AppData.backup"), "{\"nickName\":3}");

    // A later, different damage keeps the first backup; the same damage again adds none.
    AppData::Forget();
    // The first Instance() after this meets new damage and adds backup.2. The second Forget and
    // Instance() pair reads the store again with no new text set, so no backup.3 may appear.
    Engine::PlayerPrefs::SetString("AppData", "{\"volume\":\"loud\"}");
    AppData::Instance();
    AppData::Forget();
    AppData::Instance();
    EXPECT_EQ(Engine::PlayerPrefs::GetString("AppData.backup"), "{\"nickName\":3}");
    EXPECT_EQ(Engine::PlayerPrefs::GetString("AppData.backup.2"), "{\"volume\":\"loud\"}");
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("AppData.backup.3"));
}

}  // namespace
