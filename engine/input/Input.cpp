/*
 * Queues raw pointer, key and text events from the backends and applies them once a frame to one
 * shared state. The Push calls only append; BeginFrame, hooked at the start of the frame, clears
 * the last frame's edges and replays the queue in order. When a press and a release of the pointer
 * would fall in one frame, the later one and everything queued behind it wait for the next frame,
 * so a frame shows at most one pointer edge. The pointer and key getters therefore answer the same
 * until the next BeginFrame or Reset.
 */
#include "engine/input/Input.h"

#include <array>
#include <string>

#include "engine/core/World.h"

namespace Engine {

namespace {
enum class EvKind : uint8_t { Down, Move, Up, KeyDown, KeyUp, KeyTap, Text };
struct Ev {
    EvKind kind;
    Vector2 pos;
    KeyCode key;
    std::string text = {};
};

struct InputState {
    std::vector<Ev> queue;
    std::vector<Ev> deferred;  // a press and a release in one frame: the release waits a frame
    bool held = false, down = false, up = false;
    Vector2 pos{0, 0};
    Vector2 lastFramePos{0, 0};
    std::array<bool, static_cast<size_t>(KeyCode::Count)> keys{};
    std::array<bool, static_cast<size_t>(KeyCode::Count)> keysDown{};
    std::array<bool, static_cast<size_t>(KeyCode::Count)> keysUp{};
    // Tapped keys that are still held; the next BeginFrame releases them.
    std::vector<KeyCode> releaseNext;
    std::string typed;  // this frame's inputString
    bool textWanted = false;
    bool hooked = false;
};
InputState& S() {
    static InputState s;
    return s;
}

struct Hooks {
    Hooks() {
        World::AddHook(Stage::FrameBegin, [] { Input::BeginFrame(); }, -100);
        World::AddHook(Stage::Reset, [] { Input::Reset(); });
    }
};
const Hooks hooks;

size_t K(KeyCode k) { return static_cast<size_t>(k); }

// The editing keys reach a text field in the same stream as the text, in the order typed.
void TypeKey(std::string& typed, KeyCode k) {
    if (k == KeyCode::Backspace) typed += '\b';
    if (k == KeyCode::Return) typed += '\n';
}
}  // namespace

KeyCode KeyFromName(std::string_view name) {
    std::string n(name);
    // The name is matched in lower case, so "Escape" works too. tolower is undefined for negative
    // values, hence the cast to unsigned char.
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (n == "escape" || n == "esc" || n == "back") return KeyCode::Escape;
    if (n == "space") return KeyCode::Space;
    if (n == "return" || n == "enter") return KeyCode::Return;
    if (n == "backspace") return KeyCode::Backspace;
    if (n == "tab") return KeyCode::Tab;
    if (n == "left") return KeyCode::LeftArrow;
    if (n == "right") return KeyCode::RightArrow;
    if (n == "up") return KeyCode::UpArrow;
    if (n == "down") return KeyCode::DownArrow;
    // Relies on the letters, and below on the digits, being contiguous and in order in KeyCode:
    // "c" gives A + 2.
    if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z') return static_cast<KeyCode>(K(KeyCode::A) + (n[0] - 'a'));
    if (n.size() == 1 && n[0] >= '0' && n[0] <= '9')
        return static_cast<KeyCode>(K(KeyCode::Alpha0) + (n[0] - '0'));
    // A lone "f" has already returned the letter key above, so this needs a second character.
    // "f12" gives F1 + 11.
    if (n.size() >= 2 && n[0] == 'f') {
        int v = 0;
        for (size_t i = 1; i < n.size(); ++i) {
            if (n[i] < '0' || n[i] > '9') return KeyCode::None;
            v = v * 10 + (n[i] - '0');
        }
        if (v >= 1 && v <= 12) return static_cast<KeyCode>(K(KeyCode::F1) + v - 1);
    }
    return KeyCode::None;
}

bool Input::GetMouseButtonDown(int button) { return button == 0 && S().down; }
bool Input::GetMouseButton(int button) { return button == 0 && S().held; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().up; }
Vector3 Input::mousePosition() { return {S().pos.x, S().pos.y, 0}; }
// The key indexes the array unchecked here and in the next two getters, so it must be below
// KeyCode::Count.
bool Input::GetKeyDown(KeyCode key) { return S().keysDown[K(key)]; }
bool Input::GetKey(KeyCode key) { return S().keys[K(key)]; }
bool Input::GetKeyUp(KeyCode key) { return S().keysUp[K(key)]; }
// A pointer press counts as well, but a key merely held from an earlier frame does not.
bool Input::anyKeyDown() {
    for (bool b : S().keysDown)
        if (b) return true;
    return S().down;
}

// The release frame still counts as a touch although the pointer is no longer held; otherwise a
// reader that checks the count first would miss TouchPhase::Ended.
int Input::touchCount() { return (S().held || S().up) ? 1 : 0; }

// Ignores the index and does not check that a touch exists, so callers look at touchCount first.
Touch Input::GetTouch(int) {
    InputState& s = S();
    Touch t;
    t.position = s.pos;
    t.deltaPosition = s.pos - s.lastFramePos;
    // Edges win over movement: a press that also jumped to a new place is Began, not Moved.
    t.phase = s.down ? TouchPhase::Began
                     : (s.up ? TouchPhase::Ended : (t.deltaPosition.sqrMagnitude() > 0 ? TouchPhase::Moved : TouchPhase::Stationary));
    return t;
}

void Input::PushPointerDown(Vector2 p) { S().queue.push_back({EvKind::Down, p, KeyCode::None}); }
void Input::PushPointerMove(Vector2 p) { S().queue.push_back({EvKind::Move, p, KeyCode::None}); }
void Input::PushPointerUp(Vector2 p) { S().queue.push_back({EvKind::Up, p, KeyCode::None}); }
void Input::PushKeyDown(KeyCode k) { S().queue.push_back({EvKind::KeyDown, {}, k}); }
void Input::PushKeyUp(KeyCode k) { S().queue.push_back({EvKind::KeyUp, {}, k}); }
void Input::PushKeyTap(KeyCode k) { S().queue.push_back({EvKind::KeyTap, {}, k}); }
void Input::PushText(std::string utf8) { S().queue.push_back({EvKind::Text, {}, KeyCode::None, std::move(utf8)}); }

const std::string& Input::inputString() { return S().typed; }
void Input::SetTextInputWanted(bool wanted) { S().textWanted = wanted; }
bool Input::textInputWanted() { return S().textWanted; }

void Input::BeginFrame() {
    InputState& s = S();
    s.down = s.up = false;
    // Saved before the replay, so the touch delta covers the whole frame: moves from x = 10 to 14
    // and then to 20 give one delta of 10.
    s.lastFramePos = s.pos;
    s.keysDown.fill(false);
    s.keysUp.fill(false);
    s.typed.clear();
    // Taps of the last frame are released before new events are applied. If the same key is tapped
    // again now, it reads as both up and down in this frame.
    for (KeyCode k : s.releaseNext) {
        s.keys[K(k)] = false;
        s.keysUp[K(k)] = true;
    }
    s.releaseNext.clear();
    // Events deferred from the last frame come first.
    if (!s.deferred.empty()) {
        // Appending the new events behind the deferred ones and then swapping keeps the order of
        // arrival. `deferred` has to be empty again before the loop, which may refill it.
        s.deferred.insert(s.deferred.end(), s.queue.begin(), s.queue.end());
        s.queue.swap(s.deferred);
        s.deferred.clear();
    }
    for (size_t i = 0; i < s.queue.size(); ++i) {
        const Ev& e = s.queue[i];
        switch (e.kind) {
            case EvKind::Down:
                if (s.up) {  // released earlier this frame: press again next frame
                    // Key and text events behind the press are held back with it, so nothing
                    // overtakes it. Setting i to the queue size ends the loop, as the break leaves
                    // only the switch.
                    s.deferred.assign(s.queue.begin() + static_cast<long>(i), s.queue.end());
                    i = s.queue.size();
                    break;
                }
                s.pos = e.pos;
                s.held = true;
                s.down = true;
                break;
            case EvKind::Move:
                s.pos = e.pos;
                break;
            case EvKind::Up:
                // Down, Up, Down, Up pushed in one frame thus spread over four frames, one edge in
                // each.
                if (s.down) {  // pressed this frame: the game must see it held for one frame
                    s.deferred.assign(s.queue.begin() + static_cast<long>(i), s.queue.end());
                    i = s.queue.size();
                    break;
                }
                s.pos = e.pos;
                // A release with no press before it moves the pointer but raises no edge.
                if (s.held) s.up = true;
                s.held = false;
                break;
            case EvKind::KeyDown:
                // A repeated KeyDown for a held key raises no new edge, but the next line still
                // types it, so holding Backspace adds a "\b" for each repeat.
                if (!s.keys[K(e.key)]) s.keysDown[K(e.key)] = true;
                TypeKey(s.typed, e.key);
                s.keys[K(e.key)] = true;
                break;
            case EvKind::KeyUp:
                if (s.keys[K(e.key)]) s.keysUp[K(e.key)] = true;
                s.keys[K(e.key)] = false;
                break;
            case EvKind::KeyTap:
                s.keysDown[K(e.key)] = true;
                TypeKey(s.typed, e.key);
                s.keys[K(e.key)] = true;
                // The key stays held for the rest of this frame, so GetKey sees the tap as well as
                // GetKeyDown.
                s.releaseNext.push_back(e.key);
                break;
            case EvKind::Text:
                s.typed += e.text;
                break;
        }
    }
    s.queue.clear();
}

// Held keys and a held pointer are dropped without an up edge, and events still queued are lost.
void Input::Reset() {
    InputState& s = S();
    s.queue.clear();
    s.deferred.clear();
    s.held = s.down = s.up = false;
    s.pos = s.lastFramePos = {0, 0};
    s.keys.fill(false);
    s.keysDown.fill(false);
    s.keysUp.fill(false);
    s.releaseNext.clear();
    s.typed.clear();
    s.textWanted = false;
}

}  // namespace Engine
