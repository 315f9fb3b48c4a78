#pragma once
// Reads and writes small value structs of content (materials, skies, particle bursts) field by
// field, with one message naming any unknown or badly typed field.
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Assets.h"
#include "engine/core/FieldCodec.h"

namespace Engine::detail {

template <class S>
struct StructField {
    const char* name;
    std::function<bool(S&, const nlohmann::json&, ReadContext&, std::string&)> read;
    std::function<nlohmann::json(const S&)> write;
};

template <class S, class M>
StructField<S> Member(const char* fieldName, M S::*member) {
    return {fieldName,
            [member](S& s, const nlohmann::json& j, ReadContext& ctx, std::string& error) {
                return FieldCodec<M>::Read(s.*member, j, ctx, error);
            },
            [member](const S& s) { return FieldCodec<M>::Write(s.*member); }};
}

/// Reads the members of `j` (an object) into `out`; keys in `skip` are left to the caller.
template <class S>
bool ReadStruct(S& out, const nlohmann::json& j, ReadContext& ctx,
                const std::vector<StructField<S>>& fields, std::initializer_list<const char*> skip,
                std::string& error) {
    if (!j.is_object()) {
        error = "expected an object, got " + JsonText::Brief(j);
        return false;
    }
    for (auto& [key, value] : j.items()) {
        bool skipped = false;
        for (const char* s : skip) skipped = skipped || key == s;
        if (skipped) continue;
        const StructField<S>* f = nullptr;
        for (const auto& cand : fields)
            if (key == cand.name) f = &cand;
        if (!f) {
            std::string known;
            for (const auto& cand : fields)
                known += (known.empty() ? "" : ", ") + std::string(cand.name);
            error = "unknown field \"" + key + "\" (known: " + known + ")";
            return false;
        }
        std::string e;
        if (!f->read(out, value, ctx, e)) {
            error = key + ": " + e;
            return false;
        }
    }
    return true;
}

template <class S>
nlohmann::json WriteStruct(const S& s, const std::vector<StructField<S>>& fields) {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& f : fields) j[f.name] = f.write(s);
    return j;
}

/// Reads a JSON file (comments allowed) under assets/Resources by a path without ".json".
inline bool ReadResourceJson(const std::string& path, nlohmann::json& out, std::string& error) {
    std::string e;
    std::string full = Assets::Resolve(Assets::Root() + "/Resources", path + ".json", e);
    if (full.empty()) {
        error = "asset " + e;
        return false;
    }
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        error = "asset '" + path + "' not found (looked for Resources/" + path + ".json)";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    if (std::string parseError; !JsonText::Parse(ss.str(), out, parseError)) {
        error = "asset '" + path + "': " + parseError;
        return false;
    }
    return true;
}

/// Reads a value struct that content writes inline or as {"asset": path} (with optional
/// overrides beside "asset"); assets are read once per assets folder and path.
template <class S>
bool ReadValueOrAsset(S& out, const nlohmann::json& j, ReadContext& ctx,
                      const std::vector<StructField<S>>& fields, std::string& error) {
    if (j.is_object() && j.contains("asset")) {
        if (!j["asset"].is_string()) {
            error = "\"asset\" must be a path such as \"Materials/Red\"";
            return false;
        }
        const std::string path = j["asset"].get<std::string>();
        static std::map<std::string, S> cache;
        const std::string key = Assets::Root() + "|" + path;
        auto it = cache.find(key);
        if (it == cache.end()) {
            nlohmann::json file;
            if (!ReadResourceJson(path, file, error)) return false;
            S loaded{};
            NullReadContext plain;
            std::string e;
            if (!ReadStruct(loaded, file, plain, fields, {}, e)) {
                error = "asset '" + path + "': " + e;
                return false;
            }
            loaded.name = path;
            it = cache.emplace(key, loaded).first;
        }
        out = it->second;
        return ReadStruct(out, j, ctx, fields, {"asset"}, error);
    }
    out = S{};
    return ReadStruct(out, j, ctx, fields, {}, error);
}

}  // namespace Engine::detail
