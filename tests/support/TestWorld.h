#pragma once
// Test fixture: a fresh headless world at the fixed frame, the trace captured, assets from the
// source tree and a data dir of its own.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Trace.h"

namespace Engine::Testing {

/// The source tree's assets folder.
std::string SourceAssets();
/// The built upfloat executable.
std::string UpfloatBinary();
/// A new empty folder under the system's temp dir, removed at the end of the test program.
std::string MakeTempDir(const std::string& hint);
/// Runs a command, returning its exit code; stdout and stderr are captured into `output`.
int RunCommand(const std::string& command, std::string& output);

class TestWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    /// Runs n headless frames of exactly 1/60 s.
    static void Frames(int n);
    /// Runs headless frames for `seconds` of unscaled time.
    static void Seconds(double seconds);

    std::string dataDir;
};

}  // namespace Engine::Testing
