#pragma once
// The windowed run: opening the window (or the offscreen one of a screenshot) and the real-time
// frame loop.
#include <functional>

#include "app/Options.h"

/// Opens the window of a run that draws; call before the first scene loads, so that the scene
/// sees the real screen size. Returns an exit code when it cannot, else -1.
int OpenGameWindow(const Options& options);
/// Runs frames of measured real time until the window is closed, `maxFrames` frames ran (< 0:
/// no limit), `quitRequested` says so or the screenshot was written. Returns the exit code.
int RunWindowLoop(const Options& options, long maxFrames, const std::function<bool()>& quitRequested);
void CloseGameWindow();
