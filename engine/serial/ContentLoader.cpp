/*
 * Builds live game objects from JSON, for scenes and for reusable templates, with one FileBuild
 * per file. BuildObject() walks the document recursively, and an object with a "template" key goes
 * to BuildInstance(), which copies a cached template and applies overrides. References by id are
 * queued while fields are read and bound by ResolveRefs() once the whole file exists, after which
 * the components are validated. Loaded templates and the stack of files in progress are shared
 * through L(). A fault fills the error string and unwinds to the function that began the file,
 * which destroys the objects built so far.
 */
#include "engine/serial/ContentLoader.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace Engine {

namespace {

using json = nlohmann::json;

/// A loaded template: its root and every id reachable in it ("x", "inst/x", ...).
struct TemplateMeta {
    // GetObject() can come back null once the object is gone, and LoadTemplateFile() then treats
    // the entry as stale.
    RefBase root;
    std::map<std::string, RefBase> ids;
};

/// A template whose file is being built (to catch cycles and let asset references find it).
struct Loading {
    std::string file;
    std::string path;
    // Empty until AddRoot() fills it. When the root is itself a template instance, that happens
    // only after the other template has loaded and been copied, so a lookup in between finds null
    // and is reported as a cycle.
    RefBase root;
};

struct LoaderState {
    std::map<std::string, TemplateMeta> cache;  // by file path
    std::deque<Loading> stack;  // a deque: FileBuild keeps a pointer to its entry's root
};
// The state is constructed on the first call, so code that runs during static initialisation
// cannot meet it unconstructed.
LoaderState& L() {
    static LoaderState s;
    return s;
}

// Escapes a key for use in a JSON pointer, where '/' separates segments and '~' begins an escape:
// "a/b~c" becomes "a~1b~0c".
std::string PointerToken(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

std::string Child(const std::string& ptr, const std::string& key) { return ptr + "/" + PointerToken(key); }
std::string Child(const std::string& ptr, size_t index) { return ptr + "/" + std::to_string(index); }

/// Readable name of a C++ type for messages ("Engine::Rigidbody" -> "Rigidbody").
std::string TypeDisplayName(const char* mangled) {
    int status = 0;
    // __cxa_demangle returns malloc'ed memory, hence std::free as the deleter. If it fails, the
    // mangled name is shown as it is.
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string n = status == 0 && d ? d.get() : mangled;
    if (n.rfind("Engine::", 0) == 0) n = n.substr(8);
    return n;
}

/// Codec errors name array elements as "[i]: ..."; turn those into JSON pointer segments.
void SplitCodecError(std::string& ptr, std::string& message) {
    // Each pass moves one index from the message to the pointer: "/items" with "[2]: [0]: expected
    // a number" ends as "/items/2/0" with "expected a number". A bracket without digits and "]: "
    // after it is ordinary message text and ends the loop.
    while (message.size() > 3 && message[0] == '[') {
        size_t close = message.find(']');
        if (close == std::string::npos || close < 2 || message.compare(close, 3, "]: ") != 0) break;
        std::string digits = message.substr(1, close - 1);
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) break;
        ptr += "/" + digits;
        message = message.substr(close + 3);
    }
}

/// JSON pointer (relative to `j`) of the first {"ref": id} inside j.
bool FindRef(const json& j, const std::string& id, std::string& at) {
    if (j.is_object()) {
        auto r = j.find("ref");
        // A match on j itself leaves `at` empty, and each level on the way back puts its own key
        // or index in front. Looking for "b" in {"items": [{"ref": "a"}, {"ref": "b"}]} gives
        // "/items/1".
        if (r != j.end() && r->is_string() && r->get<std::string>() == id) return true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            std::string sub;
            if (FindRef(it.value(), id, sub)) {
                at = "/" + PointerToken(it.key()) + sub;
                return true;
            }
        }
    } else if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) {
            std::string sub;
            if (FindRef(j[i], id, sub)) {
                at = "/" + std::to_string(i) + sub;
                return true;
            }
        }
    }
    return false;
}

// False only when the file cannot be opened. An empty file gives empty text and is left for the
// parser to judge.
bool ReadText(const std::string& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

bool ParseJson(const std::string& file, const std::string& text, json& out, std::string& error) {
    std::string e;
    if (!JsonText::Parse(text, out, e)) {
        error = file + ": " + e;
        return false;
    }
    return true;
}

std::string ResourcesRoot() { return Assets::Root() + "/Resources"; }

// Declared ahead because building an instance loads a template, which builds objects in turn.
// forInstance says the caller will copy the result; that is refused while the same file is still
// being built, whereas a plain reference may be allowed.
const TemplateMeta* LoadTemplateFile(const std::string& path, bool forInstance, std::string& error);

/// Pairs each object of a template with its copy (Instantiate copies children in order).
void PairObjects(const GameObject* src, GameObject* dst, std::map<const Object*, GameObject*>& out) {
    out[src] = dst;
    std::vector<Transform*> sc = src->transform()->children(), dc = dst->transform()->children();
    // Children are matched by position, so this has to run before the copy gains children of its
    // own. Objects beyond the shorter list stay unpaired, and an override cannot reach them.
    for (size_t i = 0; i < sc.size() && i < dc.size(); ++i) PairObjects(sc[i]->gameObject(), dc[i]->gameObject(), out);
}

struct PendingRef {
    // The slot inside the component's field that ResolveRefs() will fill, so it must stay at this
    // address until then.
    RefBase* ref;
    const Component* owner;
    const FieldBase* field;
    std::string id;
    std::string component;
    bool (*accepts)(Object*);
    std::string typeName;
    std::string ptr;         // of the field
    // Points into the parsed document, which therefore has to outlive the FileBuild; both loaders
    // declare the document first.
    const json* fieldValue;  // to point at the element on a fault
};

/// One file being built: its objects, ids and the references waiting for the whole file.
class FileBuild final : public ReadContext {
public:
    // errorOut is kept by reference and written by Fail(), so it must outlive the build. rootSlot
    // is passed for templates only and makes the root visible to nested loads before the file is
    // finished.
    FileBuild(std::string displayFile, std::string& errorOut, RefBase* rootSlot = nullptr)
        : file_(std::move(displayFile)), error_(errorOut), rootSlot_(rootSlot) {}

    std::map<std::string, RefBase> ids;

    GameObject* BuildObject(const json& j, const std::string& ptr, Transform* parent, const std::string& defaultName);
    bool ResolveRefs();
    // roots_ lists just the parentless objects, since whatever was built below them hangs from
    // their transforms. A root that is already gone gives null and is skipped.
    void DestroyBuilt() {
        for (RefBase& r : roots_)
            if (Object* o = r.GetObject()) Object::DestroyImmediate(o);
        roots_.clear();
    }

    void DeferRef(RefBase& ref, const std::string& id, const std::string& componentType, bool (*accepts)(Object*),
                  const char* typeName) override {
        // The cur* members are set only while ReadFields() runs a field's Read(), so a reference
        // can be deferred only from inside that call.
        pending_.push_back({&ref, curOwner_, curField_, id, componentType, accepts, typeName, curPtr_, curValue_});
    }
    bool LoadAsset(RefBase& ref, const std::string& path, std::type_index type, bool (*accepts)(Object*),
                   std::string& error) override;

private:
    // Returns false so that a caller can report and leave in one statement. The text reads file,
    // pointer, message, as in "a.json: /objects/0/name: expected a string"; an empty pointer,
    // meaning the whole document, is left out.
    bool Fail(const std::string& ptr, const std::string& message) {
        // Keys, names and paths from the file may be of any length; a message stays short.
        error_ = file_ + ": " + (ptr.empty() ? "" : JsonText::Short(ptr, 300) + ": ") +
                 JsonText::Short(message);
        return false;
    }
    GameObject* FailNull(const std::string& ptr, const std::string& message) {
        Fail(ptr, message);
        return nullptr;
    }
    bool CheckKeys(const json& j, const std::string& ptr, std::initializer_list<const char*> allowed,
                   const char* what);
    bool RegisterId(const json& j, const std::string& ptr, GameObject* go);
    bool ApplyObjectProps(GameObject* go, const json& j, const std::string& ptr);
    bool ApplyTransform(Transform* t, const json& j, const std::string& ptr);
    bool ReadFields(Component* c, const TypeInfo& type, const json& j, const std::string& ptr,
                    std::initializer_list<const char*> skip);
    bool BuildComponent(GameObject* go, const json& j, const std::string& ptr);
    GameObject* BuildInstance(const json& j, const std::string& ptr, Transform* parent);
    bool ApplyOverride(const json& e, const std::string& ptr, GameObject* copy, const std::string& templatePath,
                       const TemplateMeta& meta, const std::map<const Object*, GameObject*>& pairs);
    void AddRoot(GameObject* go) {
        roots_.emplace_back(go);
        // Only the first root fills the slot. It does so before the object's components are read,
        // which lets a field in a template refer to the template itself.
        if (rootSlot_ && !rootSlot_->GetObject()) rootSlot_->Reset(go);
    }

    std::string file_;
    std::string& error_;
    RefBase* rootSlot_;
    std::vector<RefBase> roots_;
    std::vector<PendingRef> pending_;
    /// Components read from this file, checked once every reference is resolved (a joint's
    /// connected body may be named further down).
    std::vector<std::pair<RefBase, std::string>> built_;
    const Component* curOwner_ = nullptr;
    const FieldBase* curField_ = nullptr;
    std::string curPtr_;
    const json* curValue_ = nullptr;
};

bool FileBuild::CheckKeys(const json& j, const std::string& ptr, std::initializer_list<const char*> allowed,
                          const char* what) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        // A misspelt key is a fault instead of being ignored, and the pointer names the key, not
        // the object around it.
        bool ok = std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return it.key() == a; });
        if (!ok) return Fail(Child(ptr, it.key()), std::string("unknown key of ") + what);
    }
    return true;
}

bool FileBuild::RegisterId(const json& j, const std::string& ptr, GameObject* go) {
    auto it = j.find("id");
    if (it == j.end()) return true;
    // The slash is kept for ids that come through an instance: an object called "chest/lid" would
    // clash with "lid" inside the instance "chest".
    if (!it->is_string() || it->get<std::string>().empty() || it->get<std::string>().find('/') != std::string::npos)
        return Fail(Child(ptr, "id"), "expected an id: a non-empty string without '/'");
    const std::string id = it->get<std::string>();
    if (ids.count(id)) return Fail(Child(ptr, "id"), "duplicate id '" + id + "'");
    ids[id] = RefBase(go);
    return true;
}

bool FileBuild::ApplyTransform(Transform* t, const json& j, const std::string& ptr) {
    if (!j.is_object()) return Fail(ptr, "expected {\"position\": [x, y, z], \"rotation\": [x, y, z], \"scale\": [x, y, z]}");
    if (!CheckKeys(j, ptr, {"position", "rotation", "scale"}, "a transform")) return false;
    NullReadContext none;
    std::string e;
    Vector3 v;
    // A missing key leaves the current value alone, so an override can move a copied object and
    // keep the template's rotation and scale.
    if (auto it = j.find("position"); it != j.end()) {
        if (!FieldCodec<Vector3>::Read(v, *it, none, e)) return Fail(Child(ptr, "position"), e);
        t->SetLocalPosition(v);
    }
    if (auto it = j.find("rotation"); it != j.end()) {
        if (!FieldCodec<Vector3>::Read(v, *it, none, e)) return Fail(Child(ptr, "rotation"), e + " (Euler degrees)");
        t->SetLocalRotation(Quaternion::Euler(v));
    }
    if (auto it = j.find("scale"); it != j.end()) {
        if (!FieldCodec<Vector3>::Read(v, *it, none, e)) return Fail(Child(ptr, "scale"), e);
        t->SetLocalScale(v);
    }
    return true;
}

/// name, tag, layer, active and transform: the keys an object and an override share.
bool FileBuild::ApplyObjectProps(GameObject* go, const json& j, const std::string& ptr) {
    if (auto it = j.find("name"); it != j.end()) {
        if (!it->is_string()) return Fail(Child(ptr, "name"), "expected a string, got " + JsonText::Brief(*it));
        go->name = it->get<std::string>();
    }
    if (auto it = j.find("tag"); it != j.end()) {
        if (!it->is_string()) return Fail(Child(ptr, "tag"), "expected a string, got " + JsonText::Brief(*it));
        go->tag = it->get<std::string>();
    }
    if (auto it = j.find("layer"); it != j.end()) {
        if (it->is_number_integer()) {
            // Read as 64 bits so that the range test sees the number as written; cut to 32 bits
            // first, 4294967296 would pass as layer 0.
            int64_t l = it->get<int64_t>();
            if (l < 0 || l >= Layers::Count) return Fail(Child(ptr, "layer"), "a layer is 0 to 31, got " + JsonText::Brief(*it));
            go->layer = static_cast<int>(l);
        } else if (it->is_string()) {
            int l = Layers::NameToLayer(it->get<std::string>());
            if (l < 0)
                return Fail(Child(ptr, "layer"), "unknown layer \"" + it->get<std::string>() + "\" on '" + go->name +
                                                     "' (layers are named in settings/physics.json)");
            go->layer = l;
        } else {
            return Fail(Child(ptr, "layer"), "expected a layer number or name, got " + JsonText::Brief(*it));
        }
    }
    if (auto it = j.find("transform"); it != j.end())
        if (!ApplyTransform(go->transform(), *it, Child(ptr, "transform"))) return false;
    // Comes after the other properties, so whatever SetActive() sets off finds the name, tag,
    // layer and transform in place.
    if (auto it = j.find("active"); it != j.end()) {
        if (!it->is_boolean()) return Fail(Child(ptr, "active"), "expected true or false, got " + JsonText::Brief(*it));
        go->SetActive(it->get<bool>());
    }
    return true;
}

bool FileBuild::ReadFields(Component* c, const TypeInfo& type, const json& j, const std::string& ptr,
                           std::initializer_list<const char*> skip) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        // The caller has already dealt with these keys, such as "type", and they would otherwise
        // be reported as unknown fields.
        if (std::any_of(skip.begin(), skip.end(), [&](const char* s) { return key == s; })) continue;
        const std::string fptr = Child(ptr, key);
        // Accepted for every component type without a lookup among its fields, so a registered
        // field of the same name would not be reached from a file.
        if (key == "enabled") {
            if (!it->is_boolean()) return Fail(fptr, "expected true or false, got " + JsonText::Brief(*it));
            c->SetEnabled(it->get<bool>());
            continue;
        }
        const FieldBase* field = type.FindField(key);
        if (!field) return Fail(fptr, "unknown field of " + type.name);
        // A field read twice (two overrides) drops the references its first value deferred.
        std::erase_if(pending_, [&](const PendingRef& p) { return p.owner == c && p.field == field; });
        // Records where reading stands, for DeferRef() to store with each reference it queues. One
        // set is enough, because a template loaded in the middle of Read() is built by a FileBuild
        // of its own.
        curOwner_ = c;
        curField_ = field;
        curPtr_ = fptr;
        curValue_ = &it.value();
        std::string e;
        bool ok = field->Read(c, it.value(), *this, e);
        curOwner_ = nullptr;
        curField_ = nullptr;
        curValue_ = nullptr;
        if (!ok) {
            std::string at = fptr;
            // A codec knows only the index inside its value, so the index is moved to the pointer
            // and the report names the faulty element.
            SplitCodecError(at, e);
            return Fail(at, e);
        }
    }
    return true;
}

bool FileBuild::BuildComponent(GameObject* go, const json& j, const std::string& ptr) {
    if (!j.is_object()) return Fail(ptr, "expected a component {\"type\": ..., fields}");
    auto t = j.find("type");
    if (t == j.end()) return Fail(ptr, "a component needs \"type\"");
    if (!t->is_string()) return Fail(Child(ptr, "type"), "expected a type name, got " + JsonText::Brief(*t));
    const std::string typeName = t->get<std::string>();
    if (typeName == "Transform") return Fail(Child(ptr, "type"), "the transform is set with the object's \"transform\"");
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) return Fail(Child(ptr, "type"), "unknown component type '" + typeName + "'");
    // A type without create can still be looked up by name, as references and overrides do, but
    // not added from a file.
    if (!type->create) return Fail(Child(ptr, "type"), "type '" + typeName + "' cannot be created from content");
    Component* c = go->AddComponent(*type);
    if (!c) return Fail(Child(ptr, "type"), "type '" + typeName + "' cannot be created");
    // Remembered with its pointer so that ResolveRefs() can validate it later and still say where
    // it was declared.
    built_.emplace_back(RefBase(c), ptr);
    return ReadFields(c, *type, j, ptr, {"type"});
}

GameObject* FileBuild::BuildObject(const json& j, const std::string& ptr, Transform* parent,
                                   const std::string& defaultName) {
    if (!j.is_object()) return FailNull(ptr, "expected an object, got " + JsonText::Brief(j));
    // Tested before the key check because an instance allows different keys: "overrides" but not
    // "components".
    if (j.contains("template")) return BuildInstance(j, ptr, parent);
    if (!CheckKeys(j, ptr, {"name", "id", "tag", "layer", "active", "transform", "components", "children"},
                   "an object"))
        return nullptr;
    GameObject* go = GameObject::Create(defaultName);
    // The object is attached or listed as a root before anything else can fail, so DestroyBuilt()
    // can reach it after a fault. Parenting also comes before the "transform" key is applied,
    // whose values are local to the parent.
    if (parent) go->transform()->SetParent(parent, false);
    else AddRoot(go);
    if (!RegisterId(j, ptr, go) || !ApplyObjectProps(go, j, ptr)) return nullptr;
    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) return FailNull(Child(ptr, "components"), "expected a list of components");
        // Components are added in file order, and the lookups that take the first match, or an
        // override's "index", depend on that order.
        for (size_t i = 0; i < it->size(); ++i)
            if (!BuildComponent(go, (*it)[i], Child(Child(ptr, "components"), i))) return nullptr;
    }
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) return FailNull(Child(ptr, "children"), "expected a list of objects");
        for (size_t i = 0; i < it->size(); ++i)
            if (!BuildObject((*it)[i], Child(Child(ptr, "children"), i), go->transform(), "GameObject")) return nullptr;
    }
    return go;
}

GameObject* FileBuild::BuildInstance(const json& j, const std::string& ptr, Transform* parent) {
    // Checked ahead of CheckKeys() to give advice in place of a bare "unknown key".
    if (j.contains("components"))
        return FailNull(Child(ptr, "components"),
                        "an instance takes its components from its template; change them with \"overrides\"");
    if (!CheckKeys(j, ptr, {"template", "name", "id", "tag", "layer", "active", "transform", "overrides", "children"},
                   "a template instance"))
        return nullptr;
    const json& t = j["template"];
    if (!t.is_string()) return FailNull(Child(ptr, "template"), "expected a resource path such as \"Prefabs/Gem\"");
    const std::string path = t.get<std::string>();
    std::string inner;
    // The result points into the cache. It stays good while overrides and children load further
    // templates, because entries of a std::map do not move on insertion.
    const TemplateMeta* meta = LoadTemplateFile(path, true, inner);
    if (!meta) return FailNull(Child(ptr, "template"), inner);
    const GameObject* original = static_cast<const GameObject*>(meta->root.GetObject());
    GameObject* copy = parent ? Object::Instantiate(original, parent, false) : Object::Instantiate(original);
    if (!copy) return FailNull(Child(ptr, "template"), "template '" + path + "' could not be copied");
    if (!parent) AddRoot(copy);
    // Gives the copy the template's own name whatever Instantiate() called it; a "name" in the
    // instance replaces it further down.
    copy->name = original->name;
    std::map<const Object*, GameObject*> pairs;
    // Taken before this instance's "children" are built, while original and copy still have
    // matching child lists.
    PairObjects(original, copy, pairs);
    if (!RegisterId(j, ptr, copy)) return nullptr;
    if (auto it = j.find("id"); it != j.end()) {
        const std::string prefix = it->get<std::string>() + "/";
        // Makes the template's ids usable in this file under the instance's id: "lid" in an
        // instance "chest" becomes "chest/lid", and an id that was already "lid/hinge" becomes
        // "chest/lid/hinge". An instance without an id keeps its inner objects out of reach of
        // references.
        for (const auto& [key, ref] : meta->ids) {
            auto p = pairs.find(ref.GetObject());
            if (p != pairs.end()) ids[prefix + key] = RefBase(p->second);
        }
    }
    if (!ApplyObjectProps(copy, j, ptr)) return nullptr;
    if (auto it = j.find("overrides"); it != j.end()) {
        if (!it->is_array()) return FailNull(Child(ptr, "overrides"), "expected a list of overrides");
        for (size_t i = 0; i < it->size(); ++i)
            if (!ApplyOverride((*it)[i], Child(Child(ptr, "overrides"), i), copy, path, *meta, pairs)) return nullptr;
    }
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) return FailNull(Child(ptr, "children"), "expected a list of objects");
        for (size_t i = 0; i < it->size(); ++i)
            if (!BuildObject((*it)[i], Child(Child(ptr, "children"), i), copy->transform(), "GameObject")) return nullptr;
    }
    return copy;
}

bool FileBuild::ApplyOverride(const json& e, const std::string& ptr, GameObject* copy, const std::string& templatePath,
                              const TemplateMeta& meta, const std::map<const Object*, GameObject*>& pairs) {
    if (!e.is_object()) return Fail(ptr, "expected an override {\"object\": id, \"component\": type, fields}");
    // Without "object" the override applies to the root of the copy.
    GameObject* target = copy;
    if (auto it = e.find("object"); it != e.end()) {
        if (!it->is_string()) return Fail(Child(ptr, "object"), "expected an id inside the template");
        auto m = meta.ids.find(it->get<std::string>());
        // Two steps: the id leads to the object in the template, and pairs leads from there to its
        // copy. The template is shared by all its instances, so changes must go to the copy.
        auto p = m == meta.ids.end() ? pairs.end() : pairs.find(m->second.GetObject());
        if (p == pairs.end())
            return Fail(Child(ptr, "object"),
                        "template '" + templatePath + "' has no object with id '" + it->get<std::string>() + "'");
        target = p->second;
    }
    auto ct = e.find("component");
    // Without "component" only the object's own properties may be set; a component field or an
    // "index" here is reported as an unknown key.
    if (ct == e.end()) {
        if (!CheckKeys(e, ptr, {"object", "name", "tag", "layer", "active", "transform"}, "an object override"))
            return false;
        return ApplyObjectProps(target, e, ptr);
    }
    if (!ct->is_string()) return Fail(Child(ptr, "component"), "expected a component type name");
    const std::string typeName = ct->get<std::string>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) return Fail(Child(ptr, "component"), "unknown component type '" + typeName + "'");
    int64_t index = 0;
    if (auto it = e.find("index"); it != e.end()) {
        if (!it->is_number_integer() || it->get<int64_t>() < 0)
            return Fail(Child(ptr, "index"), "expected a component index of 0 or more");
        index = it->get<int64_t>();
    }
    Component* found = nullptr;
    int64_t seen = 0;
    for (Component* c : target->components())
        if (type->isInstance && type->isInstance(c) && seen++ == index) {
            found = c;
            break;
        }
    if (!found)
        return Fail(Child(ptr, "component"), "object '" + target->name + "' has no " + typeName +
                                                 (index ? " number " + std::to_string(index) : std::string()));
    // Fields are looked up on the component's own type, so a base name can still set derived fields.
    const TypeInfo* actual = found->typeInfo() ? found->typeInfo() : type;
    // Listed so that it is validated again with its new values. Components that no override
    // touches were validated when the template itself was loaded.
    built_.emplace_back(RefBase(found), ptr);
    return ReadFields(found, *actual, e, ptr, {"object", "component", "index"});
}

bool FileBuild::LoadAsset(RefBase& ref, const std::string& path, std::type_index type, bool (*accepts)(Object*),
                          std::string& error) {
    const bool isObject = type == std::type_index(typeid(GameObject));
    const TypeInfo* componentType = TypeRegistry::Find(type);
    // Types with a loader, and types that are not components, come from Assets. GameObject is kept
    // out although a loader is registered for it, and goes to the template code below along with
    // component types that have no loader.
    if (!isObject && (Assets::HasLoader(type) || !componentType)) {
        Object* o = Assets::Load(type, path, error);
        if (!o) return false;
        if (!accepts(o)) {
            error = "asset '" + path + "' is not a " + TypeDisplayName(type.name());
            return false;
        }
        ref.Reset(o);
        return true;
    }
    // Templates, also through a field of a component type (the component on the template's root).
    const TemplateMeta* meta = LoadTemplateFile(path, false, error);
    // Loaded as a plain reference, so ref will point at the shared template and not at a copy.
    if (!meta) return false;
    GameObject* root = static_cast<GameObject*>(meta->root.GetObject());
    // The object is offered first and its components after it, so a field that accepts the
    // GameObject gets that.
    if (accepts(root)) {
        ref.Reset(root);
        return true;
    }
    // For a template still being built, only the components read so far are on the root, so the
    // order in the file decides what can be found.
    for (Component* c : root->components())
        if (accepts(c)) {
            ref.Reset(c);
            return true;
        }
    error = "template '" + path + "' has no " + (componentType ? componentType->name : TypeDisplayName(type.name())) +
            " on its root";
    return false;
}

bool FileBuild::ResolveRefs() {
    for (const PendingRef& p : pending_) {
        std::string at = p.ptr, sub;
        // Narrows the fault from the whole field to the element that holds the id, for instance
        // from "/targets" to "/targets/1".
        if (p.fieldValue && FindRef(*p.fieldValue, p.id, sub)) at += sub;
        auto it = ids.find(p.id);
        // ids holds this file's objects and those of its named instances, so an id from any other
        // file ends here.
        if (it == ids.end() || !it->second.GetObject()) return Fail(at, "no object with id '" + p.id + "' in this file");
        GameObject* go = static_cast<GameObject*>(it->second.GetObject());
        Object* chosen = nullptr;
        // A component named in the reference must exist and suit the field, with no fallback.
        // Without one, the object itself is tried, then its components in order until one fits.
        if (!p.component.empty()) {
            const TypeInfo* type = TypeRegistry::Find(p.component);
            if (!type) return Fail(at + "/component", "unknown component type '" + p.component + "'");
            for (Component* c : go->components())
                if (type->isInstance && type->isInstance(c)) {
                    chosen = c;
                    break;
                }
            if (!chosen) return Fail(at, "object '" + p.id + "' has no " + p.component);
            if (!p.accepts(chosen))
                return Fail(at, p.component + " of '" + p.id + "' is not a " + TypeDisplayName(p.typeName.c_str()));
        } else if (p.accepts(go)) {
            chosen = go;
        } else {
            for (Component* c : go->components())
                if (p.accepts(c)) {
                    chosen = c;
                    break;
                }
            if (!chosen) return Fail(at, "object '" + p.id + "' has no " + TypeDisplayName(p.typeName.c_str()));
        }
        p.ref->Reset(chosen);
    }
    pending_.clear();
    // Runs after the loop above has bound every reference, so Validate() sees complete fields. A
    // component that no longer exists is passed over.
    for (auto& [ref, ptr] : built_) {
        auto* c = static_cast<Component*>(ref.GetObject());
        if (!c) continue;
        std::string e;
        if (!c->Validate(e)) {
            const std::string typeName = c->typeInfo() ? c->typeInfo()->name : std::string("component");
            return Fail(ptr, typeName + " on '" + c->gameObject()->name + "': " + e);
        }
    }
    built_.clear();
    return true;
}

const TemplateMeta* LoadTemplateFile(const std::string& path, bool forInstance, std::string& error) {
    LoaderState& s = L();
    std::string resolveError;
    // An empty result covers both an empty path and one that Resolve() refuses; only the second
    // has a reason to add to the message.
    const std::string file = path.empty() ? std::string() : Assets::Resolve(ResourcesRoot(), path + ".json", resolveError);
    if (file.empty()) {
        error = "template path '" + path + "' is not inside assets/Resources/" +
                (resolveError.empty() ? std::string() : " (" + resolveError + ")");
        return nullptr;
    }
    if (auto it = s.cache.find(file); it != s.cache.end()) {
        // An entry whose root has been destroyed is dropped, and the file is read again.
        if (it->second.root.GetObject()) return &it->second;
        s.cache.erase(it);
    }
    for (size_t i = 0; i < s.stack.size(); ++i) {
        if (s.stack[i].file != file) continue;
        // Copying an unfinished template would never end, and without a root there is nothing to
        // refer to. If A holds an instance of B and B one of A, the message shows "A -> B -> A".
        if (forInstance || !s.stack[i].root.GetObject()) {
            std::string chain;
            for (size_t k = i; k < s.stack.size(); ++k) chain += s.stack[k].path + " -> ";
            error = "a cycle of template instances: " + chain + path;
            return nullptr;
        }
        // An asset reference to a template still being built (a prefab that names itself, or two
        // that name each other) gets its root; no copy is made, so there is no cycle.
        static TemplateMeta inProgress;
        // One static entry serves all such lookups, so the returned pointer describes this
        // template only until the next one; callers take the root from it at once. The ids stay
        // empty because only instances, refused above, read them.
        inProgress.root = s.stack[i].root;
        inProgress.ids.clear();
        return &inProgress;
    }
    std::string text;
    if (!ReadText(file, text)) {
        error = "template '" + path + "' not found (" + file + ")";
        return nullptr;
    }
    json doc;
    if (!ParseJson(file, text, doc, error)) return nullptr;

    // Pushed before building starts, so that nested loads can find this file. Each path below must
    // reach the pop_back().
    s.stack.push_back({file, path, RefBase()});
    TemplateMeta meta;
    bool ok;
    {
        // Declared before the build so that it covers creating the objects, resolving them and
        // destroying them after a failure.
        ConstructionScope scope(true);
        // The pointer into the stack survives nested loads, since adding or removing at the end of
        // a deque leaves its other elements where they are.
        FileBuild build(file, error, &s.stack.back().root);
        GameObject* root = build.BuildObject(doc, "", nullptr, "GameObject");
        // A template is named after its file unless it names itself.
        if (root && !doc.contains("name")) root->name = std::filesystem::path(path).filename().string();
        ok = root && build.ResolveRefs();
        if (ok) {
            meta.root = RefBase(root);
            // Moved out only after ResolveRefs(), which looks its targets up in this map.
            meta.ids = std::move(build.ids);
        } else {
            build.DestroyBuilt();
        }
    }
    s.stack.pop_back();
    // A failure is not cached, so the next request reads the file again.
    if (!ok) return nullptr;
    return &(s.cache[file] = std::move(meta));
}

struct Install {
    // Runs during static initialisation through the object below and connects the loader to
    // scenes, to assets of type GameObject and to the world's reset, which empties the template
    // cache.
    Install() {
        SceneManager::SetFileLoader(
            [](const SceneInfo& scene, std::string& error) { return ContentLoader::LoadScene(scene.file, error); });
        Assets::RegisterLoader(typeid(GameObject), [](const std::string& path, std::string& error) -> Object* {
            return ContentLoader::LoadTemplate(path, error);
        });
        World::AddHook(Stage::Reset, [] { ContentLoader::ClearCache(); });
    }
};
const Install install;

}  // namespace

// Returns true with the scene's objects live in the world. On a fault after building has begun,
// the roots created so far are destroyed, so no half-built scene remains.
bool ContentLoader::LoadScene(const std::string& sceneFile, std::string& error) {
    std::string resolveError;
    const std::string file = Assets::Resolve(Assets::Root(), sceneFile, resolveError);
    if (file.empty()) {
        error = "scene file '" + sceneFile + "': " + resolveError;
        return false;
    }
    std::string text;
    if (!ReadText(file, text)) {
        error = file + ": cannot be read";
        return false;
    }
    json doc;
    if (!ParseJson(file, text, doc, error)) return false;
    FileBuild build(file, error);
    auto fail = [&](const std::string& message) {
        error = file + ": " + message;
        return false;
    };
    // The shape of the document and its top-level keys are checked before the first object is
    // created, so these exits have nothing to destroy.
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        return fail("expected {\"objects\": [object, ...]}");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects") return fail("/" + PointerToken(it.key()) + ": unknown key of a scene");
    const json& objects = doc["objects"];
    // All objects go through the same FileBuild and are resolved together afterwards, so the first
    // may refer to an id that only the last declares. Ids must therefore be unique across the
    // scene.
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!build.BuildObject(objects[i], "/objects/" + std::to_string(i), nullptr, "GameObject")) {
            build.DestroyBuilt();
            return false;
        }
    }
    if (!build.ResolveRefs()) {
        build.DestroyBuilt();
        return false;
    }
    return true;
}

// Returns the cached template itself, shared by everyone who asks for the same path; changing it
// would change later instances too.
GameObject* ContentLoader::LoadTemplate(const std::string& path, std::string& error) {
    const TemplateMeta* meta = LoadTemplateFile(path, false, error);
    return meta ? static_cast<GameObject*>(meta->root.GetObject()) : nullptr;
}

std::vector<std::string> ContentLoader::TemplatePaths() {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    std::error_code ec;
    const fs::path root = ResourcesRoot();
    // An error, such as a missing directory, ends the walk without throwing, and the paths found
    // up to then are returned.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        fs::path rel = fs::relative(it->path(), root, ec);
        // Drops the extension and uses forward slashes, the form LoadTemplateFile() takes:
        // "Prefabs/Gem.json" is listed as "Prefabs/Gem".
        out.push_back((rel.parent_path() / rel.stem()).generic_string());
    }
    // Directory iteration has no fixed order, so sorting makes the list the same on each run.
    std::sort(out.begin(), out.end());
    return out;
}

// Ends the life of every TemplateMeta in the cache, so it must not run while a file is being
// built: BuildInstance() holds a pointer to one throughout its work.
void ContentLoader::ClearCache() { L().cache.clear(); }

}  // namespace Engine
