/*
 * Keeps one settings record per process and moves it between memory and the preferences store as
 * JSON. Instance builds the record on first use: it reads the stored text through FromJson,
 * repairs what it can, sets damaged text aside under a backup key and gives the record an
 * identifier if it has none. Changes made through the returned reference stay in memory until
 * SaveData writes them with ToJson. Forget drops the record, and the world's reset stage calls it
 * so that a new run reads the store afresh.
 */
#include "game/Quillmoor/AppData.h"

#include <openssl/evp.h>

#include <charconv>
#include <chrono>
#include <memory>
#include <optional>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/serial/Record.h"

namespace Quillmoor {

namespace {

std::optional<AppData>& Loaded() {
    static std::optional<AppData> record;
    return record;
}

// A new run of the world is a new process for the record.
const bool resetHook =
    (Engine::World::AddHook(Engine::Stage::Reset, [] { AppData::Forget(); }), true);

/// The members read back from a stored text (stoneNum itself is never read: its text is).
struct StoredMembers {
    std::string id, nickName, avatarUrl, str_stoneNum;
    float volume = 1.0f;
    bool isEffectOn = true, isMusicOn = true, isShakeOn = true;

    // Read uses these names to fill the members, and a name must match the one ToJson writes or
    // the value would not come back after a save.
    template <class V>
    void Members(V&& v) {
        v("id", id);
        v("nickName", nickName);
        v("avatarUrl", avatarUrl);
        v("str_stoneNum", str_stoneNum);
        v("volume", volume);
        v("isEffectOn", isEffectOn);
        v("isMusicOn", isMusicOn);
        v("isShakeOn", isShakeOn);
    }
};

// The text starts as a lone brace, so a length above 1 means a member is already there and a comma
// is due.
void AppendMember(std::string& out, const char* name) {
    if (out.size() > 1) out += ',';
    Engine::RecordJson::AppendString(out, name);
    out += ':';
}

}  // namespace

// Feeds the bytes to OpenSSL in three steps; the smart pointer frees the context on every path
// out, and a failed step gives an empty string.
std::string AppData::Md5Hex(const std::string& bytes) {
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) {
        Engine::Log::Error("AppData: MD5 is not available from the crypto library");
        return {};
    }
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, so the byte 0x3F becomes "3F"; the 16 bytes of an MD5 give 32
        // characters.
        hex += digits[digest[i] >> 4];
        hex += digits[digest[i] & 0xF];
    }
    return hex;
}

std::string AppData::NewId(const std::string& deviceId) {
    if (deviceId != "-1") return deviceId;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const int millisecond =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000);
    // Not the game's generator: an identifier must not shift the draws of a seeded run.
    std::random_device device;
    const float draw = std::uniform_real_distribution<float>(0.0f, 1.0f)(device);
    // With 417 milliseconds and a draw of 0.25 the value is 417.25, and the text hashed is
    // "417.25".
    const float value = static_cast<float>(millisecond) + draw;
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    (void)ec;
    return Md5Hex(std::string(text, end));
}

std::string AppData::ToJson() const {
    std::string out = "{";
    AppendMember(out, "id");
    Engine::RecordJson::AppendString(out, id);
    AppendMember(out, "nickName");
    Engine::RecordJson::AppendString(out, nickName);
    AppendMember(out, "avatarUrl");
    Engine::RecordJson::AppendString(out, avatarUrl);
    // The balance as text as well: a number beyond 64 bits is not safe in every JSON reader.
    AppendMember(out, "stoneNum");
    Engine::RecordJson::AppendString(out, stoneNum.get_str());
    AppendMember(out, "str_stoneNum");
    Engine::RecordJson::AppendString(out, str_stoneNum);
    AppendMember(out, "volume");
    Engine::RecordJson::AppendFloat(out, volume);
    AppendMember(out, "isEffectOn");
    out += isEffectOn ? "true" : "false";
    AppendMember(out, "isMusicOn");
    out += isMusicOn ? "true" : "false";
    AppendMember(out, "isShakeOn");
    out += isShakeOn ? "true" : "false";
    out += '}';
    return out;
}

AppData AppData::FromJson(const std::string& text, std::string& problems) {
    AppData record;
    StoredMembers m;
    const Engine::RecordReadResult result = Engine::RecordJson::Read(text, m);
    problems.clear();
    if (!result.ok()) problems = result.Describe();
    record.id = m.id;
    record.nickName = m.nickName;
    record.avatarUrl = m.avatarUrl;
    record.str_stoneNum = m.str_stoneNum;
    record.volume = m.volume;
    record.isEffectOn = m.isEffectOn;
    record.isMusicOn = m.isMusicOn;
    record.isShakeOn = m.isShakeOn;
    if (!m.str_stoneNum.empty()) {
        bool digits = true;
        // A minus sign counts only in first place with something after it: "-5" passes, "-" and
        // "5-" do not. The check matters because mpz_class throws on text it cannot parse.
        for (size_t i = 0; i < m.str_stoneNum.size(); ++i) {
            const char ch = m.str_stoneNum[i];
            digits &=
                (ch >= '0' && ch <= '9') || (i == 0 && ch == '-' && m.str_stoneNum.size() > 1);
        }
        if (digits) {
            record.stoneNum = mpz_class(m.str_stoneNum, 10);
        } else {
            if (!problems.empty()) problems += "; ";
            const std::string shown =
                m.str_stoneNum.size() > 60 ? m.str_stoneNum.substr(0, 60) + "..." : m.str_stoneNum;
            problems += "str_stoneNum: \"" + shown + "\" is not a decimal integer";
        }
    }
    if (result.parsed && record.id.empty()) {
        if (!problems.empty()) problems += "; ";
        problems += "id: empty";
    }
    return record;
}

AppData& AppData::Instance() {
    auto& loaded = Loaded();
    if (loaded) return *loaded;
    // A row of another kind than text still holds the record's bytes: read and keep those.
    std::string text;
    bool isString = true;
    Engine::PlayerPrefs::GetStored(Key, text, isString);
    if (text.empty()) {
        loaded.emplace();
        loaded->id = NewId(Engine::SystemInfo::deviceUniqueIdentifier());
        return *loaded;
    }
    std::string problems;
    loaded.emplace(FromJson(text, problems));
    if (!isString)
        problems = "stored as another kind than text" + (problems.empty() ? "" : "; " + problems);
    if (!problems.empty()) {
        // The damaged text stays in the store beside the repaired record, as the save records do.
        // A backup of an earlier damage may be the only copy of it: take the next free name.
        std::string backup = std::string(Key) + BackupSuffix;
        // The first damaged text goes to "AppData.backup", a different one later to
        // "AppData.backup.2", then "AppData.backup.3" and on. A backup that already holds this
        // same text ends the search too, so loading the same damaged record again adds no copy.
        for (int n = 2;
             Engine::PlayerPrefs::HasKey(backup) && Engine::PlayerPrefs::GetString(backup) != text;
             ++n)
            backup = std::string(Key) + BackupSuffix + "." + std::to_string(n);
        Engine::PlayerPrefs::SetString(backup, text);
        Engine::Log::Warning(
            std::string("AppData: the stored record under \"") + Key + "\" is damaged (" +
            problems +
            "); those members keep their defaults, and the stored text is kept under \"" + backup +
            "\": " + (text.size() > 200 ? text.substr(0, 200) + "..." : text));
        if (loaded->id.empty()) loaded->id = NewId(Engine::SystemInfo::deviceUniqueIdentifier());
    }
    return *loaded;
}

void AppData::SaveData() {
    // The handler runs before anything is written, so what it changes in the record is saved as
    // well.
    if (SaveGameDataHandler) SaveGameDataHandler();
    // FromJson takes the balance from this text alone, so it must be refreshed before ToJson runs
    // or the next load would bring back an old balance.
    str_stoneNum = stoneNum.get_str();
    Engine::PlayerPrefs::SetString(Key, ToJson());
    Engine::PlayerPrefs::Save();
}

void AppData::Forget() {
    // References handed out by Instance dangle from here on, so callers must fetch the record
    // again instead of keeping one.
    Loaded().reset();
}

}  // namespace Quillmoor
