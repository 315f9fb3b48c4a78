#pragma once
// upfloat --check-levels [NAME...]: proves every catalogue level (or those named) winnable. For
// each level it replays the level's solution from its start as --level does and runs the level
// as long again with no input, each run in a process of its own (engine state is per process),
// several at once; it prints one line per level and the total time, and fails naming every
// level whose content is unsound, whose solution does not win, in which a body left the level's
// box or passed through a wall, or which wins by itself.
#include <string>

struct Options;

class LevelChecker {
public:
    /// Runs the check with the assets at `assetsRoot`, children started from `executable`.
    /// Returns the exit code: 0 all pass, 1 a level fails, 2 bad names or a catalogue that
    /// cannot be read. Stopped by SIGINT, SIGTERM or SIGHUP, it ends its runs, removes its
    /// scratch folder and dies of the signal.
    static int Run(const Options& options, const std::string& assetsRoot,
                   const std::string& executable);
};
