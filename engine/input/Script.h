#pragma once
// Scripted input: a JSON list of actions at unscaled seconds, in a 1080x1920 reference screen
// (origin bottom-left, scaled per axis to the real screen). Built in: tap, down, move, up, drag,
// key, text (typed into the focused text field). Other areas register more (call, click,
// tapWorld, dragWorld).
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {

class Script {
public:
    static constexpr float ReferenceWidth = 1080.0f;
    static constexpr float ReferenceHeight = 1920.0f;
    /// The latest time and the longest drag a script may name, like --seconds (about 115 days);
    /// past it the tick counts would overflow.
    static constexpr double MaxSeconds = 1.0e7;

    /// Checks an action's own fields; false with `error` set (without the action's position).
    using Validator = std::function<bool(const nlohmann::json& action, std::string& error)>;
    /// Performs an action at the start of the frame its time falls in.
    using Executor = std::function<void(const nlohmann::json& action)>;
    /// Registers an action kind by its key ("call", "click", ...); only an action that takes
    /// an "arg" may carry one (its validator checks it).
    static void RegisterAction(const std::string& key, Validator validate, Executor execute,
                               bool takesArg = false);

    /// Parses and checks a whole script; false with a message naming the fault.
    bool Parse(const std::string& text, const std::string& sourceName, std::string& error);
    bool LoadFile(const std::string& path, std::string& error);
    /// Plays the parsed actions from now on (each frame, before input is read), their times
    /// counted from the start of the run.
    void Start();
    /// The same, with the times counted from `originTicks` of unscaled time instead.
    void StartAt(int64_t originTicks);
    void Stop();
    /// True while actions remain.
    bool pending() const { return next_ < events_.size() || !drags_.empty(); }
    /// Unscaled seconds of the last action (0 for an empty script).
    double lastActionSeconds() const;

    /// Runs every action due at the current unscaled time (called by the frame hook).
    void Advance();

    struct Event {
        int64_t ticks;
        int kind;  // 0 down, 1 move, 2 up, 3 key, 4 custom, 5 drag, 6 text
        float x = 0, y = 0;
        std::string key;
        nlohmann::json action;
        float toX = 0, toY = 0;  ///< drag: where it ends
        int64_t span = 0;        ///< drag: its ticks
        int64_t nextMove = 0;    ///< drag under way: ticks into it of its next move
    };

private:
    /// Moves the drags under way and releases those whose time is up by `now`: a drag costs one
    /// event however long it lasts.
    void AdvanceDrags(int64_t now, bool move);

    std::vector<Event> events_;
    std::vector<Event> drags_;  ///< started, with `ticks` their start
    int64_t lastTicks_ = 0;
    size_t next_ = 0;
    bool active_ = false;
    int64_t origin_ = 0;  ///< unscaled ticks at which the script's time 0 falls
};

}  // namespace Engine
