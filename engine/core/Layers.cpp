/*
 * One table of 32 names, built on first use, serves lookups in both directions. The mask codec
 * turns content into bits, resolving each listed name through that table, so names must be set
 * before content that uses custom ones is read.
 */
#include "engine/core/Layers.h"

#include <cstdint>

#include "engine/core/JsonText.h"

namespace Engine {

namespace {
// Slots without a name, such as 3 and 6 to 31, hold empty strings.
std::array<std::string, Layers::Count>& Names() {
    static std::array<std::string, Layers::Count> names = [] {
        std::array<std::string, Layers::Count> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Without this an empty name would match the first unnamed slot, which is 3 by default.
    if (name.empty()) return -1;
    auto& n = Names();
    // When two layers share a name, the lowest index wins.
    for (int i = 0; i < Count; ++i)
        if (n[i] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    // A static string keeps the returned reference valid for layers out of range.
    static const std::string none;
    return layer >= 0 && layer < Count ? Names()[layer] : none;
}

void Layers::SetNames(const std::array<std::string, Count>& names) { Names() = names; }

void Layers::ResetNames() {
    auto& n = Names();
    n = {};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
}

bool FieldCodec<LayerMask>::Read(LayerMask& v, const nlohmann::json& j, ReadContext&, std::string& error) {
    if (j.is_number_integer()) {
        // A mask is 32 bits, written signed (-1 for every layer) or unsigned (4294967295).
        const bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= 0xFFFFFFFFu
                                                 : j.get<int64_t>() >= INT32_MIN;
        if (!fits) {
            error = "a layer mask is 32 bits, got " + JsonText::Brief(j);
            return false;
        }
        // Going through 32 unsigned bits keeps the pattern: 4294967295 and -1 both become -1.
        v.value = static_cast<int32_t>(static_cast<uint32_t>(j.get<int64_t>()));
        return true;
    }
    if (j.is_array()) {
        // Collected apart from v, which stays unchanged when a name is bad. ["Default", "UI"]
        // gives 1 | 32 = 33, and an empty list gives 0.
        int32_t m = 0;
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_string()) {
                error = "[" + std::to_string(i) + "]: expected a layer name";
                return false;
            }
            int l = Layers::NameToLayer(j[i].get<std::string>());
            if (l < 0) {
                error = "[" + std::to_string(i) + "]: unknown layer \"" + j[i].get<std::string>() + "\"";
                return false;
            }
            m |= (1 << l);
        }
        v.value = m;
        return true;
    }
    error =
        "expected a layer mask (an integer or a list of layer names), got " + JsonText::Brief(j);
    return false;
}

}  // namespace Engine
