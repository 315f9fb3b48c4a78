/*
 * Lets tests observe the order of engine callbacks: hooks append "label.Hook" to one static list,
 * and Only filters that list by hook name. The list keeps growing until someone clears it. onAwake
 * and onUpdate let a test run its own code inside those hooks, after the entry is written.
 */
#pragma once
// A component that writes every lifecycle hook it receives into a shared log.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Engine::Testing {

// A static local in an inline function is one object for the whole program, so all sources that
// include this header share the same log.
inline std::vector<std::string>& ProbeLog() {
    static std::vector<std::string> log;
    return log;
}

class Probe : public Component {
public:
    std::string label;
    Ref<GameObject> other;  ///< any reference, for copy tests
    Ref<Probe> peer;
    int value = 0;
    std::function<void(Probe&)> onUpdate;
    std::function<void(Probe&)> onAwake;

    void Awake() override {
        Note("Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const char* hook) { ProbeLog().push_back(label + "." + hook); }
    void Handle() { ProbeLog().push_back(label + ".Handle"); }
    void HandleInt(int v) { ProbeLog().push_back(label + ".HandleInt " + std::to_string(v)); }
};

/// The log entries of one hook, in order.
inline std::vector<std::string> Only(const std::string& hook) {
    std::vector<std::string> out;
    // The name must end the entry and follow a dot: for "Update", "a.Update" matches, but
    // "a.LateUpdate" has an "e" there and fails. Requiring a longer entry keeps the dot's index
    // from going below zero.
    for (auto& e : ProbeLog())
        if (e.size() > hook.size() && e.compare(e.size() - hook.size(), hook.size(), hook) == 0 &&
            e[e.size() - hook.size() - 1] == '.')
            out.push_back(e);
    return out;
}

}  // namespace Engine::Testing
