/*
 * Reads the channel settings from JSON, all or nothing, and keeps one copy per run. Get fills that
 * copy on first use through Load, which reads the file and passes its text to Parse. Parse
 * collects into a local value and hands it over only when every key has been checked, so a failed
 * parse leaves the caller's settings untouched. Error text grows on the way back: Parse names the
 * key and Load puts the path in front. Forget runs at the engine's Reset stage.
 */
#include "game/sdk/SdkSettings.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

using Json = nlohmann::json;

// A function-local static is built on first call, so the cache exists whenever Get or Forget is
// reached.
std::unique_ptr<SdkSettings>& Loaded() {
    static std::unique_ptr<SdkSettings> s;
    return s;
}

const bool resetHooked =
    (Engine::World::AddHook(Engine::Stage::Reset, [] { SdkSettings::Forget(); }), true);

bool String(const Json& v, const std::string& key, std::string& out, std::string& error) {
    if (!v.is_string()) {
        error = key + ": expected a string, got " + Engine::JsonText::Brief(v);
        return false;
    }
    out = v.get<std::string>();
    return true;
}

}  // namespace

bool SdkSettings::Parse(const std::string& text, SdkSettings& out, std::string& error) {
    // The contact loop below takes a non-empty error as its sign of failure, so text left from an
    // earlier call would reject good input.
    error.clear();
    Json j;
    if (!Engine::JsonText::Parse(text, j, error)) return false;
    if (!j.is_object()) {
        error = "expected an object";
        return false;
    }
    SdkSettings s;
    bool ids = false, contact = false;
    for (const auto& [key, v] : j.items()) {
        if (key == "testProjectIds") {
            // Exactly three entries are accepted; a list of two or four is refused.
            if (!v.is_array() || v.size() != 3) {
                error = "testProjectIds: expected a list of three project ids, got " +
                        Engine::JsonText::Brief(v);
                return false;
            }
            for (size_t i = 0; i < v.size(); ++i) {
                std::string id;
                if (!String(v[i], "testProjectIds[" + std::to_string(i) + "]", id, error))
                    return false;
                // SDKUseUI::IsTest compares these with the reported project id, so an empty entry
                // would turn a build that reports an empty id into a test build.
                if (id.empty()) {
                    error = "testProjectIds[" + std::to_string(i) + "]: must not be empty";
                    return false;
                }
                s.testProjectIds.push_back(id);
            }
            ids = true;
        } else if (key == "contact") {
            if (!v.is_object()) {
                error = "contact: expected an object with \"vivo\" and \"other\"";
                return false;
            }
            bool vivo = false, other = false;
            for (const auto& [k, line] : v.items()) {
                if (k == "vivo")
                    vivo = String(line, "contact.vivo", s.contactVivo, error);
                else if (k == "other")
                    other = String(line, "contact.other", s.contactOther, error);
                else
                    error = "contact." + Engine::JsonText::Short(k, 60) + ": unknown key";
                // One check serves all three branches: a wrong type in either line and an unknown
                // key each leave a message.
                if (!error.empty()) return false;
            }
            // Names one missing key at a time, "vivo" first: an empty object reports contact.vivo,
            // and one holding only "vivo" reports contact.other.
            if (!vivo || !other) {
                error = std::string("contact.") + (vivo ? "other" : "vivo") + ": missing";
                return false;
            }
            contact = true;
        } else {
            error = Engine::JsonText::Short(key, 60) + ": unknown key";
            return false;
        }
    }
    if (!ids || !contact) {
        // With both parts absent, testProjectIds is the one named.
        error = std::string(ids ? "contact" : "testProjectIds") + ": missing";
        return false;
    }
    out = std::move(s);
    return true;
}

bool SdkSettings::Load(const std::string& path, SdkSettings& out, std::string& error) {
    // Binary mode hands the bytes to the parser without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!Parse(text.str(), out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

const SdkSettings& SdkSettings::Get() {
    (void)resetHooked;
    auto& s = Loaded();
    if (!s) {
        // The cache is filled before loading and stays filled after a failure, so the file is not
        // tried again, nor the error logged again, until Forget.
        s = std::make_unique<SdkSettings>();
        const std::string path = (std::filesystem::path(Engine::Assets::Root()) / File).string();
        std::string error;
        if (!Load(path, *s, error)) {
            Engine::Log::Error(error + "; no build is a test build and no contact line is shown");
            *s = SdkSettings{};
        }
    }
    return *s;
}

void SdkSettings::Forget() {
    // Destroys the cached object, so a reference taken from Get earlier must not be used after
    // this.
    Loaded().reset();
}
