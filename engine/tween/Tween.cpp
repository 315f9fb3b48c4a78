/*
 * Runs tweens and sequences from one pool of slots, which handles address by index and generation.
 * A factory fills a slot and lists it as active; the start value is read only at the first move.
 * At its world stage RunPass calls Advance, which uses up the delay and calls Goto; Goto finds the
 * loop, applies the value and fires callbacks. For a sequence, Goto calls SeqMove, which calls
 * Goto again for the children. Killing only marks a slot and makes its handles stale, and Compact
 * frees marked slots once no pass is running.
 */
#include "engine/tween/Tween.h"

// Sections: pool · start and apply · moving along the timeline · update passes · handles ·
// sequences · factories.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/AlphaTarget.h"

namespace Engine {

// The one place where the free functions below build handles from an index and a generation or
// take them apart again.
struct TweenAccess {
    static Tween Make(uint32_t index, uint32_t generation) {
        Tween t;
        t.index_ = index;
        t.generation_ = generation;
        return t;
    }
    static Sequence MakeSequence(uint32_t index, uint32_t generation) {
        Sequence s;
        s.index_ = index;
        s.generation_ = generation;
        return s;
    }
    static uint32_t Index(const Tween& t) { return t.index_; }
    static uint32_t Generation(const Tween& t) { return t.generation_; }
};

namespace {

// ---- pool ---------------------------------------------------------------------------------------

constexpr uint32_t kNone = 0;
// Slots per chunk: index 600 is slot 88 of chunk 2.
constexpr uint32_t kChunk = 256;
// Loop ends reported in one advance at most; a tiny endless loop under a huge step skips the rest.
constexpr int kMaxStepCallbacks = 64;

enum class Kind : uint8_t {
    Float,
    Alpha,
    Move,
    LocalMove,
    MoveAxis,
    LocalMoveAxis,
    Rotate,
    LocalRotate,
    Scale,
    ShakeRotation,
    ShakePosition,
    Sequence,
    Callback,
};

// The place already includes the child's own delay, which Place folds in.
struct SeqItem {
    double at;  // seconds from the sequence's start
    uint32_t slot;
};

// One tween, sequence or sequence callback; the kind decides which fields count. The defaults
// matter, as ClearSlot returns a slot to them before its next use.
struct Slot {
    // Raised once per use, at the kill or else at the release, so handles from an earlier use stop
    // matching.
    uint32_t generation = 1;
    bool inUse = false;
    // Dead to handles and passes, but the slot stays taken until Compact releases it.
    bool killed = false;
    Kind kind = Kind::Float;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    UpdateType updateType = UpdateType::Normal;
    RotateMode rotateMode = RotateMode::Fast;
    bool ignoreTimeScale = false;
    // When set, `to` is the change itself and not the end value.
    bool relative = false;
    bool autoKill = true;
    bool playing = true;
    bool started = false;
    // On a callback child this means it has fired and is not yet armed again.
    bool complete = false;
    // Tells a tween that never had a target from one whose target is gone; Goto kills only the
    // latter.
    bool hasTarget = false;
    uint8_t axis = 0;
    // Index of the owning sequence. A tween with a parent is moved by SeqMove alone, and passes
    // skip it.
    uint32_t parent = kNone;
    int loops = 1;
    // loopIndex is the loop the position lies in and completedLoops the number finished: at the
    // end of three loops they are 2 and 3.
    int loopIndex = 0;
    int completedLoops = 0;
    float duration = 0;
    float delay = 0;
    float delayLeft = 0;
    double position = 0;  // seconds since the delay ended, loops included
    RefBase target;
    // Whether the element still lives is checked through `target`, which DOFade fills when the
    // element is also an Object.
    IAlphaTarget* alpha = nullptr;
    Vector3 from, to, change;  // floats use x
    Quaternion fromQ;
    std::vector<Vector3> keys;   // shake offsets, the last one zero
    std::vector<SeqItem> items;  // sequence children by place
    double seqPos = 0;           // where the sequence's children stand
    double lastAt = 0;           // place of the last child, for Join
    std::function<float()> getter;
    std::function<void(float)> setter;
    std::function<void()> onComplete, onStepComplete, callback;
};

// Chunks are added but never moved, so a Slot reference stays valid while a callback creates more
// tweens.
struct Pool {
    std::vector<std::unique_ptr<Slot[]>> chunks;
    std::vector<uint32_t> freeSlots;
    std::vector<uint32_t> active;  // tweens outside sequences, in creation order
    uint32_t count = 1;            // slots handed out; 0 stays unused
    int inUse = 0;
    // Above 0 while a pass walks `active`, which keeps Compact from shrinking the list under it.
    int passDepth = 0;
    // Set when `active` holds entries to drop: killed tweens, or tweens a sequence has taken over.
    bool dirty = false;
};

Pool& P() {
    static Pool p;
    return p;
}

// The index must have been handed out by Allocate; code that starts from a handle goes through
// Live instead.
Slot& S(uint32_t index) {
    return P().chunks[index / kChunk][index % kChunk];
}

// Resolves a handle, giving null for index 0, for a killed tween and for a slot that has since
// been reused, whose generation has moved on.
Slot* Live(uint32_t index, uint32_t generation) {
    Pool& p = P();
    if (index == kNone || index >= p.count) return nullptr;
    Slot& s = S(index);
    return s.inUse && !s.killed && s.generation == generation ? &s : nullptr;
}

Slot* Live(const Tween& t) {
    return Live(TweenAccess::Index(t), TweenAccess::Generation(t));
}

// Resets everything but the generation. Losing that would let an old handle match the slot's next
// tween.
void ClearSlot(Slot& s) {
    // Keep the buffers' capacity so a reused slot does not allocate again.
    uint32_t generation = s.generation;
    std::vector<Vector3> keys = std::move(s.keys);
    std::vector<SeqItem> items = std::move(s.items);
    keys.clear();
    items.clear();
    s = Slot{};
    s.generation = generation;
    s.keys = std::move(keys);
    s.items = std::move(items);
}

// Takes the slot freed last, or else the next unused one, adding a chunk when that falls past the
// end: index 256 adds chunk 1. The slot is not put on the active list here, because a sequence's
// callbacks must not be there.
uint32_t Allocate(Kind kind, float duration) {
    Pool& p = P();
    uint32_t index;
    if (!p.freeSlots.empty()) {
        index = p.freeSlots.back();
        p.freeSlots.pop_back();
    } else {
        index = p.count++;
        while (index / kChunk >= p.chunks.size()) {
            p.chunks.push_back(std::make_unique<Slot[]>(kChunk));
            // Room for every slot there is, so a tween started or let go in play (a camera
            // shake at the hole) never grows the lists.
            p.freeSlots.reserve(p.chunks.size() * kChunk);
            p.active.reserve(p.chunks.size() * kChunk);
        }
    }
    Slot& s = S(index);
    s.inUse = true;
    s.kind = kind;
    // A negative, infinite or NaN duration becomes 0, which Goto treats as finished at the first
    // move.
    s.duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
    ++p.inUse;
    return index;
}

// Appending keeps creation order, which is the order in which a pass runs the tweens.
uint32_t NewTopLevel(Kind kind, float duration) {
    uint32_t index = Allocate(kind, duration);
    P().active.push_back(index);
    return index;
}

// Marks the slot and, for a sequence, its children, without freeing anything, since functions
// further up the stack may still hold references to them. No callback fires. The early return
// keeps the generation from rising twice.
void KillSlot(uint32_t index) {
    Slot& s = S(index);
    if (s.killed) return;
    s.killed = true;
    ++s.generation;
    s.playing = false;
    P().dirty = true;
    for (const SeqItem& it : s.items) KillSlot(it.slot);
}

void Release(uint32_t index) {
    Slot& s = S(index);
    // Children go first, because ClearSlot empties the list that leads to them.
    for (const SeqItem& it : s.items) Release(it.slot);
    if (!s.killed) ++s.generation;
    ClearSlot(s);
    P().freeSlots.push_back(index);
    --P().inUse;
}

// Releases killed tweens and drops them from the active list. During a pass it leaves `dirty` set
// and returns; RunPass calls it again when the pass is over.
void Compact() {
    Pool& p = P();
    if (!p.dirty || p.passDepth > 0) return;
    std::erase_if(p.active, [](uint32_t index) {
        Slot& s = S(index);
        // Tested before `killed`: a child is released along with its sequence, and releasing it
        // here as well would put its slot on the free list twice.
        if (s.parent != kNone) return true;  // now owned by a sequence
        if (!s.killed) return false;
        Release(index);
        return true;
    });
    p.dirty = false;
}

/// Calls a callback held by a slot; the callback may replace or kill its own tween.
void Fire(std::function<void()>& slotFn) {
    if (!slotFn) return;
    // Moved out first, so a callback that assigns a new function to this slot does not destroy the
    // one being run.
    std::function<void()> fn = std::move(slotFn);
    // A moved-from std::function may still hold something; clearing it makes the test after the
    // call reliable.
    slotFn = nullptr;
    fn();
    // Put back for later loops or a replay, unless the callback installed another.
    if (!slotFn) slotFn = std::move(fn);
}

// Playing time with all loops and without delay: duration 2 with 3 loops gives 6. An endless tween
// counts as one loop.
double Span(const Slot& s) {
    if (s.duration <= 0) return 0;
    return static_cast<double>(s.duration) * (s.loops < 0 ? 1 : std::max(1, s.loops));
}

// ---- start and apply ----------------------------------------------------------------------------

bool TargetAlive(const Slot& s) {
    return !s.hasTarget || s.target.GetObject() != nullptr;
}

// Null for the kinds that move no transform, so Startup and Apply can call it for every kind. The
// cast relies on NewTransformTween and NewShake storing a Transform, and on SetTarget refusing to
// replace it.
Transform* TargetTransform(const Slot& s) {
    const bool animatesTransform = s.kind != Kind::Float && s.kind != Kind::Alpha &&
                                   s.kind != Kind::Sequence && s.kind != Kind::Callback;
    return animatesTransform ? static_cast<Transform*>(s.target.GetObject()) : nullptr;
}

// Reads the start value at the first move and not at creation, so a delayed tween or a later child
// of a sequence starts from where its target is by then. It runs once per tween; a rewind returns
// to these same values.
void Startup(Slot& s) {
    Transform* tr = TargetTransform(s);
    // Keeps the change instead of the end, so Apply needs only from + change * eased. From 2 to 5
    // the change is 3; if relative, the change is 5 and the tween ends at 7.
    auto linear = [&s](Vector3 start) {
        s.from = start;
        s.change = s.relative ? s.to : s.to - start;
    };
    switch (s.kind) {
        case Kind::Float:
            linear({s.getter ? s.getter() : 0.0f, 0, 0});
            break;
        case Kind::Alpha:
            linear({s.alpha->GetAlpha(), 0, 0});
            break;
        case Kind::Move:
            linear(tr->position());
            break;
        case Kind::LocalMove:
            linear(tr->localPosition());
            break;
        case Kind::MoveAxis:
            linear({tr->position()[s.axis], 0, 0});
            break;
        case Kind::LocalMoveAxis:
            linear({tr->localPosition()[s.axis], 0, 0});
            break;
        case Kind::Scale:
            linear(tr->localScale());
            break;
        case Kind::Rotate:
        case Kind::LocalRotate: {
            s.from = s.kind == Kind::Rotate ? tr->eulerAngles() : tr->localEulerAngles();
            // A relative turn takes the given angles as they are, with no DeltaAngle, whatever the
            // rotate mode.
            if (s.relative) {
                s.change = s.to;
                break;
            }
            // Fast takes the difference from DeltaAngle for each axis; other modes subtract, so
            // 350 to 10 becomes a turn of -340.
            for (int i = 0; i < 3; ++i)
                s.change[i] = s.rotateMode == RotateMode::Fast
                                  ? Mathf::DeltaAngle(s.from[i], s.to[i])
                                  : s.to[i] - s.from[i];
            break;
        }
        case Kind::ShakeRotation:
            // The pose at the first move is the base that the offsets are laid on, and the last
            // key of zero brings the shake back to it.
            s.fromQ = tr->localRotation();
            break;
        case Kind::ShakePosition:
            s.from = tr->localPosition();
            break;
        case Kind::Sequence:
        case Kind::Callback:
            break;
    }
}

// Finds the swing that progress falls in and blends from the previous key to its own, starting
// from zero. With 4 keys, progress 0.375 gives f = 1.5, so the result lies halfway between keys 0
// and 1. At progress 1, k is held at 3 and frac is 1, which gives the last key.
Vector3 ShakeOffset(const Slot& s, float progress) {
    const size_t n = s.keys.size();
    if (n == 0) return {};
    float f = progress * static_cast<float>(n);
    size_t k = std::min(static_cast<size_t>(std::max(0.0f, f)), n - 1);
    float frac = Mathf::Clamp01(f - static_cast<float>(k));
    // Flat at both ends, so the motion slows into each key and turns there without a jerk.
    float smooth = frac * frac * (3 - 2 * frac);
    Vector3 prev = k == 0 ? Vector3{} : s.keys[k - 1];
    return Vector3::LerpUnclamped(prev, s.keys[k], smooth);
}

// Writes one value to the target. `eased` may pass 1 with an overshooting curve and is not
// clamped. Shakes use the plain progress, so an ease has no effect on them.
void Apply(Slot& s, float eased, float progress) {
    Transform* tr = TargetTransform(s);
    const Vector3 v = s.from + s.change * eased;
    switch (s.kind) {
        case Kind::Float:
            if (s.setter) s.setter(v.x);
            break;
        case Kind::Alpha:
            s.alpha->SetAlpha(v.x);
            break;
        case Kind::Move:
            tr->SetPosition(v);
            break;
        case Kind::LocalMove:
            tr->SetLocalPosition(v);
            break;
        case Kind::MoveAxis: {
            // The other two axes are read afresh each time, so tweens on different axes of one
            // transform can run together.
            Vector3 p = tr->position();
            p[s.axis] = v.x;
            tr->SetPosition(p);
            break;
        }
        case Kind::LocalMoveAxis: {
            Vector3 p = tr->localPosition();
            p[s.axis] = v.x;
            tr->SetLocalPosition(p);
            break;
        }
        case Kind::Scale:
            tr->SetLocalScale(v);
            break;
        case Kind::Rotate:
            // The angles are blended, not the rotations, so a turn of 360 degrees or more is
            // carried out in full.
            tr->SetRotation(Quaternion::Euler(v));
            break;
        case Kind::LocalRotate:
            tr->SetLocalRotation(Quaternion::Euler(v));
            break;
        case Kind::ShakeRotation:
            // Laid on the stored base and not on the current rotation, or the offsets would pile
            // up from frame to frame.
            tr->SetLocalRotation(s.fromQ * Quaternion::Euler(ShakeOffset(s, progress)));
            break;
        case Kind::ShakePosition:
            tr->SetLocalPosition(s.from + ShakeOffset(s, progress));
            break;
        case Kind::Sequence:
        case Kind::Callback:
            break;
    }
}

// ---- moving along the timeline ------------------------------------------------------------------

bool Goto(uint32_t index, double t, bool forward);

/// Brings a sequence's children to `newPos` on its timeline, in place order going forward and in
/// reverse going back (so earlier children's start values win on a rewind). False when the
/// sequence was killed on the way.
bool SeqMove(uint32_t index, double newPos) {
    Slot& q = S(index);
    const size_t n = q.items.size();
    // An equal position counts as forward, so children and callbacks at place 0 run on the first
    // move, when seqPos is already 0.
    if (newPos >= q.seqPos) {
        for (size_t k = 0; k < n; ++k) {
            const SeqItem it = q.items[k];
            // Items are sorted by place, so the first one beyond newPos ends the walk. The small
            // margin keeps rounding from holding back an item that sits exactly at the end.
            if (it.at > newPos + 1e-9) break;
            Slot& c = S(it.slot);
            if (c.killed) continue;
            if (c.kind == Kind::Callback) {
                if (!c.complete) {
                    // Marked before the call, so a callback that moves its own sequence does not
                    // fire a second time.
                    c.complete = true;
                    Fire(c.callback);
                }
            } else {
                double span = Span(c);
                // Time on the child's own timeline: for a child at 2 with a span of 3, newPos 4
                // gives 2 and newPos 9 gives 3.
                double local = std::clamp(newPos - it.at, 0.0, span);
                // A finished child is left alone, or it would keep writing its end value over a
                // later child that animates the same target.
                if (!(c.complete && local >= span)) Goto(it.slot, local, true);
            }
            // Any callback fired above may have killed the sequence.
            if (q.killed) return false;
        }
    } else {
        for (size_t k = n; k-- > 0;) {
            const SeqItem it = q.items[k];
            Slot& c = S(it.slot);
            // Children placed beyond the old position were not reached yet, so there is nothing to
            // undo.
            if (c.killed || it.at > q.seqPos + 1e-9) continue;
            if (c.kind == Kind::Callback) {
                if (newPos <= it.at) c.complete = false;  // fires again on the next pass
                continue;
            }
            // Without a first move there is no start value to go back to.
            if (!c.started) continue;
            Goto(it.slot, std::clamp(newPos - it.at, 0.0, Span(c)), false);
            if (q.killed) return false;
        }
    }
    q.seqPos = newPos;
    return true;
}

/// Moves a tween to `t` seconds after its delay. Going forward fires loop and completion
/// callbacks; going back only restores values. False when the tween died on the way.
bool Goto(uint32_t index, double t, bool forward) {
    Slot& s = S(index);
    if (s.killed) return false;
    // When the target is gone the tween ends quietly, without its completion callback.
    if (!TargetAlive(s)) {
        KillSlot(index);
        return false;
    }
    if (!s.started) {
        s.started = true;
        Startup(s);
        // Startup may call a getter, and that can kill the tween.
        if (s.killed) return false;
    }
    // A zero duration is never endless and counts as a single loop, whatever the loop setting.
    const bool endless = s.loops < 0 && s.duration > 0;
    const int loops = s.duration > 0 && s.loops > 0 ? s.loops : 1;
    const double dur = s.duration;
    int loopIndex = 0;
    double local = 0;
    bool atEnd;
    t = std::max(0.0, t);
    if (dur <= 0) {
        atEnd = true;
        local = 0;
    } else if (!endless && t >= dur * loops) {
        // The end belongs to the last loop, not to the start of another: duration 2, 3 loops and t
        // = 7 give t = 6, loopIndex 2 and local 2.
        t = dur * loops;
        atEnd = true;
        loopIndex = loops - 1;
        local = dur;
    } else {
        atEnd = false;
        // With duration 2, t = 5 gives 2 whole loops and 1 second into the third.
        double whole = std::floor(t / dur);
        // The cap keeps a very long endless run within the range of int.
        loopIndex = whole > 2e9 ? 2000000000 : static_cast<int>(whole);
        local = t - whole * dur;
    }
    // Every second Yoyo loop runs backwards: with duration 2, t = 2.5 is 0.5 into loop 1, so
    // progress is (2 - 0.5) / 2 = 0.75.
    const bool reversed = s.loopType == LoopType::Yoyo && (loopIndex % 2 == 1);
    const float progress =
        dur > 0 ? static_cast<float>((reversed ? dur - local : local) / dur) : 1.0f;
    // Taken before the counters change; the step callbacks are counted from here.
    const int prevCompleted = s.completedLoops;
    const int newCompleted = atEnd ? loops : loopIndex;
    s.position = t;

    if (s.kind == Kind::Sequence) {
        // A sequence's ease bends the time its children see. The clamp is needed for overshooting
        // curves, which would lead past the end of the timeline.
        const double seqTarget = Mathf::Clamp01(EaseValue(s.ease, progress)) * dur;
        if (forward) {
            // Each loop crossed is first played to its end, so its remaining children and
            // callbacks run before the next loop begins.
            while (s.loopIndex < loopIndex) {
                bool rev = s.loopType == LoopType::Yoyo && (s.loopIndex % 2 == 1);
                // A reversed loop ends at place 0.
                if (!SeqMove(index, rev ? 0.0 : dur)) return false;
                s.completedLoops = s.loopIndex + 1;
                if (s.completedLoops - prevCompleted <= kMaxStepCallbacks) Fire(s.onStepComplete);
                if (s.killed) return false;
                ++s.loopIndex;
                // Restart takes the children back to 0, which restores their values and arms their
                // callbacks again. Yoyo already stands where its next loop begins.
                if (s.loopType == LoopType::Restart && !SeqMove(index, 0.0)) return false;
                // A step from loop 0 to 2 plays both loops out, while one from 0 to 5 plays loop 0
                // and then jumps straight to 5.
                if (loopIndex - s.loopIndex > 1) {
                    // Whole loops skipped in one step are not replayed.
                    s.loopIndex = loopIndex;
                    s.completedLoops = loopIndex;
                    // Puts the children at the side where the reached loop begins, which is the
                    // far end for a reversed one.
                    bool revNow = s.loopType == LoopType::Yoyo && (loopIndex % 2 == 1);
                    if (!SeqMove(index, revNow ? dur : 0.0)) return false;
                }
            }
        } else {
            s.loopIndex = loopIndex;
        }
        if (!SeqMove(index, seqTarget)) return false;
        s.loopIndex = loopIndex;
        // Going back updates the counters without reporting anything.
        if (!forward) {
            s.completedLoops = newCompleted;
            s.complete = atEnd;
            return true;
        }
        // The loop above stops short of the last loop, so that loop's step is reported here, ahead
        // of the completion.
        if (atEnd && !s.complete) {
            s.completedLoops = loops;
            Fire(s.onStepComplete);
            if (s.killed) return false;
            // Set before the callback, so that IsComplete is already true inside it and a call to
            // Complete returns at once.
            s.complete = true;
            Fire(s.onComplete);
            if (s.killed) return false;
        } else if (!atEnd) {
            s.completedLoops = loopIndex;
        }
        return true;
    }

    s.loopIndex = loopIndex;
    s.completedLoops = newCompleted;
    // Applied once for the spot reached, however many loops were crossed, and before the
    // callbacks, so they see the new value.
    Apply(s, EaseValue(s.ease, progress), progress);
    if (s.killed) return false;
    if (!forward) {
        s.complete = atEnd;
        return true;
    }
    // One call for each loop finished in this move: going from 1 to 4 completed fires three times,
    // up to the cap.
    for (int k = prevCompleted; k < newCompleted && k < prevCompleted + kMaxStepCallbacks; ++k) {
        Fire(s.onStepComplete);
        if (s.killed) return false;
    }
    if (atEnd && !s.complete) {
        s.complete = true;
        Fire(s.onComplete);
        if (s.killed) return false;
    }
    if (!atEnd) s.complete = false;
    return true;
}

// Drops any remaining delay and jumps to the end, firing callbacks on the way. An endless tween
// has no end to jump to and is left as it is.
void CompleteSlot(uint32_t index) {
    Slot& s = S(index);
    if (s.killed || s.complete || (s.loops < 0 && s.duration > 0)) return;
    s.delayLeft = 0;
    const double total = Span(s);
    // Only a top-level tween is auto-killed; a child stays, so its sequence can still loop or
    // rewind it.
    if (Goto(index, total, true) && s.autoKill && s.parent == kNone) KillSlot(index);
}

// Restores the start value and leaves the tween paused with its full delay ahead. A tween that
// never started has touched nothing, so only the counters are reset.
void RewindSlot(uint32_t index) {
    Slot& s = S(index);
    if (s.started) Goto(index, 0.0, false);
    // Goto kills the tween if its target is gone.
    if (s.killed) return;
    s.position = 0;
    s.loopIndex = 0;
    s.completedLoops = 0;
    s.complete = false;
    s.delayLeft = s.delay;
    s.playing = false;
}

// ---- update passes ------------------------------------------------------------------------------

void Advance(uint32_t index, float dt) {
    Slot& s = S(index);
    // Written this way round, the test stops NaN as well as zero. With a time step of 0 nothing
    // moves or even starts.
    if (!(dt > 0) || s.complete) return;
    if (s.delayLeft > 0) {
        s.delayLeft -= dt;
        if (s.delayLeft > 0) return;
        // What is left of the step after the delay goes to the tween: 0.1 of delay and a step of
        // 0.25 leave 0.15 to play.
        dt = -s.delayLeft;
        s.delayLeft = 0;
    }
    // `complete` is read again after Goto, so a tween restarted from its own completion callback
    // lives on.
    if (Goto(index, s.position + dt, true) && s.complete && s.autoKill) KillSlot(index);
}

void RunPass(UpdateType type, float dt, float unscaledDt) {
    Pool& p = P();
    ++p.passDepth;
    // Tweens created by callbacks during the pass start with the next one.
    const size_t n = p.active.size();
    // Walked by index because callbacks may append to the list meanwhile.
    for (size_t i = 0; i < n; ++i) {
        uint32_t index = p.active[i];
        Slot& s = S(index);
        if (!s.inUse || s.killed || s.parent != kNone || !s.playing || s.updateType != type)
            continue;
        Advance(index, s.ignoreTimeScale ? unscaledDt : dt);
    }
    // Within a nested pass the depth is still above 0 here, so only the outermost pass compacts.
    --p.passDepth;
    Compact();
}

// Kills every listed tween without firing callbacks. Clearing the depth lets Compact run right
// away.
void ResetAll() {
    Pool& p = P();
    for (uint32_t index : p.active) KillSlot(index);
    p.passDepth = 0;
    p.dirty = true;
    Compact();
}

struct Hooks {
    Hooks() {
        World::AddHook(Stage::FixedTweens, [] {
            // Both steps are the same here, so ignoring the time scale makes no difference to
            // fixed tweens.
            RunPass(UpdateType::Fixed, Time::fixedDeltaTime, Time::fixedDeltaTime);
        });
        World::AddHook(Stage::FrameTweens, [] {
            RunPass(UpdateType::Normal, Time::deltaTime, Time::unscaledDeltaTime);
        });
        World::AddHook(Stage::Reset, [] { ResetAll(); });
    }
};
// Exists for its constructor, which registers the three hooks during static initialisation.
const Hooks hooks;

Tween Handle(uint32_t index) {
    return TweenAccess::Make(index, S(index).generation);
}

// A null or destroyed target takes no slot and gives a default handle. The axis kinds carry their
// end value in to.x.
Tween NewTransformTween(Kind kind, Transform* target, Vector3 to, float duration,
                        uint8_t axis = 0) {
    if (!target || target->IsDestroyed()) return {};
    uint32_t index = NewTopLevel(kind, duration);
    Slot& s = S(index);
    s.target.Reset(target);
    s.hasTarget = true;
    s.to = to;
    s.axis = axis;
    return Handle(index);
}

// Draws one key per swing: vibrato 10 over 0.5 seconds gives 5. There are at least 2, one swing
// and the closing zero, which also keeps the fade from dividing by zero.
Tween NewShake(Kind kind, Transform* target, float duration, Vector3 strength, int vibrato,
               float randomness, bool fadeOut) {
    if (!target || target->IsDestroyed()) return {};
    uint32_t index = NewTopLevel(kind, duration);
    Slot& s = S(index);
    s.target.Reset(target);
    s.hasTarget = true;
    s.ease = Ease::Linear;
    // Swings are drawn now, so a shake's path depends only on the game's seed and call order.
    const int n =
        std::max(2, static_cast<int>(static_cast<float>(std::max(vibrato, 0)) * s.duration));
    randomness = Mathf::Clamp(randomness, 0.0f, 180.0f);
    Vector3 dir = Random::onUnitSphere();
    s.keys.resize(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        if (k == n - 1) {
            s.keys[static_cast<size_t>(k)] = Vector3{};
            break;
        }
        if (k > 0) {
            // An axis at right angles to the last swing. The cross product is zero when both
            // vectors are parallel, hence the two fallbacks; right() serves when the swing itself
            // points along up().
            Vector3 axis = Vector3::Cross(dir, Random::onUnitSphere()).normalized();
            if (axis == Vector3{}) axis = Vector3::Cross(dir, Vector3::up()).normalized();
            if (axis == Vector3{}) axis = Vector3::right();
            // The next swing goes the opposite way, bent by at most `randomness` degrees; 0 gives
            // a straight back and forth.
            dir = (Quaternion::AngleAxis(Random::Range(-randomness, randomness), axis) * -dir)
                      .normalized();
        }
        // With 5 keys a fading shake has strengths 1, 0.75, 0.5 and 0.25 before the closing zero.
        float amplitude =
            fadeOut ? static_cast<float>(n - 1 - k) / static_cast<float>(n - 1) : 1.0f;
        s.keys[static_cast<size_t>(k)] = Vector3::Scale(strength, dir) * amplitude;
    }
    return Handle(index);
}

}  // namespace

// ---- handles ------------------------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
    // On a dead handle Live gives null, so the call does nothing and the chain goes on.
    if (Slot* s = Live(*this)) s->ease = ease;
    return *this;
}

// Taken only before the first move, and NaN or infinity counts as no delay.
Tween& Tween::SetDelay(float seconds) {
    // Inside a sequence the delay is folded into the tween's place when it is placed.
    if (Slot* s = Live(*this); s && !s->started && s->parent == kNone)
        s->delay = s->delayLeft = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    return *this;
}

// Any negative count means endless and 0 means one loop. Ignored after the start, as loops may
// have been reported by then.
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (Slot* s = Live(*this); s && !s->started) {
        s->loops = loops < 0 ? -1 : std::max(1, loops);
        s->loopType = type;
    }
    return *this;
}

// Has no effect on a sequence's child, which moves in whatever pass its sequence runs in.
Tween& Tween::SetUpdate(UpdateType type, bool ignoreTimeScale) {
    if (Slot* s = Live(*this)) {
        s->updateType = type;
        s->ignoreTimeScale = ignoreTimeScale;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    if (Slot* s = Live(*this)) s->ignoreTimeScale = ignoreTimeScale;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    // Startup has already turned the setting into `change` once the tween has started.
    if (Slot* s = Live(*this); s && !s->started) s->relative = relative;
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (Slot* s = Live(*this)) s->autoKill = autoKill;
    return *this;
}

Tween& Tween::SetTarget(Object* target) {
    // Transform and fade tweens keep the object they animate.
    if (Slot* s = Live(*this); s && (s->kind == Kind::Float || s->kind == Kind::Sequence)) {
        // The target acts as an owner here: the tween dies when the object is gone, and
        // Tweens::Kill can find it by that object.
        s->target.Reset(target);
        s->hasTarget = target != nullptr;
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    if (Slot* s = Live(*this)) s->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> fn) {
    if (Slot* s = Live(*this)) s->onStepComplete = std::move(fn);
    return *this;
}

// This and the other controls down to Complete ignore a sequence's child, because its time comes
// from the sequence.
void Tween::Play() {
    if (Slot* s = Live(*this); s && s->parent == kNone) s->playing = true;
}

void Tween::Pause() {
    if (Slot* s = Live(*this); s && s->parent == kNone) s->playing = false;
}

void Tween::TogglePause() {
    if (Slot* s = Live(*this); s && s->parent == kNone) s->playing = !s->playing;
}

void Tween::Rewind() {
    if (Slot* s = Live(*this); s && s->parent == kNone) RewindSlot(index_);
}

// Plays from the start value read at the first move, after the delay has run again.
void Tween::Restart() {
    if (Slot* s = Live(*this); s && s->parent == kNone) {
        RewindSlot(index_);
        if (!s->killed) s->playing = true;
    }
}

void Tween::Complete() {
    if (Slot* s = Live(*this); s && s->parent == kNone) CompleteSlot(index_);
}

// An endless tween is killed without completing. A child can be killed on its own, and its
// sequence then skips it.
void Tween::Kill(bool complete) {
    Slot* s = Live(*this);
    if (!s) return;
    if (complete && s->parent == kNone) CompleteSlot(index_);
    // Does nothing more if completing has already killed the tween.
    KillSlot(index_);
}

bool Tween::IsActive() const {
    return Live(*this) != nullptr;
}

// Also true while the delay is still running.
bool Tween::IsPlaying() const {
    const Slot* s = Live(*this);
    return s && s->playing && !s->complete;
}

bool Tween::IsComplete() const {
    const Slot* s = Live(*this);
    return s && s->complete;
}

// Gives -1 for an endless tween when loops are included, and 0 for a dead handle.
float Tween::Duration(bool includeLoops) const {
    const Slot* s = Live(*this);
    if (!s) return 0;
    if (!includeLoops) return s->duration;
    if (s->loops < 0 && s->duration > 0) return -1;
    return static_cast<float>(Span(*s));
}

// Without loops it is the time within the current loop: duration 2 and position 5 give 1.
float Tween::Elapsed(bool includeLoops) const {
    const Slot* s = Live(*this);
    if (!s) return 0;
    if (includeLoops || s->duration <= 0) return static_cast<float>(s->position);
    return static_cast<float>(s->position - static_cast<double>(s->duration) * s->loopIndex);
}

int Tween::CompletedLoops() const {
    const Slot* s = Live(*this);
    return s ? s->completedLoops : 0;
}

// ---- sequences ----------------------------------------------------------------------------------

namespace {
// Unscoped, so the values convert to the int that Place takes.
enum Where { kAppend, kJoin, kInsert };

// upper_bound puts a new item after those at the same place, so they run in the order they were
// added.
void InsertItem(Slot& q, double at, uint32_t child) {
    auto pos = std::upper_bound(q.items.begin(), q.items.end(), at,
                                [](double a, const SeqItem& it) { return a < it.at; });
    q.items.insert(pos, SeqItem{at, child});
    q.lastAt = at;
}

// Null for a dead handle or a plain tween without a message; only a sequence that has started gets
// the warning.
Slot* OpenSequence(const Tween& seq, const char* what) {
    Slot* q = Live(seq);
    if (!q || q->kind != Kind::Sequence) return nullptr;
    if (q->started) {
        Log::Warning(std::string("tween sequence: ") + what +
                     " after the sequence started is ignored");
        return nullptr;
    }
    return q;
}
}  // namespace

Sequence& Sequence::Place(Tween t, int where, float seconds) {
    Slot* q = OpenSequence(*this, "placing a tween");
    Slot* c = Live(t);
    if (!q || !c) return *this;
    // Rules out a sequence placed in itself, a tween that already has a parent, and one that has
    // moved.
    if (TweenAccess::Index(t) == index_ || c->parent != kNone || c->started) {
        Log::Warning("tween sequence: a tween that is already placed or running cannot be placed");
        return *this;
    }
    // An endless child would leave the sequence without an end, so it plays once.
    if (c->loops < 0) c->loops = 1;
    double base = where == kAppend ? q->duration
                  : where == kJoin ? q->lastAt
                                   : std::max(0.0f, seconds);
    // The delay becomes part of the place: appended at 2 with a delay of 0.5, the tween sits at
    // 2.5.
    double at = base + c->delay;
    c->delay = c->delayLeft = 0;
    c->parent = index_;
    c->playing = true;
    InsertItem(*q, at, TweenAccess::Index(t));
    // Overwrites what InsertItem stored, so that a following Join lines up with the place before
    // the delay, 2 and not 2.5.
    q->lastAt = base;
    // Grows only when the child ends later than everything so far; a shorter joined tween changes
    // nothing.
    q->duration = std::max(q->duration, static_cast<float>(at + Span(*c)));
    // The child is still on the active list, and this makes the next Compact take it off.
    P().dirty = true;
    return *this;
}

Sequence& Sequence::Append(Tween t) {
    return Place(t, kAppend, 0);
}
Sequence& Sequence::Join(Tween t) {
    return Place(t, kJoin, 0);
}
Sequence& Sequence::Insert(float seconds, Tween t) {
    return Place(t, kInsert, seconds);
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (Slot* q = OpenSequence(*this, "an interval")) {
        // A Join after the interval starts along with the gap, not after it.
        q->lastAt = q->duration;
        q->duration += std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    Slot* q = OpenSequence(*this, "a callback");
    return q ? InsertCallback(q->duration, std::move(fn)) : *this;
}

Sequence& Sequence::InsertCallback(float seconds, std::function<void()> fn) {
    if (!OpenSequence(*this, "a callback")) return *this;
    // Never listed as active; the sequence alone reaches this slot and releases it.
    uint32_t child = Allocate(Kind::Callback, 0);
    Slot& q = S(index_);  // looked up again: Allocate may add a chunk, never moves slots
    Slot& c = S(child);
    c.callback = std::move(fn);
    c.parent = index_;
    double at = std::max(0.0f, seconds);
    InsertItem(q, at, child);
    // A callback beyond the end lengthens the sequence, so that it is reached.
    q.duration = std::max(q.duration, static_cast<float>(at));
    return *this;
}

// ---- factories and operations over all tweens ---------------------------------------------------

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                 float duration) {
    // The tween starts without a target, so it runs until it finishes or is killed, unless
    // SetTarget gives it an owner.
    uint32_t index = NewTopLevel(Kind::Float, duration);
    Slot& s = S(index);
    s.getter = std::move(getter);
    s.setter = std::move(setter);
    s.to = {endValue, 0, 0};
    return Handle(index);
}

// Starts with duration 0 and grows as items are placed. Linear replaces the slot's default ease,
// so children play at their own speed.
Sequence Tweens::NewSequence() {
    uint32_t index = NewTopLevel(Kind::Sequence, 0);
    S(index).ease = Ease::Linear;
    return TweenAccess::MakeSequence(index, S(index).generation);
}

namespace {
/// The transform of a game object, whose tweens count as the object's.
const Object* TransformOf(const Object* target) {
    const auto* go = dynamic_cast<const GameObject*>(target);
    return go ? go->transform() : nullptr;
}
// A tween without a target matches nothing, and `tr` is null unless the caller passed a game
// object.
bool Targets(const Slot& s, const Object* target, const Object* tr) {
    return s.hasTarget && (s.target.RawObject() == target || (tr && s.target.RawObject() == tr));
}
}  // namespace

int Tweens::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    const Object* tr = TransformOf(target);
    Pool& p = P();
    int n = 0;
    // The size is read again each round, so tweens that completion callbacks add for the same
    // target are killed as well.
    for (size_t i = 0; i < p.active.size(); ++i) {
        uint32_t index = p.active[i];
        Slot& s = S(index);
        if (s.killed || s.parent != kNone || !Targets(s, target, tr)) continue;
        if (complete) CompleteSlot(index);
        KillSlot(index);
        ++n;
    }
    return n;
}

// Sequences take their children with them, which is why children are skipped here.
void Tweens::KillAll(bool complete) {
    Pool& p = P();
    for (size_t i = 0; i < p.active.size(); ++i) {
        uint32_t index = p.active[i];
        Slot& s = S(index);
        if (s.killed || s.parent != kNone) continue;
        if (complete) CompleteSlot(index);
        KillSlot(index);
    }
}

// Paused, delayed and finished but kept tweens count too; children of sequences do not.
bool Tweens::IsTweening(const Object* target) {
    if (!target) return false;
    const Object* tr = TransformOf(target);
    for (uint32_t index : P().active) {
        const Slot& s = S(index);
        if (!s.killed && s.parent == kNone && Targets(s, target, tr)) return true;
    }
    return false;
}

int Tweens::ActiveCount() {
    int n = 0;
    for (uint32_t index : P().active) {
        const Slot& s = S(index);
        n += !s.killed && s.parent == kNone ? 1 : 0;
    }
    return n;
}

// Counts every slot taken, including sequence children, callbacks and killed tweens that are not
// yet released.
int Tweens::PooledCount() {
    return P().inUse;
}

Tween DOMove(Transform* target, Vector3 endValue, float duration) {
    return NewTransformTween(Kind::Move, target, endValue, duration);
}
// The end value travels in x whichever axis moves; the last argument picks the axis, 0 to 2.
Tween DOMoveX(Transform* target, float endValue, float duration) {
    return NewTransformTween(Kind::MoveAxis, target, {endValue, 0, 0}, duration, 0);
}
Tween DOMoveY(Transform* target, float endValue, float duration) {
    return NewTransformTween(Kind::MoveAxis, target, {endValue, 0, 0}, duration, 1);
}
Tween DOMoveZ(Transform* target, float endValue, float duration) {
    return NewTransformTween(Kind::MoveAxis, target, {endValue, 0, 0}, duration, 2);
}
Tween DOLocalMove(Transform* target, Vector3 endValue, float duration) {
    return NewTransformTween(Kind::LocalMove, target, endValue, duration);
}
Tween DOLocalMoveX(Transform* target, float endValue, float duration) {
    return NewTransformTween(Kind::LocalMoveAxis, target, {endValue, 0, 0}, duration, 0);
}
Tween DOLocalMoveY(Transform* target, float endValue, float duration) {
    return NewTransformTween(Kind::LocalMoveAxis, target, {endValue, 0, 0}, duration, 1);
}
Tween DOLocalMoveZ(Transform* target, float endValue, float duration) {
    return NewTransformTween(Kind::LocalMoveAxis, target, {endValue, 0, 0}, duration, 2);
}

Tween DORotate(Transform* target, Vector3 endEuler, float duration, RotateMode mode) {
    Tween t = NewTransformTween(Kind::Rotate, target, endEuler, duration);
    // The handle is empty when the target was null or destroyed, so the slot is looked up with a
    // check.
    if (Slot* s = Live(t)) s->rotateMode = mode;
    return t;
}

Tween DOLocalRotate(Transform* target, Vector3 endEuler, float duration, RotateMode mode) {
    Tween t = NewTransformTween(Kind::LocalRotate, target, endEuler, duration);
    if (Slot* s = Live(t)) s->rotateMode = mode;
    return t;
}

Tween DOScale(Transform* target, Vector3 endValue, float duration) {
    return NewTransformTween(Kind::Scale, target, endValue, duration);
}
Tween DOScale(Transform* target, float endValue, float duration) {
    return NewTransformTween(Kind::Scale, target, {endValue, endValue, endValue}, duration);
}

Tween DOShakeRotation(Transform* target, float duration, Vector3 strength, int vibrato,
                      float randomness, bool fadeOut) {
    return NewShake(Kind::ShakeRotation, target, duration, strength, vibrato, randomness, fadeOut);
}
Tween DOShakeRotation(Transform* target, float duration, float strength, int vibrato,
                      float randomness, bool fadeOut) {
    return NewShake(Kind::ShakeRotation, target, duration, {strength, strength, strength}, vibrato,
                    randomness, fadeOut);
}
Tween DOShakePosition(Transform* target, float duration, Vector3 strength, int vibrato,
                      float randomness, bool fadeOut) {
    return NewShake(Kind::ShakePosition, target, duration, strength, vibrato, randomness, fadeOut);
}
Tween DOShakePosition(Transform* target, float duration, float strength, int vibrato,
                      float randomness, bool fadeOut) {
    return NewShake(Kind::ShakePosition, target, duration, {strength, strength, strength}, vibrato,
                    randomness, fadeOut);
}

Tween DOFade(IAlphaTarget* target, float endAlpha, float duration) {
    if (!target) return {};
    // Looks for the Object behind the interface. If there is none, the tween has no target to
    // watch, and the element must outlive it.
    Object* owner = dynamic_cast<Object*>(target);
    if (owner && owner->IsDestroyed()) return {};
    uint32_t index = NewTopLevel(Kind::Alpha, duration);
    Slot& s = S(index);
    s.alpha = target;
    s.to = {endAlpha, 0, 0};
    if (owner) {
        s.target.Reset(owner);
        s.hasTarget = true;
    }
    return Handle(index);
}

int DOKill(const Object* target, bool complete) {
    return Tweens::Kill(target, complete);
}

}  // namespace Engine
