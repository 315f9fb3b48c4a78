/*
 * Checks levels by running each in child processes of the given executable, then prints a table
 * and returns an exit code. Run reads the catalogue from the game scene, picks the levels asked
 * for, reads their solutions and queues one or two jobs per level. A single loop starts children
 * up to the limit and collects them, and ReadRun turns each one's report and exit status into a
 * RunResult stored in its level. Faults judges a level from these results alone, for the table and
 * for the exit code. A stop signal only sets a flag, which the loop polls so that children and
 * scratch folder are cleaned up.
 */
#include "app/LevelChecker.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "engine/core/Assets.h"
#include "engine/core/JsonText.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Script.h"

// POSIX leaves this declaration to the program; Spawn passes it on so that children inherit the
// checker's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The catalogue's arrays in the order the checker walks them, with the folder of each.
struct Shelf {
    // Key of the array in the GameManager component's JSON.
    const char* field;
    // Ends in a slash, because it is put straight before a name: "Levels/" and "L1" give
    // "Levels/L1".
    const char* folder;
};
// This order is also the order of the jobs and of the printed lines.
constexpr Shelf kShelves[] = {{"newLevelNumbers", "Levels/"},
                              {"newBonusLevelNumbers", "NewBonuses/"},
                              {"bonusLevelNumbers", "BonusLevels/"}};

/// What one child run found (its report, or why there is none).
struct RunResult {
    bool ran = false;  ///< a report was read
    std::vector<std::string> content;
    bool started = false;
    bool won = false;
    // Stays -1 without a win, so it is only shown together with won.
    double seconds = -1;
    int bodies = 0;
    bool box = false;  ///< the level gave a box to stay in
    std::vector<std::string> escapes;
    std::vector<std::string> wallPasses;
    std::vector<std::string> thrown;  ///< props thrown out of the play plane, by name
    std::string failure;              ///< the process failed: its exit and the end of its log
};

struct Level {
    std::string path;                 ///< "Levels/L1"
    // Filled only once the solution has proved playable; empty also means that no replay is queued
    // and that replay keeps its defaults.
    std::string solution;             ///< the solution file, "" when there is none
    std::vector<std::string> faults;  ///< found before any run (the solution's)
    int actions = 0;
    // A last action at 3.4 s makes this 5.4; the 10 stays for a level without a playable solution.
    double seconds = 10;  ///< how long the solution's run lasts, and the run left alone
    RunResult replay, alone;
};

/// A child process to start: which level, which run.
struct Job {
    // Index into Run's vector of levels, which keeps its size while jobs exist.
    size_t level = 0;
    bool alone = false;
};

// Searches depth first, an object's own components before its children, and returns the first
// match. The pointer leads into the caller's JSON, which must outlive it.
const nlohmann::json* FindGameManager(const nlohmann::json& objects) {
    if (!objects.is_array()) return nullptr;
    for (const auto& obj : objects) {
        if (!obj.is_object()) continue;
        if (obj.contains("components") && obj["components"].is_array())
            for (const auto& c : obj["components"])
                if (c.is_object() && c.value("type", "") == "GameManager") return &c;
        if (obj.contains("children"))
            if (const nlohmann::json* found = FindGameManager(obj["children"])) return found;
    }
    return nullptr;
}

// An empty file counts as read and gives an empty text; false means only that the file could not
// be opened.
bool ReadText(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

/// The catalogue of the game scene (build index 1): every template path, in play order of
/// each array.
bool ReadCatalogue(std::vector<std::string>& paths, std::string& error) {
    if (!Engine::SceneManager::ReadBuildList(error)) return false;
    const auto& scenes = Engine::SceneManager::BuildList();
    if (scenes.size() < 2) {
        error = "the build list has no game scene (index 1)";
        return false;
    }
    const fs::path file = fs::path(Engine::Assets::Root()) / scenes[1].file;
    std::string text;
    nlohmann::json scene;
    if (!ReadText(file, text)) {
        error = file.string() + ": cannot be read";
        return false;
    }
    if (!Engine::JsonText::Parse(text, scene, error)) {
        error = file.string() + ": " + error;
        return false;
    }
    const nlohmann::json* manager = scene.is_object() && scene.contains("objects")
                                        ? FindGameManager(scene["objects"])
                                        : nullptr;
    if (!manager) {
        error = file.string() + ": no GameManager, so no level catalogue";
        return false;
    }
    for (const Shelf& shelf : kShelves) {
        // A scene may lack one of the arrays; that shelf then adds no levels.
        if (!manager->contains(shelf.field)) continue;
        const auto& names = (*manager)[shelf.field];
        for (size_t i = 0; names.is_array() && i < names.size(); ++i) {
            // One entry that is no string fails the whole catalogue, with its index in the
            // message, so no level is dropped unnoticed.
            if (!names[i].is_string()) {
                error = file.string() + ": GameManager." + shelf.field + "[" + std::to_string(i) +
                        "]: expected a name, got " + Engine::JsonText::Brief(names[i]);
                return false;
            }
            paths.push_back(shelf.folder + names[i].get<std::string>());
        }
    }
    return true;
}

/// The levels named on the command line (a bare name or a folder and a name), in catalogue
/// order; false with `error` naming every name the catalogue does not hold.
bool Choose(const std::vector<std::string>& catalogue, const std::vector<std::string>& names,
            std::vector<std::string>& chosen, std::string& error) {
    // No names on the command line means the whole catalogue.
    if (names.empty()) {
        chosen = catalogue;
        return true;
    }
    std::vector<std::string> unknown;
    // Marks entries instead of collecting names, so repeats and the order typed make no
    // difference: "L2 L1 Levels/L1" gives Levels/L1, then Levels/L2, each once.
    std::vector<bool> take(catalogue.size(), false);
    for (const std::string& name : names) {
        bool found = false;
        for (size_t i = 0; i < catalogue.size(); ++i) {
            const std::string& path = catalogue[i];
            // Cuts the folder off: in "Levels/L1" the slash is at 6, so the rest from 7 is "L1". A
            // bare name takes every entry it matches, in whichever folder.
            const std::string bare = path.substr(path.find('/') + 1);
            if (name == path || name == bare) take[i] = found = true;
        }
        if (!found) unknown.push_back(Engine::JsonText::Short(name, 80));
    }
    if (!unknown.empty()) {
        error = "the game scene's catalogue holds no level ";
        for (size_t i = 0; i < unknown.size(); ++i) error += (i ? ", " : "") + unknown[i];
        return false;
    }
    for (size_t i = 0; i < catalogue.size(); ++i)
        if (take[i]) chosen.push_back(catalogue[i]);
    return true;
}

/// The solution of a level and what the runs need of it.
void ReadSolution(Level& level) {
    const fs::path file = fs::path(Engine::Assets::Root()) / "solutions" / (level.path + ".json");
    if (!fs::exists(file)) {
        // A missing solution is a fault of the level but does not end its check: the run left
        // alone still takes place.
        level.faults.push_back("no solution (solutions/" + level.path + ".json)");
        return;
    }
    std::string text, error;
    nlohmann::json actions;
    Engine::Script script;
    // The text is parsed twice: as plain JSON to count the actions, and by the game's own script
    // reader to learn whether it can be played and when it ends. Where JSON parses but is no
    // array, error is still empty and the message supplies its own reason.
    if (!ReadText(file, text) || !Engine::JsonText::Parse(text, actions, error) ||
        !actions.is_array() || !script.Parse(text, "solutions/" + level.path + ".json", error)) {
        level.faults.push_back("its solution cannot be played: " +
                               (error.empty() ? std::string("not a list of actions") : error));
        return;
    }
    level.solution = file.string();
    level.actions = static_cast<int>(actions.size());
    // As long as a headless run of the script lasts: until 2 s after its last action.
    level.seconds = script.lastActionSeconds() + 2.0;
}

// Fixed(3.14159, 2) gives "3.14". snprintf cuts whatever does not fit the buffer, so a huge number
// cannot overrun it.
std::string Fixed(double value, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

// [1, 2.5, 0] becomes "(1.00, 2.50, 0.00)"; anything but an array of three becomes "?".
std::string Point(const nlohmann::json& p) {
    if (!p.is_array() || p.size() != 3) return "?";
    return "(" + Fixed(p[0].get<double>(), 2) + ", " + Fixed(p[1].get<double>(), 2) + ", " +
           Fixed(p[2].get<double>(), 2) + ")";
}

std::string LogTail(const fs::path& log) {
    std::string text;
    if (!ReadText(log, text)) return "";
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    std::string tail;
    // Starts at the third line from the end: of 5 lines, those at index 2, 3 and 4 are joined with
    // bars. With three or fewer it takes them all.
    for (size_t i = lines.size() > 3 ? lines.size() - 3 : 0; i < lines.size(); ++i)
        tail += (tail.empty() ? "" : " | ") + Engine::JsonText::Short(lines[i], 300);
    return tail;
}

/// Reads a finished child's report; a child that failed or wrote none is a failure with the
/// end of its log.
RunResult ReadRun(const fs::path& dir, int status) {
    RunResult r;
    std::string text, error;
    nlohmann::json j;
    const bool exited = WIFEXITED(status);
    // The exit code has a meaning only for a child that exited; for one killed by a signal the
    // message below uses the signal number instead.
    const int code = exited ? WEXITSTATUS(status) : -1;
    // The report is read whatever the exit status, so a child that failed after writing it still
    // delivers its findings.
    if (ReadText(dir / "report.json", text) && Engine::JsonText::Parse(text, j, error, false) &&
        j.is_object()) {
        r.ran = true;
        for (const auto& c : j.value("content", nlohmann::json::array()))
            r.content.push_back(c.get<std::string>());
        r.started = j.value("started", false);
        r.won = j.value("won", false);
        r.seconds = j.value("seconds", -1.0);
        r.bodies = j.value("bodies", 0);
        r.box = j.value("box", false);
        for (const auto& e : j.value("escapes", nlohmann::json::array()))
            r.escapes.push_back(e.value("body", "") + " left the box at " +
                                Fixed(e.value("seconds", 0.0), 2) + " s, at " +
                                Point(e["position"]));
        for (const auto& e : j.value("thrown", nlohmann::json::array()))
            r.thrown.push_back(e.value("body", "") + " at " + Fixed(e.value("seconds", 0.0), 2) +
                               " s");
        for (const auto& p : j.value("wallPasses", nlohmann::json::array()))
            r.wallPasses.push_back(p.value("body", "") + " passed into " + p.value("wall", "") +
                                   " at " + Fixed(p.value("seconds", 0.0), 2) + " s, from " +
                                   Point(p["from"]) + " to " + Point(p["to"]));
    }
    // Each of these alone makes a failure: death by a signal, a code other than 0, or no readable
    // report even with code 0.
    if (!exited || code != 0 || !r.ran) {
        r.failure = exited ? "the run exited with code " + std::to_string(code)
                           : "the run was killed by signal " + std::to_string(WTERMSIG(status));
        if (!r.ran) r.failure += ", without a report";
        if (const std::string tail = LogTail(dir / "log.txt"); !tail.empty())
            r.failure += ": " + tail;
    }
    return r;
}

/// What was seen and is no fault: props thrown out of the play plane, as the bomb and the
/// grenade throw them by design.
std::vector<std::string> Notes(const Level& level) {
    std::vector<std::string> out;
    // Both runs are noted separately, since the same prop may be thrown in each. Notes never enter
    // Faults and so leave the exit code alone.
    const auto note = [&out](const RunResult& r, const char* run) {
        if (r.thrown.empty()) return;
        std::string names;
        for (size_t i = 0; i < r.thrown.size(); ++i) names += (i ? ", " : "") + r.thrown[i];
        out.push_back(std::string("note, not a fault: ") + run + ": " +
                      std::to_string(r.thrown.size()) +
                      (r.thrown.size() == 1 ? " prop" : " props") +
                      " thrown out of the play plane (the box's front or back): " + names);
    };
    note(level.replay, "solution");
    note(level.alone, "left alone");
    return out;
}

/// Every reason the level fails, one line each; empty when it passes.
std::vector<std::string> Faults(const Level& level) {
    // Works from the stored results only and is computed anew at each call, so it gives a final
    // verdict only after the level's runs have been read.
    std::vector<std::string> out;
    for (const std::string& f : level.faults) out.push_back("content: " + f);
    // Both runs look at the same template, so its faults are taken from one of them: the run left
    // alone, which every level has.
    for (const std::string& f : level.alone.content) out.push_back("content: " + f);
    const auto runFaults = [&out](const RunResult& r, const char* run) {
        const std::string name = run;
        if (!r.failure.empty()) out.push_back(name + ": " + r.failure);
        // The test of ran matters: without a report, started and bodies hold their defaults and
        // would add false complaints to the failure already listed.
        if (r.ran && !r.started) out.push_back(name + ": the level never started");
        if (r.ran && r.started && r.bodies == 0)
            out.push_back(name + ": no body of the level was watched");
        // A character that leaves takes all of its bodies along: a few say enough.
        const auto some = [&](const std::vector<std::string>& list) {
            // Five entries give three lines and "and 2 more".
            for (size_t i = 0; i < list.size() && i < 3; ++i) out.push_back(name + ": " + list[i]);
            if (list.size() > 3)
                out.push_back(name + ": and " + std::to_string(list.size() - 3) + " more");
        };
        some(r.escapes);
        some(r.wallPasses);
    };
    // Without a solution replay was never filled in, so it must not be judged.
    if (!level.solution.empty()) {
        runFaults(level.replay, "solution");
        // Reported only for a level that started; otherwise the line about the start already says
        // why there was no win.
        if (level.replay.ran && level.replay.started && !level.replay.won)
            out.push_back("solution: does not win within its " + Fixed(level.seconds, 2) + " s");
    }
    runFaults(level.alone, "left alone");
    // A level that wins without input is a fault, as its solution would then prove nothing.
    if (level.alone.won)
        out.push_back("left alone: wins by itself at " + Fixed(level.alone.seconds, 2) +
                      " s with no input");
    return out;
}

// Gives width characters and one space: "won" at width 8 takes 9 in all. A longer text is kept
// whole with its one space, which shifts the rest of the line.
std::string Pad(std::string s, size_t width, bool right = false) {
    if (s.size() >= width) return s + " ";
    const std::string fill(width - s.size(), ' ');
    return right ? fill + s + " " : s + fill + " ";
}

std::string Line(const Level& level, size_t nameWidth) {
    const RunResult& r = level.replay;
    // Separates "NOT WON", a replay that reported no win, from "-", where there was no replay or
    // no report.
    const bool replayed = !level.solution.empty() && r.ran;
    const std::string won = !replayed ? "-" : r.won ? "won" : "NOT WON";
    const std::string at = replayed && r.won ? Fixed(r.seconds, 2) : "-";
    const std::string actions = level.solution.empty() ? "-" : std::to_string(level.actions);
    // The bounds and walls columns cover both runs together; the fault lines below say which run
    // it was.
    const bool escaped = !r.escapes.empty() || !level.alone.escapes.empty();
    const bool thrown = !r.thrown.empty() || !level.alone.thrown.empty();
    const bool passed = !r.wallPasses.empty() || !level.alone.wallPasses.empty();
    const std::string alone = !level.alone.ran ? "-" : level.alone.won ? "WINS" : "no win";
    const bool ok = Faults(level).empty();
    // The worst news wins in the bounds column: LEFT hides thrown, and a dash means that the run
    // left alone reported no box. The widths must match those in Header.
    return Pad(level.path, nameWidth) + Pad(won, 8) + Pad(at, 7, true) + Pad(actions, 7, true) +
           Pad(escaped            ? "LEFT"
               : !level.alone.box ? "-"
               : thrown           ? "thrown"
                                  : "inside",
               7) +
           Pad(passed ? "PASSED" : "clear", 7) + Pad(alone, 7) + (ok ? "ok" : "FAIL");
}

std::string Header(size_t nameWidth) {
    return Pad("level", nameWidth) + Pad("solution", 8) + Pad("win s", 7, true) +
           Pad("actions", 7, true) + Pad("bounds", 7) + Pad("walls", 7) + Pad("alone", 7) + "check";
}

pid_t Spawn(const std::vector<std::string>& args, const fs::path& log, std::string& error) {
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which live until posix_spawn returns. The cast
    // is needed as it takes char* without const, and the null pointer ends the list.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries out these actions in the order they are added. Standard error is copied
    // from descriptor 1 after that one has become the log; copied earlier, it would go to the
    // checker's own output.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number instead of setting errno, hence strerror(rc).
    if (rc != 0) {
        error = "cannot start " + args[0] + ": " + std::strerror(rc);
        return -1;
    }
    return pid;
}

// A stop asked by the terminal (Ctrl-C) or the system: the checker ends its children and takes
// its scratch folder along before it goes.
volatile std::sig_atomic_t gStopSignal = 0;

void OnStopSignal(int signal) {
    // Only stores the number: little else may be done in a signal handler. Run does the cleaning
    // up in its normal flow.
    gStopSignal = signal;
}

/// Catches the signals that stop the checker, leaving ignored one that was ignored when it
/// started (as a background job's interrupt is).
void CatchStopSignals() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        // An ignored signal stays ignored in spawned children too, while a caught one goes back to
        // its default there.
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction on {};
        on.sa_handler = OnStopSignal;
        sigemptyset(&on.sa_mask);
        ::sigaction(signal, &on, nullptr);
    }
}

fs::path MakeScratch(std::string& error) {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "upfloat-check-XXXXXX").string();
    // mkdtemp replaces the six X in place, so pattern must be writable and afterwards holds the
    // real folder name. An empty path tells the caller of a failure.
    if (!::mkdtemp(pattern.data())) {
        error = "cannot make a scratch folder in " + base.string() + ": " + std::strerror(errno);
        return {};
    }
    return pattern;
}

}  // namespace

int LevelChecker::Run(const Options& options, const std::string& assetsRoot,
                      const std::string& executable) {
    // A steady clock, so a change of the system time cannot spoil the duration printed at the end.
    const auto began = std::chrono::steady_clock::now();
    std::string error;
    std::vector<std::string> catalogue, chosen;
    if (!ReadCatalogue(catalogue, error)) {
        std::fprintf(stderr, "upfloat: --check-levels: %s\n", error.c_str());
        return 2;
    }
    if (!Choose(catalogue, options.checkNames, chosen, error)) {
        std::fprintf(stderr, "upfloat: --check-levels: %s\n", error.c_str());
        return 2;
    }
    // Happens only with an empty catalogue and no names given, as Choose refuses names it cannot
    // find.
    if (chosen.empty()) {
        std::fprintf(stderr, "upfloat: --check-levels: the game scene's catalogue is empty\n");
        return 1;
    }
    // Caught before the scratch folder exists, so a stop from here on reaches the cleanup below
    // instead of leaving the folder behind.
    CatchStopSignals();
    const fs::path scratch = MakeScratch(error);
    if (scratch.empty()) {
        std::fprintf(stderr, "upfloat: --check-levels: %s\n", error.c_str());
        return 1;
    }

    std::vector<Level> levels(chosen.size());
    std::vector<Job> jobs;
    size_t nameWidth = 12;
    for (size_t i = 0; i < chosen.size(); ++i) {
        levels[i].path = chosen[i];
        ReadSolution(levels[i]);
        nameWidth = std::max(nameWidth, chosen[i].size() + 1);
        // A level's two jobs are queued next to each other, so its line can be printed soon after
        // the runs begin.
        if (!levels[i].solution.empty()) jobs.push_back({i, false});
        jobs.push_back({i, true});
    }
    // hardware_concurrency may answer 0 when it does not know; the clamp makes that 1, and 16
    // cores give 8.
    unsigned parallel = options.checkJobs > 0
                            ? static_cast<unsigned>(options.checkJobs)
                            : std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::printf("Checking %zu level%s, seed %u, %u at once\n%s\n", levels.size(),
                levels.size() == 1 ? "" : "s", options.seed, parallel, Header(nameWidth).c_str());
    std::fflush(stdout);

    // Both runs of a level end before its line is printed; lines come in catalogue order.
    std::vector<int> runsLeft(levels.size(), 0);
    // Becomes 2 for a level with a playable solution and 1 for one without.
    for (const Job& job : jobs) ++runsLeft[job.level];
    size_t nextJob = 0, nextLine = 0;
    std::map<pid_t, std::pair<Job, fs::path>> running;
    bool spawnFailed = false;
    const auto printReady = [&] {
        // Stops at the first level with a run still open: if the second level ends first, its line
        // waits until the first is done, and then both are printed.
        for (; nextLine < levels.size() && runsLeft[nextLine] == 0; ++nextLine) {
            const Level& level = levels[nextLine];
            std::printf("%s\n", Line(level, nameWidth).c_str());
            for (const std::string& f : Faults(level)) std::printf("    %s\n", f.c_str());
            for (const std::string& n : Notes(level)) std::printf("    %s\n", n.c_str());
        }
        std::fflush(stdout);
    };
    while (nextJob < jobs.size() || !running.empty()) {
        // Fills the free places only; a stop or a failed start ends the starting of children but
        // not the collecting of those that run.
        while (!gStopSignal && !spawnFailed && nextJob < jobs.size() && running.size() < parallel) {
            const Job job = jobs[nextJob];
            const Level& level = levels[job.level];
            // The job number makes each folder unique, such as "0-solution" and "1-alone". Each
            // child gets its own data folder in it, so runs at the same time share no saves.
            const fs::path dir =
                scratch / (std::to_string(nextJob) + (job.alone ? "-alone" : "-solution"));
            fs::create_directories(dir / "data");
            std::vector<std::string> args = {executable,       "--headless",
                                             "--assets",       assetsRoot,
                                             "--data-dir",     (dir / "data").string(),
                                             "--seed",         std::to_string(options.seed),
                                             "--level",        level.path,
                                             "--check-report", (dir / "report.json").string()};
            // The scripted run finds its own end, 2 s after the last action. The run left alone
            // has no script, so it is told the same length in seconds.
            if (job.alone) {
                args.push_back("--seconds");
                args.push_back(Fixed(level.seconds, 3));
            } else {
                args.push_back("--script");
                args.push_back(level.solution);
            }
            const pid_t pid = Spawn(args, dir / "log.txt", error);
            if (pid < 0) {
                std::fprintf(stderr, "upfloat: --check-levels: %s\n", error.c_str());
                spawnFailed = true;
                break;
            }
            running[pid] = {job, dir};
            // Counts only children that did start, so nextJob minus those still running is the
            // number of finished runs, as the stop message uses it.
            ++nextJob;
        }
        if (gStopSignal || running.empty()) break;
        // Polled, so a stop is seen at once rather than when the next child ends.
        int status = 0;
        const pid_t done = ::waitpid(-1, &status, WNOHANG);
        // With WNOHANG, 0 means that children exist but none has ended; the short sleep keeps the
        // polling from using up a core.
        if (done == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        if (done < 0) {
            if (errno == EINTR) continue;
            break;
        }
        const auto it = running.find(done);
        if (it == running.end()) continue;
        // Copied, not bound by reference: erase destroys the map's entry, while job and dir are
        // needed after it.
        const auto [job, dir] = it->second;
        running.erase(it);
        (job.alone ? levels[job.level].alone : levels[job.level].replay) = ReadRun(dir, status);
        --runsLeft[job.level];
        printReady();
    }
    if (const int signal = gStopSignal) {
        // All are asked to end before the first is waited for, so they shut down side by side. The
        // waiting comes before remove_all, as a live child could still write into the folder.
        for (const auto& child : running) ::kill(child.first, SIGTERM);
        for (const auto& child : running) ::waitpid(child.first, nullptr, 0);
        std::error_code ec;
        fs::remove_all(scratch, ec);
        std::fprintf(stderr,
                     "upfloat: --check-levels: stopped by signal %d after %zu of %zu runs\n",
                     signal, nextJob - running.size(), jobs.size());
        // Dies of the signal, as the shell that asked for the stop expects.
        std::signal(signal, SIG_DFL);
        // Normally ends the process here. The return is only reached if the signal does not, with
        // the shell's usual code: 130 for SIGINT, which is 2.
        std::raise(signal);
        return 128 + signal;
    }
    std::error_code ec;
    // The children's logs go with the folder; what is needed of them is already in each result's
    // failure text. The error code overload keeps a failed removal from throwing.
    fs::remove_all(scratch, ec);
    // The check is incomplete without all its runs, so no verdict is printed, only the start error
    // from above.
    if (spawnFailed) return 1;
    printReady();

    std::vector<std::string> failing;
    for (const Level& level : levels)
        if (!Faults(level).empty()) failing.push_back(level.path);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("%zu level%s checked in %s s (%u at once)\n", levels.size(),
                levels.size() == 1 ? "" : "s", Fixed(seconds, 1).c_str(), parallel);
    if (failing.empty()) {
        std::printf("Every level passes\n");
        return 0;
    }
    std::string names;
    for (size_t i = 0; i < failing.size(); ++i) names += (i ? ", " : "") + failing[i];
    std::printf("%zu of %zu levels fail: %s\n", failing.size(), levels.size(), names.c_str());
    // Flushed first so that the table comes before the summary when both streams go to the same
    // place. The summary is repeated on standard error so it is seen when standard output is
    // redirected.
    std::fflush(stdout);
    std::fprintf(stderr, "upfloat: --check-levels: %zu of %zu levels fail: %s\n", failing.size(),
                 levels.size(), names.c_str());
    return 1;
}
