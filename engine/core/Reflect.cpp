/*
 * Keeps the table of registered component types and answers lookups by name or C++ type, then by
 * field or handler along a type's chain of bases. Registrar objects fill it through Add; copying
 * and content loading read it afterwards. It also holds the reader that turns JSON colours into
 * Color values.
 */
#include "engine/core/Reflect.h"

#include <map>

#include "engine/core/Component.h"
#include "engine/core/JsonText.h"

namespace Engine {

namespace {
// Owns each TypeInfo through a pointer, so the addresses in both maps and those handed out stay
// valid as the vector grows.
struct RegistryState {
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::map<std::string, TypeInfo*, std::less<>> byName;
    std::map<std::type_index, TypeInfo*> byType;
};
// Built on first use, because registrars are static objects in other source files and may run
// before any global defined here.
RegistryState& R() {
    static RegistryState r;
    return r;
}
}  // namespace

// Registering a name or type again redirects its lookup to the newer entry, while All still lists
// both.
TypeInfo& TypeRegistry::Add(std::string name, std::type_index type) {
    RegistryState& r = R();
    auto t = std::make_unique<TypeInfo>();
    t->name = name;
    t->type = type;
    TypeInfo* raw = t.get();
    r.types.push_back(std::move(t));
    r.byName[name] = raw;
    r.byType.insert_or_assign(type, raw);
    return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& m = R().byName;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    auto& m = R().byType;
    auto it = m.find(type);
    return it == m.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& t : R().types) out.push_back(t.get());
    return out;
}

// A baseType of void means none was declared. The base is looked up on each call, so a derived
// type may register before its base.
const TypeInfo* TypeInfo::base() const {
    if (baseType == std::type_index(typeid(void))) return nullptr;
    return TypeRegistry::Find(baseType);
}

// Searches from the derived type upwards, so a field there hides one of the same name in a base.
const FieldBase* TypeInfo::FindField(std::string_view fieldName) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (const auto& f : t->fields)
            if (f->name == fieldName) return f.get();
    return nullptr;
}

const HandlerInfo* TypeInfo::FindHandler(std::string_view handlerName) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (const auto& h : t->handlers)
            if (h.name == handlerName) return &h;
    return nullptr;
}

std::vector<const FieldBase*> TypeInfo::AllFields() const {
    std::vector<const FieldBase*> out;
    if (const TypeInfo* b = base()) out = b->AllFields();
    for (const auto& f : fields) out.push_back(f.get());
    return out;
}

bool FieldCodec<Color>::Read(Color& v, const nlohmann::json& j, ReadContext&, std::string& error) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        if (s.size() == 7 || s.size() == 9) {
            if (s[0] == '#') {
                float c[4] = {0, 0, 0, 1};
                bool ok = true;
                // Each step reads two digits after the '#': "#FF8000" gives 255, 128 and 0, each
                // divided by 255. With only six digits the loop ends before alpha, which stays 1.
                for (size_t i = 0; i + 1 < s.size(); i += 2) {
                    int hi = hex(s[i + 1]), lo = i + 2 < s.size() ? hex(s[i + 2]) : -1;
                    if (hi < 0 || lo < 0) ok = false;
                    else c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
                }
                if (ok) {
                    v = {c[0], c[1], c[2], c[3]};
                    return true;
                }
            }
        }
        error = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"";
        return false;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float c[4] = {0, 0, 0, 1};
        if (!detail::ReadFloats(j, c, j.size(), error)) return false;
        // The value is assigned only after all numbers were read, so a failed read leaves it
        // unchanged.
        v = {c[0], c[1], c[2], c[3]};
        return true;
    }
    error = "expected a colour [r, g, b(, a)] or \"#RRGGBB\", got " + JsonText::Brief(j);
    return false;
}

}  // namespace Engine
