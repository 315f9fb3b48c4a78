/*
 * Turns content JSON into typed fields and back, choosing the codec by the field's type at compile
 * time. Read checks the JSON and either fills the value or returns false with an error text.
 * Container codecs call the codec of their element type, so nested types need no code of their
 * own, and each level puts its index in front of an error from below. References go through the
 * ReadContext, which may fill them only later, so a field that holds one must stay at its address
 * until then. VisitRefs reaches the references inside a value by the same recursion.
 */
#pragma once
// How field values read from and write to content JSON. FieldCodec<T> is specialised per type;
// an area adds its own (layer masks, curves) next to the type.
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {

/// What a field reader needs from the loader: references are resolved once every object of the
/// file exists, assets are loaded by path.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    /// Resolves `ref` to object `id` (or its component named `componentType`) after the file is
    /// built; `accepts` tells whether a candidate has the field's type.
    virtual void DeferRef(RefBase& ref, const std::string& id, const std::string& componentType,
                          bool (*accepts)(Object*), const char* typeName) = 0;
    /// Loads the asset at `path` for a field of type `type`. False with `error` on a fault.
    virtual bool LoadAsset(RefBase& ref, const std::string& path, std::type_index type, bool (*accepts)(Object*),
                           std::string& error) = 0;
};

/// A context that refuses references (handler arguments are plain values).
class NullReadContext final : public ReadContext {
public:
    void DeferRef(RefBase&, const std::string&, const std::string&, bool (*)(Object*), const char*) override {}
    // The error makes the reading of a Ref field fail, as the Ref codec returns this result
    // unchanged.
    bool LoadAsset(RefBase&, const std::string&, std::type_index, bool (*)(Object*), std::string& error) override {
        error = "asset references are not allowed here";
        return false;
    }
};

/// Optional names for an enum's values in content: specialise with a `names` array indexed by
/// value (a value may also be given as its number).
template <class E>
struct EnumNames;

// Declared but not defined, so a field of a type without a codec fails to compile. Enable is there
// for the specialisations that cover a whole family of types, such as the numbers and the enums.
template <class T, class Enable = void>
struct FieldCodec;

namespace detail {
// Tells at compile time whether EnumNames is specialised for T: naming a missing `names` is no
// error inside void_t, it only drops the second version and leaves this one, which is false.
template <class T, class = void>
struct HasEnumNames : std::false_type {};
template <class T>
struct HasEnumNames<T, std::void_t<decltype(EnumNames<T>::names)>> : std::true_type {};

inline const char* JsonTypeName(const nlohmann::json& j) { return j.type_name(); }

/// A number that fits T: integers without wrapping, floats finite and within T's range.
template <class T>
bool ReadNumber(T& v, const nlohmann::json& j, std::string& error) {
    // A number with a fraction part in the text, even 3.0, is a float to the JSON library and is
    // refused for an integer field.
    if constexpr (std::is_integral_v<T>) {
        if (!j.is_number_integer()) {
            error = "expected an integer, got " + JsonText::Brief(j);
            return false;
        }
        // The library keeps unsigned values apart from signed ones, and each kind is compared
        // without a narrowing cast first. For a uint8_t, 300 fails because 300 > 255, and -1 takes
        // the signed branch and fails in in_range instead of wrapping to 255.
        bool fits;
        if (j.is_number_unsigned())
            fits = j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max());
        else
            fits = std::in_range<T>(j.get<int64_t>());
        if (!fits) {
            error = "integer out of range (" + std::to_string(std::numeric_limits<T>::min()) +
                    " to " + std::to_string(std::numeric_limits<T>::max()) + "), got " +
                    JsonText::Brief(j);
            return false;
        }
        v = j.get<T>();
    } else {
        // Integers pass as well, so content may write 1 for 1.0.
        if (!j.is_number()) {
            error = "expected a number, got " + JsonText::Brief(j);
            return false;
        }
        const double d = j.get<double>();
        // Tested as a double, before the cast, because converting a value beyond T's range is
        // undefined behaviour. For a float, 1e39 is above the maximum of about 3.4e38 and is
        // refused.
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) {
            error = "number out of range, got " + JsonText::Brief(j);
            return false;
        }
        v = static_cast<T>(d);
    }
    return true;
}

// The length must match exactly. Elements before a bad one have already been written to `out` when
// this fails, so the callers read into a local array and assign their value only on success.
inline bool ReadFloats(const nlohmann::json& j, float* out, size_t n, std::string& error) {
    if (!j.is_array() || j.size() != n) {
        error = "expected an array of " + std::to_string(n) + " numbers, got " + JsonText::Brief(j);
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        std::string e;
        if (!ReadNumber(out[i], j[i], e)) {
            // The index leads the message: a string in the second place gives "[1]: expected a
            // number, got ...".
            error = "[" + std::to_string(i) + "]: " + e;
            return false;
        }
    }
    return true;
}
}  // namespace detail

// Numbers are not taken for truth values: 1 is an error here, not true.
template <>
struct FieldCodec<bool> {
    static bool Read(bool& v, const nlohmann::json& j, ReadContext&, std::string& error) {
        if (!j.is_boolean()) {
            error = std::string("expected true or false, got ") + JsonText::Brief(j);
            return false;
        }
        v = j.get<bool>();
        return true;
    }
    static nlohmann::json Write(bool v) { return v; }
    static void VisitRefs(bool&, const std::function<void(RefBase&)>&) {}
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(T& v, const nlohmann::json& j, ReadContext&, std::string& error) {
        return detail::ReadNumber(v, j, error);
    }
    static nlohmann::json Write(T v) { return v; }
    static void VisitRefs(T&, const std::function<void(RefBase&)>&) {}
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    using U = std::underlying_type_t<E>;
    static bool Read(E& v, const nlohmann::json& j, ReadContext&, std::string& error) {
        if (j.is_number_integer()) {
            // Reading through the underlying type gives an enum the same range check as a plain
            // integer, so 300 for an enum based on uint8_t is an error.
            U u{};
            if (!detail::ReadNumber(u, j, error)) return false;
            v = static_cast<E>(u);
            return true;
        }
        if constexpr (detail::HasEnumNames<E>::value) {
            if (j.is_string()) {
                const std::string s = j.get<std::string>();
                // The position in `names` becomes the value, so the array must follow the enum's
                // values from 0 without gaps. With names {"Off", "On"}, "On" is found at i = 1 and
                // gives value 1. The comparison is case-sensitive.
                for (size_t i = 0; i < std::size(EnumNames<E>::names); ++i)
                    if (s == EnumNames<E>::names[i]) {
                        v = static_cast<E>(i);
                        return true;
                    }
                // Reported apart from the general error below, which also catches a string given
                // for an enum that has no names.
                error = "unknown value \"" + s + "\"";
                return false;
            }
        }
        error = std::string("expected an enum value, got ") + JsonText::Brief(j);
        return false;
    }
    // Writes the number even when names exist; Read takes that form for every enum.
    static nlohmann::json Write(E v) { return static_cast<int64_t>(static_cast<U>(v)); }
    static void VisitRefs(E&, const std::function<void(RefBase&)>&) {}
};

template <>
struct FieldCodec<std::string> {
    static bool Read(std::string& v, const nlohmann::json& j, ReadContext&, std::string& error) {
        if (!j.is_string()) {
            error = std::string("expected a string, got ") + JsonText::Brief(j);
            return false;
        }
        v = j.get<std::string>();
        return true;
    }
    static nlohmann::json Write(const std::string& v) { return v; }
    static void VisitRefs(std::string&, const std::function<void(RefBase&)>&) {}
};

template <>
struct FieldCodec<Vector2> {
    static bool Read(Vector2& v, const nlohmann::json& j, ReadContext&, std::string& error) {
        // A local array keeps `v` as it was when an element is bad; the other vector codecs and
        // the rotation do the same.
        float f[2];
        if (!detail::ReadFloats(j, f, 2, error)) return false;
        v = {f[0], f[1]};
        return true;
    }
    // The braces make a JSON array here, since the library builds an object only when each element
    // is itself a pair starting with a string.
    static nlohmann::json Write(Vector2 v) { return {v.x, v.y}; }
    static void VisitRefs(Vector2&, const std::function<void(RefBase&)>&) {}
};

template <>
struct FieldCodec<Vector3> {
    static bool Read(Vector3& v, const nlohmann::json& j, ReadContext&, std::string& error) {
        float f[3];
        if (!detail::ReadFloats(j, f, 3, error)) return false;
        v = {f[0], f[1], f[2]};
        return true;
    }
    static nlohmann::json Write(Vector3 v) { return {v.x, v.y, v.z}; }
    static void VisitRefs(Vector3&, const std::function<void(RefBase&)>&) {}
};

template <>
struct FieldCodec<Vector4> {
    static bool Read(Vector4& v, const nlohmann::json& j, ReadContext&, std::string& error) {
        float f[4];
        if (!detail::ReadFloats(j, f, 4, error)) return false;
        v = {f[0], f[1], f[2], f[3]};
        return true;
    }
    static nlohmann::json Write(Vector4 v) { return {v.x, v.y, v.z, v.w}; }
    static void VisitRefs(Vector4&, const std::function<void(RefBase&)>&) {}
};

/// Rotations in content are Euler degrees [x, y, z].
template <>
struct FieldCodec<Quaternion> {
    static bool Read(Quaternion& v, const nlohmann::json& j, ReadContext&, std::string& error) {
        float f[3];
        if (!detail::ReadFloats(j, f, 3, error)) return false;
        v = Quaternion::Euler(f[0], f[1], f[2]);
        return true;
    }
    // A quaternion does not record the angles it was made from, so the triple written can differ
    // from the one read and still mean the same rotation.
    static nlohmann::json Write(Quaternion v) {
        Vector3 e = v.eulerAngles();
        return {e.x, e.y, e.z};
    }
    static void VisitRefs(Quaternion&, const std::function<void(RefBase&)>&) {}
};

/// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static bool Read(Color& v, const nlohmann::json& j, ReadContext&, std::string& error);
    // Gives the four-number form with alpha, also for a colour that was read from a "#" string or
    // from three numbers.
    static nlohmann::json Write(Color v) { return {v.r, v.g, v.b, v.a}; }
    static void VisitRefs(Color&, const std::function<void(RefBase&)>&) {}
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static bool Read(std::vector<T>& v, const nlohmann::json& j, ReadContext& ctx, std::string& error) {
        if (!j.is_array()) {
            error = std::string("expected an array, got ") + JsonText::Brief(j);
            return false;
        }
        v.clear();
        // The full size is set before the first element is read. An element may pass its address
        // to DeferRef, and growing the vector afterwards could move it and leave that address
        // dangling. The clear before it makes each element start from its default and not from an
        // old value.
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            std::string e;
            if (!FieldCodec<T>::Read(v[i], j[i], ctx, e)) {
                // Nested errors build up a path: in a vector of Vector3, a bad x in the third
                // element reads "[2]: [0]: expected a number, got ...". By then `v` has its new
                // size and holds the elements read so far.
                error = "[" + std::to_string(i) + "]: " + e;
                return false;
            }
        }
        return true;
    }
    static nlohmann::json Write(const std::vector<T>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (const T& x : v) a.push_back(FieldCodec<T>::Write(x));
        return a;
    }
    // Passes the visitor down to each element. Types without references have an empty VisitRefs,
    // so this works for any element type that has a codec.
    static void VisitRefs(std::vector<T>& v, const std::function<void(RefBase&)>& fn) {
        for (T& x : v) FieldCodec<T>::VisitRefs(x, fn);
    }
};

template <class T, size_t N>
struct FieldCodec<std::array<T, N>> {
    // Unlike a vector, the length is fixed: too few or too many values is an error, found before
    // any element is changed.
    static bool Read(std::array<T, N>& v, const nlohmann::json& j, ReadContext& ctx, std::string& error) {
        if (!j.is_array() || j.size() != N) {
            error = "expected an array of " + std::to_string(N) + " values, got " + JsonText::Brief(j);
            return false;
        }
        for (size_t i = 0; i < N; ++i) {
            std::string e;
            if (!FieldCodec<T>::Read(v[i], j[i], ctx, e)) {
                error = "[" + std::to_string(i) + "]: " + e;
                return false;
            }
        }
        return true;
    }
    static nlohmann::json Write(const std::array<T, N>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (const T& x : v) a.push_back(FieldCodec<T>::Write(x));
        return a;
    }
    static void VisitRefs(std::array<T, N>& v, const std::function<void(RefBase&)>& fn) {
        for (T& x : v) FieldCodec<T>::VisitRefs(x, fn);
    }
};

/// References: null, {"ref": "id"}, {"ref": "id", "component": "Type"} or {"asset": "path"}.
template <class T>
struct FieldCodec<Ref<T>> {
    // The loader handles references as RefBase and does not know T, so it gets this check as a
    // plain function pointer. A null object is not accepted.
    static bool Accepts(Object* o) { return dynamic_cast<T*>(o) != nullptr; }
    static bool Read(Ref<T>& v, const nlohmann::json& j, ReadContext& ctx, std::string& error) {
        // Cleared first, so that a null in the content, a failed read or a reference still waiting
        // to be resolved does not leave the old target in place.
        v = nullptr;
        if (j.is_null()) return true;
        // Each key is tested with contains before it is read, because operator[] on a const JSON
        // object must not be used with a missing key.
        if (j.is_object() && j.contains("ref") && j["ref"].is_string()) {
            std::string component;
            if (j.contains("component")) {
                if (!j["component"].is_string()) {
                    error = "\"component\" must be a type name";
                    return false;
                }
                component = j["component"].get<std::string>();
            }
            // Success here means only that the form is right. The target may not exist yet, so an
            // unknown id or a wrong type cannot be reported by this call.
            ctx.DeferRef(v, j["ref"].get<std::string>(), component, &Accepts, typeid(T).name());
            return true;
        }
        if (j.is_object() && j.contains("asset") && j["asset"].is_string())
            return ctx.LoadAsset(v, j["asset"].get<std::string>(), typeid(T), &Accepts, error);
        error = std::string("expected null, {\"ref\": id} or {\"asset\": path}, got ") + JsonText::Brief(j);
        return false;
    }
    static nlohmann::json Write(const Ref<T>& v) {
        // The inner pair starts with a string, so this builds an object with the key "instance"
        // and not an array; an empty reference becomes a JSON null.
        return v ? nlohmann::json{{"instance", v.GetObject()->GetInstanceID()}} : nlohmann::json();
    }
    // The end of the recursion: here the visitor gets the reference itself and may change it.
    static void VisitRefs(Ref<T>& v, const std::function<void(RefBase&)>& fn) { fn(v); }
};

}  // namespace Engine
