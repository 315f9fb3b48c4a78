/*
 * Declares the command line with CLI11, each option bound to a field of the caller's Options, then
 * parses it and checks the rest by hand. CLI11 covers ranges, existing files and the options that
 * need or exclude each other. Variant texts, an empty device id and the window size are checked
 * after the parse, once the fields are filled. The result is -1 when parsing succeeded and an exit
 * code otherwise: 0 after the help text, 2 for bad arguments.
 */
#include <CLI/CLI.hpp>
#include <cstdio>

#include "app/Options.h"
#include "game/flow/GlobalGameManager.h"
#include "engine/render/Window.h"

// Seconds become whole ticks and frames; past this they would overflow (about 115 days).
const CLI::Range kSecondsRange(0.0, 1.0e7, "SECONDS");

// CLI11 keeps references to the fields of o and writes them during app.parse, so a field whose
// option is absent keeps the value the caller put there.
int ParseCommandLine(int argc, char** argv, Options& o) {
    CLI::App app{"Upfloat: pull a ragdoll puppet into the hole with balloons."};
    app.add_flag("--headless", o.headless, "Run without window or audio device, frames of exactly 1/60 s");
    app.add_option("--seed", o.seed, "Seed of the game's random generator")->check(CLI::NonNegativeNumber);
    app.add_option("--data-dir", o.dataDir, "Folder of saves and statistics (else $UPFLOAT_DATA_DIR, "
                                            "$XDG_DATA_HOME/upfloat or ~/.local/share/upfloat)");
    app.add_option("--assets", o.assets, "Assets folder (else next to the executable or in the source tree)")
        ->check(CLI::ExistingDirectory);
    app.add_option("--scene", o.scene,
                   "First scene, by build index or name (0 boot, 1 game, 2 reload, 3 ui, 4 physics, 5 showcase)")
        ->type_name("N|NAME");
    auto* secs = app.add_option("--seconds", o.seconds, "Quit after this many unscaled seconds")
                     ->check(kSecondsRange);
    auto* frames = app.add_option("--frames", o.frames, "Quit after this many frames")->check(CLI::NonNegativeNumber);
    // CLI11 makes an exclusion work both ways, so a run gets its length in seconds or in frames,
    // and giving both is a parse error.
    secs->excludes(frames);
    app.add_option("--trace", o.tracePath, "Write the trace as JSON lines to FILE, or - for stdout");
    app.add_option("--script", o.scriptPath, "Play a JSON input script")->check(CLI::ExistingFile);
    app.add_option("--services", o.servicesPath, "Settings of the outside SDKs' stand-ins (else assets/settings/services.json)")
        ->check(CLI::ExistingFile);
    app.add_option("--channel", o.channel, "Channel name the channel SDK reports (sucai, common, oppo, vivo, ...)");
    app.add_option("--project-id", o.projectId, "Project id the channel SDK reports");
    app.add_flag("--editor", o.editor, "Run as in the engine's editor (tester features)");
    app.add_flag("--no-ads", o.noAds, "No advertisement at all: nothing is ready, nothing is shown");
    // A vector option would go on taking the words that follow it. With allow_extra_args(false)
    // each --remote takes one value, and take_all keeps the values of all repeats.
    app.add_option("--remote", o.remote, "Remote-configuration integer KEY=INT (repeatable)")
        ->type_name("KEY=INT")
        ->allow_extra_args(false)
        ->take_all();
    app.add_option("--variant", o.variants, "Experiment variant V11|V13|V19|V20=INT set before boot (repeatable); "
                                            "remote configuration overrides V11, V19 and V20 when it is ready")
        ->type_name("VAR=INT")
        ->allow_extra_args(false)
        ->take_all();
    app.add_option("--placement", o.placement,
                   "Balloon controls: tools (the tool buttons, default) or drag-aim (touch a body for an "
                   "up balloon, drag sideways to push the character)")
        ->check(CLI::IsMember({"tools", "drag-aim"}));
    app.add_option("--device-id", o.deviceId, "Device identifier the platform answers (\"-1\": it has none)");
    auto* level = app.add_option("--level", o.level,
                                 "Open this catalogue level (Levels/NAME, NewBonuses/NAME or BonusLevels/NAME) as if "
                                 "reached and start it; --script times count from its start; the saved progress is kept")
                      ->type_name("PATH");
    app.add_flag("--ads", o.ads, "With --level: keep the advertisements (otherwise none are shown)")->needs(level);
    app.add_option("--check-report", o.checkReport,
                   "With --level: a level checker's run; headless, ends at the win and writes what it found "
                   "(content, win, bodies out of the level's box or through walls) as JSON to FILE")
        ->type_name("FILE")
        ->needs(level);
    auto* check = app.add_flag("--check-levels", o.checkLevels,
                               "Check every catalogue level (or the NAMEs given): its content, its solution "
                               "replayed from its start, the level left alone as long; exit 1 naming every "
                               "level that fails");
    // A positional option: bare words land here, and without --check-levels they are an error
    // rather than being ignored.
    app.add_option("names", o.checkNames, "With --check-levels: the levels to check (L1 or Levels/L1)")
        ->type_name("NAME")
        ->needs(check);
    app.add_option("--jobs", o.checkJobs, "With --check-levels: runs at once (default: one per core, at most 8)")
        ->check(CLI::Range(1, 256))
        ->needs(check);
    check->excludes(level);
    // get_option throws for a name not yet declared, so this line must stay below the declaration
    // of --script.
    check->excludes(app.get_option("--script"));
    auto* shot = app.add_option("--screenshot", o.screenshotPath,
                                "Write a PNG of the frame at --at seconds to FILE and quit (works without a display)");
    app.add_option("--at", o.screenshotAt, "Unscaled seconds of the --screenshot frame (default 0: the first frame)")
        ->check(kSecondsRange)
        ->needs(shot);
    shot->excludes(app.get_option("--headless"));
    // The exclusion of --headless looks only at the flag as typed, while the two checking modes
    // set o.headless directly after the parse. They therefore need exclusions of their own to stay
    // apart from --screenshot.
    check->excludes(shot);
    app.get_option("--check-report")->excludes(shot);
    // Bound by reference like the fields of o, so it must live until app.parse has returned.
    std::string windowSize;
    app.add_option("--window", windowSize, "Window size in screen points, WIDTHxHEIGHT (default 540x960)");
    app.footer(
        "Headless runs without --seconds or --frames last 10 s, or until 2 s after the script's last action\n"
        "(with --level, headless lengths count from the level's start).\n"
        "Bad arguments or scripts exit with code 2.");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // CallForHelp derives from ParseError, so its handler must come first; in the other order
        // --help would be reported as an error with code 2.
        std::printf("%s", app.help().c_str());
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "upfloat: %s\nRun 'upfloat --help' for the options.\n", e.what());
        return 2;
    }
    // The checker and its runs are headless by nature.
    if (o.checkLevels || !o.checkReport.empty()) o.headless = true;
    // Only the form is checked here: the parsed pair is dropped and o.variants keeps the texts.
    // The first bad one ends the start with code 2.
    for (const std::string& v : o.variants) {
        std::pair<std::string, int> parsed;
        std::string error;
        if (!GlobalGameManager::ParseVariant(v, parsed, error)) {
            std::fprintf(stderr, "upfloat: %s\nRun 'upfloat --help' for the options.\n", error.c_str());
            return 2;
        }
    }
    // An absent option and an empty value are different things here: absent passes, empty is
    // refused.
    if (o.deviceId && o.deviceId->empty()) {
        std::fprintf(stderr, "upfloat: --device-id needs a value (\"-1\" for a platform without one)\n");
        return 2;
    }
    if (!windowSize.empty()) {
        std::string error;
        if (!Engine::ParseWindowSize(windowSize, o.windowWidth, o.windowHeight, error)) {
            std::fprintf(stderr, "upfloat: %s\nRun 'upfloat --help' for the options.\n", error.c_str());
            return 2;
        }
    }
    return -1;
}
