/*
 * Stores each pose relative to the parent and works out world values on demand by recursing up the
 * parent chain; no world value is cached. Setters turn a world value into a local one, then mark
 * the whole subtree as moved. The child list can hold null holes and destroyed children for a
 * while, so the code that reads it skips both.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Engine {

namespace {
uint64_t poseCounter = 1;
uint64_t hierarchyCounter = 1;


// A flattened axis gives 0 where a division would give infinity: scale (2, 0, 4) gives (0.5, 0,
// 0.25).
Vector3 SafeInverseScale(Vector3 s) {
    return {s.x != 0 ? 1.0f / s.x : 0.0f, s.y != 0 ? 1.0f / s.y : 0.0f, s.z != 0 ? 1.0f / s.z : 0.0f};
}
}  // namespace

uint64_t Transform::hierarchyVersion() {
    return hierarchyCounter;
}

// The counter is shared by all transforms, so each one touched gets a number not used before.
// Children are included because their world pose follows this one.
void Transform::Touched() {
    poseVersion_ = ++poseCounter;
    for (Transform* c : children_)
        if (c) c->Touched();
}

void Transform::SetLocalPosition(Vector3 value) {
    localPosition_ = value;
    Touched();
}
void Transform::SetLocalRotation(Quaternion value) {
    // Normalised so that repeated products do not drift away from unit length.
    localRotation_ = value.normalized();
    Touched();
}
void Transform::SetLocalScale(Vector3 value) {
    localScale_ = value;
    Touched();
}

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(Vector3 value) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(value) : value;
    Touched();
}

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(Quaternion value) {
    localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * value : value).normalized();
    Touched();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion r) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * r : r).normalized();
    Touched();
}

Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

// Scales, rotates, then moves, and passes the result up to the parent. With no rotation, scale 2
// and local position 1 on x, the point 3 becomes 1 + 2 * 3 = 7.
Vector3 Transform::TransformPoint(Vector3 p) const {
    Vector3 x = localPosition_ + localRotation_ * Vector3::Scale(localScale_, p);
    return parent_ ? parent_->TransformPoint(x) : x;
}

// Undoes the ancestors first, then this transform in reverse order: the 7 of the example above
// gives (7 - 1) / 2 = 3.
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    Vector3 x = parent_ ? parent_->InverseTransformPoint(p) : p;
    return Vector3::Scale(SafeInverseScale(localScale_), Quaternion::Inverse(localRotation_) * (x - localPosition_));
}

// Subtracting the image of the origin cancels every translation and leaves rotation and scale.
Vector3 Transform::TransformVector(Vector3 v) const { return TransformPoint(v) - TransformPoint(Vector3::zero()); }

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

void Transform::Translate(Vector3 delta, bool self) {
    SetPosition(position() + (self ? rotation() * delta : delta));
}

void Transform::Rotate(Vector3 eulerDegrees, bool self) {
    Quaternion q = Quaternion::Euler(eulerDegrees);
    // Multiplying on the right turns about the local axes, on the left about the world axes.
    if (self) SetLocalRotation(localRotation_ * q);
    else SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 d = worldPoint - position();
    // A target within about 1e-6 m gives no usable direction, so the rotation is kept.
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

// Erasing shifts later children to lower indices, which would make an index walk skip some;
// RemoveChild therefore holds it back while a guarded walk runs.
void Transform::CompactChildren() const {
    if (!childrenHoles_) return;
    std::erase(children_, nullptr);
    childrenHoles_ = false;
}

size_t Transform::childCount() const {
    size_t n = 0;
    for (Transform* c : children_) n += (c && !c->IsDestroyed()) ? 1 : 0;
    return n;
}

Transform* Transform::GetChild(size_t index) const {
    for (Transform* c : children_) {
        if (!c || c->IsDestroyed()) continue;
        if (index == 0) return c;
        --index;
    }
    return nullptr;
}

std::vector<Transform*> Transform::children() const {
    std::vector<Transform*> out;
    for (Transform* c : children_)
        if (c && !c->IsDestroyed()) out.push_back(c);
    return out;
}

// Takes the first live match at each level and does not go back: if the first "A" has no "B",
// "A/B" gives null even when a second "A" has one. An empty path gives this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c && !c->IsDestroyed() && c->gameObject()->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

// A transform counts as a child of itself, which lets SetParent refuse itself as parent too.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    int i = 0;
    for (Transform* c : parent_->children_) {
        if (c == this) return i;
        if (c && !c->IsDestroyed()) ++i;
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& list = parent_->children_;
    parent_->CompactChildren();
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // The index counts the list without this transform: moving A to 1 in A, B, C gives B, A, C.
    // The clamp is what makes the huge index of SetAsLastSibling mean the end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

void Transform::RemoveChild(Transform* child) {
    for (Transform*& c : children_)
        if (c == child) {
            // Replaced by a hole, so a walk over this list in progress skips nothing.
            c = nullptr;
            childrenHoles_ = true;
        }
    if (World::HierarchyWalkDepth() == 0) CompactChildren();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("SetParent: '" + name() + "' cannot become a child of its own descendant");
        return;
    }
    // World values depend on the parent chain, so they are read before the link changes.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    GameObject* go = gameObject();
    bool wasActive = go->activeInHierarchy();
    if (parent_) parent_->RemoveChild(this);
    parent_ = newParent;
    ++hierarchyCounter;
    if (newParent) {
        newParent->CompactChildren();
        newParent->children_.push_back(this);
    }
    if (worldPositionStays) {
        localPosition_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
        localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * wr : wr).normalized();
        // A world scale of 2 under a parent of world scale 4 becomes a local 0.5.
        localScale_ = parent_ ? Vector3::Scale(ws, SafeInverseScale(parent_->lossyScale())) : ws;
    }
    Touched();
    // Templates never become active, and an inactive object still under construction is woken when
    // its ConstructionScope finishes.
    if (go->isTemplate() || (World::constructing() && !wasActive)) return;
    bool nowActive = go->activeSelf() && (parent_ ? parent_->gameObject()->activeInHierarchy() : true);
    if (nowActive != wasActive) World::OnHierarchyActiveChanged(go, nowActive);
}

}  // namespace Engine
