#pragma once
// One level's run for the level checker (--check-report FILE with --level): the level is
// watched from its start (its bodies against its box and its walls, see LevelWatch), the run
// ends at the win, and what was found, with what is wrong with the template's content, is
// written to FILE as one JSON object for the checker that started this process:
//   {"level": "Levels/L1", "content": ["..."], "started": true, "won": true, "seconds": 3.4,
//    "bodies": 12, "box": true, "escapes": [{"body", "seconds", "position"}], "thrown": [the same],
//    "wallPasses": [{"body", "wall", "seconds", "from", "to"}]}
#include <string>
#include <vector>

class LevelCheckRun {
public:
    explicit LevelCheckRun(std::string level) : level_(std::move(level)) {}

    /// Looks at the template (loaded by then, or loaded now).
    void CheckContent();
    /// The level entered phase Game: the watch starts.
    void LevelStarted();
    /// After each frame: true once the level is won (the run may end).
    bool Won();
    /// Writes the findings; false with `error` when the file cannot be written.
    bool Write(const std::string& path, std::string& error) const;

private:
    std::string level_;
    std::vector<std::string> content_;
    bool started_ = false;
    bool won_ = false;
    long startTicks_ = 0;
    double seconds_ = -1;  ///< unscaled seconds from the level's start to its win
};
