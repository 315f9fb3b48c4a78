#pragma once
// The component and field registry. Each content type registers its fields (and its scene-bound
// handlers) next to its class, one line a field:
//
//   UPFLOAT_REGISTER(Rigidbody, "Rigidbody") {
//       t.Field("mass", &Rigidbody::mass);
//       t.Handler("WakeUp", &Rigidbody::WakeUp);
//   }
//
// Copies (Instantiate) and content loading both go through these tables, so a field that is not
// registered keeps its constructor default in a copy, like a field that content never sets.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/FieldCodec.h"

namespace Engine {

class Component;
class GameObject;

struct FieldBase {
    std::string name;
    virtual ~FieldBase() = default;
    virtual void Copy(Component* dst, const Component* src) const = 0;
    /// Calls fn for every reference held by the field (for remapping copies).
    virtual void VisitRefs(Component* c, const std::function<void(RefBase&)>& fn) const = 0;
    /// Reads content into the field; false with `error` set (relative to the field) on a fault.
    virtual bool Read(Component* c, const nlohmann::json& j, ReadContext& ctx, std::string& error) const = 0;
    virtual nlohmann::json Write(const Component* c) const = 0;
};

struct HandlerInfo {
    std::string name;
    bool takesArgument = false;
    /// Calls the handler; `arg` is null for a handler without argument. False with `error` set
    /// when the argument cannot be read.
    std::function<bool(Component*, const nlohmann::json* arg, std::string& error)> call;
    /// Reads an argument without calling anything (scripts check theirs when read); null for a
    /// handler without argument.
    std::function<bool(const nlohmann::json& arg, std::string& error)> check;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::type_index baseType = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<std::unique_ptr<FieldBase>> fields;
    std::vector<HandlerInfo> handlers;
    bool (*isInstance)(const Component*) = nullptr;

    const TypeInfo* base() const;
    /// Field by name on this type or a registered base.
    const FieldBase* FindField(std::string_view fieldName) const;
    const HandlerInfo* FindHandler(std::string_view handlerName) const;
    /// Every field of this type and its bases, bases first.
    std::vector<const FieldBase*> AllFields() const;
};

class TypeRegistry {
public:
    static TypeInfo& Add(std::string name, std::type_index type);
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    static std::vector<const TypeInfo*> All();
};

namespace detail {
template <class C, class M>
struct MemberField final : FieldBase {
    M C::*member;
    explicit MemberField(M C::*m) : member(m) {}
    C* Self(Component* c) const { return static_cast<C*>(dynamic_cast<C*>(c)); }
    const C* Self(const Component* c) const { return dynamic_cast<const C*>(c); }
    void Copy(Component* dst, const Component* src) const override { Self(dst)->*member = Self(src)->*member; }
    void VisitRefs(Component* c, const std::function<void(RefBase&)>& fn) const override {
        FieldCodec<M>::VisitRefs(Self(c)->*member, fn);
    }
    bool Read(Component* c, const nlohmann::json& j, ReadContext& ctx, std::string& error) const override {
        return FieldCodec<M>::Read(Self(c)->*member, j, ctx, error);
    }
    nlohmann::json Write(const Component* c) const override { return FieldCodec<M>::Write(Self(c)->*member); }
};

template <class A>
using Decayed = std::remove_cvref_t<A>;
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}
    /// Registers a field under its content name.
    template <class C, class M>
    TypeBuilder& Field(const char* fieldName, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the registered type or a base");
        auto f = std::make_unique<detail::MemberField<C, M>>(member);
        f->name = fieldName;
        info_.fields.push_back(std::move(f));
        return *this;
    }
    /// Inherits the fields and handlers of a registered base type.
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.baseType = typeid(B);
        return *this;
    }
    /// A scene-bound handler without argument.
    TypeBuilder& Handler(const char* handlerName, void (T::*fn)()) {
        info_.handlers.push_back({handlerName, false, [fn](Component* c, const nlohmann::json*, std::string&) {
                                      (dynamic_cast<T*>(c)->*fn)();
                                      return true;
                                  },
                                  nullptr});
        return *this;
    }
    /// A scene-bound handler with one argument, read like a field of its type.
    template <class A>
    TypeBuilder& Handler(const char* handlerName, void (T::*fn)(A)) {
        info_.handlers.push_back(
            {handlerName, true, [fn](Component* c, const nlohmann::json* arg, std::string& error) {
                 detail::Decayed<A> value{};
                 if (!arg) {
                     error = "needs an argument";
                     return false;
                 }
                 NullReadContext ctx;
                 if (!FieldCodec<detail::Decayed<A>>::Read(value, *arg, ctx, error)) return false;
                 (dynamic_cast<T*>(c)->*fn)(value);
                 return true;
             },
             [](const nlohmann::json& arg, std::string& error) {
                 detail::Decayed<A> value{};
                 NullReadContext ctx;
                 return FieldCodec<detail::Decayed<A>>::Read(value, arg, ctx, error);
             }});
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class T>
struct Registrar {
    Registrar(const char* typeName, void (*describe)(TypeBuilder<T>&)) {
        TypeInfo& info = TypeRegistry::Add(typeName, typeid(T));
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info.create = [] { return std::unique_ptr<Component>(new T()); };
        }
        info.isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
        TypeBuilder<T> builder(info);
        describe(builder);
    }
};

}  // namespace Engine

#define UPFLOAT_CAT_(a, b) a##b
#define UPFLOAT_CAT(a, b) UPFLOAT_CAT_(a, b)
/// Registers a component type for content, copies and handlers; the body describes its fields.
#define UPFLOAT_REGISTER(Type, Name)                                                          \
    static void UPFLOAT_CAT(upfloatDescribe_, __LINE__)(::Engine::TypeBuilder<Type> & t);    \
    static const ::Engine::Registrar<Type> UPFLOAT_CAT(upfloatRegistrar_, __LINE__)(        \
        Name, &UPFLOAT_CAT(upfloatDescribe_, __LINE__));                                       \
    static void UPFLOAT_CAT(upfloatDescribe_, __LINE__)([[maybe_unused]] ::Engine::TypeBuilder<Type> & t)
