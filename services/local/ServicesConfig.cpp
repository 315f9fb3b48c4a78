/*
 * Reads the services settings from JSON text into a ServicesConfig and lays command-line overrides
 * on top. ParseServicesConfig parses the text, then walks the tree through nested Section objects,
 * each of which records the keys its reader asks for and rejects the rest. A value that fails its
 * check throws ConfigError, which ParseServicesConfig turns into an error text with the source and
 * the key's dotted path. Absent keys leave the defaults in place, apart from a channel placement's
 * kind, which is required.
 */
#include "services/local/ServicesConfig.h"

#include <charconv>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"

namespace Services {

namespace {

using Json = nlohmann::json;

// Thrown by the readers below and caught in ParseServicesConfig, so no reader has to pass failure
// back through its callers.
struct ConfigError {
    std::string message;
};

std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

std::string Describe(const Json& v) {
    return Engine::JsonText::Brief(v);
}

/// An integer as a signed 64-bit value; false for non-integers and for unsigned values beyond
/// the signed range, which a plain get<int64_t>() would wrap to negatives.
bool SignedInt(const Json& v, int64_t& out) {
    // nlohmann's is_number_integer is also true for unsigned values, so those are tested first.
    // 9223372036854775808, one past the signed maximum, is refused; 5 passes; 5.0 is a float and
    // is refused.
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return false;
    } else if (!v.is_number_integer()) {
        return false;
    }
    out = v.get<int64_t>();
    return true;
}

/// One JSON object of the settings: every key must be taken by the reader, so an unknown or
/// misspelt key is an error that names it.
class Section {
public:
    Section(const Json& value, std::string path) : value_(value), path_(std::move(path)) {
        if (!value_.is_object())
            throw ConfigError{(path_.empty() ? std::string("the file") : path_) +
                              ": expected an object, got " + Describe(value_)};
    }
    /// Every key not taken by now is unknown.
    void Done() const {
        // Run this after the last read: a key asked for later would still count as unknown here.
        for (const auto& [key, v] : value_.items())
            if (!taken_.count(key)) throw ConfigError{Join(path_, key) + ": unknown key"};
    }

    // Marks the key as taken even when it is absent, and returns null then. The typed readers
    // below rely on that null to leave `out` at its default.
    const Json* Get(const std::string& key) {
        taken_.insert(key);
        auto it = value_.find(key);
        return it == value_.end() ? nullptr : &*it;
    }
    void Bool(const std::string& key, bool& out) {
        if (const Json* v = Get(key)) {
            if (!v->is_boolean()) Fail(key, "expected true or false", *v);
            out = v->get<bool>();
        }
    }
    void String(const std::string& key, std::string& out) {
        if (const Json* v = Get(key)) {
            if (!v->is_string()) Fail(key, "expected a string", *v);
            out = v->get<std::string>();
        }
    }
    void Seconds(const std::string& key, double& out) {
        if (const Json* v = Get(key)) {
            if (!v->is_number() || v->get<double>() < 0 || v->get<double>() > 86400)
                Fail(key, "expected seconds from 0 to 86400", *v);
            out = v->get<double>();
        }
    }
    void Fraction(const std::string& key, double& out) {
        if (const Json* v = Get(key)) {
            if (!v->is_number() || v->get<double>() < 0 || v->get<double>() > 1)
                Fail(key, "expected a number from 0 to 1", *v);
            out = v->get<double>();
        }
    }
    // The value is compared as 64 bits before the cast, so 2147483648 is an error instead of a
    // wrapped int.
    void Int(const std::string& key, int& out, int min) {
        if (const Json* v = Get(key)) {
            int64_t i = 0;
            if (!SignedInt(*v, i) || i < min || i > std::numeric_limits<int>::max())
                Fail(key, "expected an integer from " + std::to_string(min), *v);
            out = static_cast<int>(i);
        }
    }
    void Ending(const std::string& key, AdEnding& out) {
        if (const Json* v = Get(key)) {
            // A non-string becomes an empty string, which matches no ending and so reaches Fail
            // with the original value.
            const std::string s = v->is_string() ? v->get<std::string>() : std::string();
            if (s == "earned")
                out = AdEnding::Earned;
            else if (s == "skipped")
                out = AdEnding::Skipped;
            else if (s == "failed")
                out = AdEnding::Failed;
            else
                Fail(key, "expected \"earned\", \"skipped\" or \"failed\"", *v);
        }
    }
    /// Calls fn(child section) for the object at key, if present.
    template <class Fn>
    void Object(const std::string& key, Fn&& fn) {
        // An absent object skips fn altogether. The child's Done runs here, after fn, so fn need
        // not call it.
        if (const Json* v = Get(key)) {
            Section child(*v, Join(path_, key));
            fn(child);
            child.Done();
        }
    }
    /// Calls fn(name, child value, child path) for every member of the object at key.
    template <class Fn>
    void Members(const std::string& key, Fn&& fn) {
        // Names here are data, so none is unknown; a caller that opens a Section on a child must
        // call Done on it itself.
        if (const Json* v = Get(key)) {
            const std::string path = Join(path_, key);
            if (!v->is_object())
                throw ConfigError{path + ": expected an object, got " + Describe(*v)};
            for (const auto& [name, child] : v->items()) fn(name, child, Join(path, name));
        }
    }
    // The noreturn mark matters to callers: ParseKind ends in this call without returning a value,
    // and dereferences v after a null check that calls it.
    [[noreturn]] void Fail(const std::string& key, const std::string& what, const Json& v) const {
        throw ConfigError{Join(path_, key) + ": " + what + ", got " + Describe(v)};
    }

private:
    // A reference into the parsed document, which must outlive every Section made from it.
    const Json& value_;
    std::string path_;
    std::set<std::string> taken_;
};

ChannelAdKind ParseKind(Section& s, const std::string& key) {
    const Json* v = s.Get(key);
    if (!v) s.Fail(key, "every placement needs its kind", Json());
    const std::string k = v->is_string() ? v->get<std::string>() : std::string();
    if (k == "rewarded") return ChannelAdKind::Rewarded;
    if (k == "interstitial") return ChannelAdKind::Interstitial;
    if (k == "banner") return ChannelAdKind::Banner;
    if (k == "native") return ChannelAdKind::Native;
    s.Fail(key, "expected \"rewarded\", \"interstitial\", \"banner\" or \"native\"", *v);
}

void ReadChannel(Section& s, ChannelConfig& c) {
    s.String("name", c.channelName);
    s.String("projectId", c.projectId);
    s.Bool("ownExitDialog", c.ownExitDialog);
    s.String("privacyPolicy", c.privacyPolicy);
    s.String("userAgreement", c.userAgreement);
    s.Members("placements", [&](const std::string& name, const Json& v, const std::string& path) {
        Section p(v, path);
        ChannelPlacement pl;
        // Read before the gate, whose reader tests pl.kind; the order of keys in the file does not
        // matter because Get looks them up by name.
        pl.kind = ParseKind(p, "kind");
        p.Bool("ready", pl.ready);
        p.Seconds("readyAfterSeconds", pl.readyAfterSeconds);
        p.Ending("result", pl.ending);
        p.Seconds("seconds", pl.seconds);
        p.Object("gate", [&](Section& g) {
            if (pl.kind == ChannelAdKind::Rewarded)
                throw ConfigError{path + ".gate: rewarded placements are never level-gated"};
            g.Int("fromLevel", pl.gate.fromLevel, 0);
            g.Int("every", pl.gate.every, 1);
        });
        p.Done();
        c.placements[name] = pl;
    });
}

void ReadMediation(Section& s, MediationConfig& m) {
    s.Seconds("loadSeconds", m.loadSeconds);
    s.Fraction("fillRate", m.fillRate);
    s.Object("banner", [&](Section& b) { b.Bool("ready", m.bannerReady); });
    s.Object("interstitial", [&](Section& i) {
        i.Bool("ready", m.interstitialReady);
        i.Seconds("seconds", m.interstitialSeconds);
    });
    s.Object("rewarded", [&](Section& r) {
        r.Bool("ready", m.rewardedReady);
        r.Seconds("seconds", m.rewardedSeconds);
        // Must come before the placements, which copy this ending as their default.
        r.Ending("result", m.rewardedEnding);
        r.Members("placements",
                  [&](const std::string& name, const Json& v, const std::string& path) {
                      Section p(v, path);
                      // With "skipped" as the section's result, a placement without its own result
                      // is Skipped too. Its ready flag starts at true whatever the section says.
                      MediationPlacement mp{true, m.rewardedEnding};
                      p.Bool("ready", mp.ready);
                      p.Ending("result", mp.ending);
                      p.Done();
                      m.placements[name] = mp;
                  });
    });
}

void ReadPublishing(Section& s, PublishingConfig& p) {
    s.Bool("ready", p.ready);
    s.Seconds("readyAfterSeconds", p.readyAfterSeconds);
    s.Bool("loadedSuccess", p.loadedSuccess);
    s.String("remoteConfigError", p.remoteConfigError);
    s.Members("remote", [&](const std::string& key, const Json& v, const std::string& path) {
        int64_t i = 0;
        // Checked before the narrowing cast; negative values down to -2147483648 are allowed.
        if (!SignedInt(v, i) || i < std::numeric_limits<int>::min() ||
            i > std::numeric_limits<int>::max())
            throw ConfigError{path + ": expected a 32-bit integer, got " + Describe(v)};
        p.remote[key] = static_cast<int>(i);
    });
    s.Seconds("interstitialPacingSeconds", p.interstitialPacingSeconds);
}

}  // namespace

bool ParseServicesConfig(const std::string& text, const std::string& source, ServicesConfig& out,
                         std::string& error) {
    Json doc;
    if (std::string e; !Engine::JsonText::Parse(text, doc, e)) {
        error = source + ": " + e;
        return false;
    }
    // Filled separately so that a failure halfway leaves the caller's `out` untouched.
    ServicesConfig c;
    try {
        // The empty path makes Join return bare keys at the top level, so errors read channel.name
        // rather than .channel.name.
        Section root(doc, "");
        root.Bool("editor", c.editor);
        root.Bool("noAds", c.noAds);
        root.Object("channel", [&](Section& s) { ReadChannel(s, c.channel); });
        root.Object("mediation", [&](Section& s) { ReadMediation(s, c.mediation); });
        root.Object("publishing", [&](Section& s) { ReadPublishing(s, c.publishing); });
        root.Done();
    } catch (const ConfigError& e) {
        error = source + ": " + Engine::JsonText::Short(e.message);  // keys may be of any length
        return false;
    }
    out = std::move(c);
    return true;
}

bool LoadServicesConfig(const std::string& path, ServicesConfig& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the services settings '" + path + "'";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The path doubles as the source name in parse errors. An empty file reaches the parser as
    // empty text.
    return ParseServicesConfig(text.str(), path, out, error);
}

// Changes c in place, one override after another, so c may be partly updated when this returns
// false. The editor and noAds flags can only be switched on here.
bool ApplyOverrides(const ServicesOverrides& o, ServicesConfig& c, std::string& error) {
    if (o.channelName) c.channel.channelName = *o.channelName;
    if (o.projectId) c.channel.projectId = *o.projectId;
    if (o.editor) c.editor = true;
    if (o.noAds) c.noAds = true;
    for (const std::string& item : o.remote) {
        // Splits at the first '=': KEY=-3 gives KEY and -3, while a missing '=' leaves both parts
        // empty and fails below.
        const size_t eq = item.find('=');
        const std::string key = eq == std::string::npos ? std::string() : item.substr(0, eq);
        const std::string num = eq == std::string::npos ? std::string() : item.substr(eq + 1);
        int value = 0;
        const char* end = num.data() + num.size();
        // from_chars stops at the first character it cannot use, so comparing ptr with end catches
        // 12x and 1=2. It also refuses a leading space or plus sign, and reports 2147483648
        // through ec.
        auto [ptr, ec] = std::from_chars(num.data(), end, value);
        if (key.empty() || num.empty() || ec != std::errc() || ptr != end) {
            error = "--remote '" + item +
                    "': expected KEY=INT with a 32-bit integer, e.g. --remote MergeAndSound=2";
            return false;
        }
        // Replaces a value from the settings file, and a later item wins over an earlier one with
        // the same key.
        c.publishing.remote[key] = value;
    }
    return true;
}

}  // namespace Services
