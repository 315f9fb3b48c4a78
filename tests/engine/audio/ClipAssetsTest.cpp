#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "tests/support/TestWorld.h"

namespace Engine::Testing {
namespace {

// The committed clips, checked the way a sound designer would listen to them: short, silent at
// both ends (no click), none clipping, none much louder or quieter than the rest, none shrill,
// and the music loop without a seam.

double Db(double v) {
    return 20 * std::log10(std::max(v, 1e-9));
}

struct Measure {
    double peak = 0, loudest = 0, brightness = 0;
};

Measure Measured(const AudioClip& c) {
    const std::vector<int16_t>& s = c.samples();
    Measure m;
    const size_t w = std::min<size_t>(s.size(), static_cast<size_t>(c.frequency() / 20));  // 50 ms
    double window = 0, energy = 0, diff = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double x = s[i] / 32768.0;
        m.peak = std::max(m.peak, std::fabs(x));
        energy += x * x;
        window += x * x;
        if (i >= w) window -= (s[i - w] / 32768.0) * (s[i - w] / 32768.0);
        if (i + 1 >= w) m.loudest = std::max(m.loudest, std::sqrt(window / static_cast<double>(w)));
        if (i > 0) diff += std::pow((s[i] - s[i - 1]) / 32768.0, 2);
    }
    // How much of the energy sits in the highs: the first difference of a sine of frequency f
    // is 2 sin(pi f / rate) times its size, so this reads back a typical frequency in Hz.
    const double ratio = std::sqrt(diff / std::max(energy, 1e-12));
    m.brightness = std::asin(std::min(1.0, ratio / 2)) * c.frequency() / 3.14159265358979;
    return m;
}

TEST(ClipAssetsTest, EveryClipIsShortCleanLevelledAndTheMusicLoopsWithoutASeam) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(SourceAssets()) / "audio";
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".wav") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 10u);
    bool sawMusic = false;
    for (const fs::path& f : files) {
        SCOPED_TRACE(f.filename().string());
        std::string error;
        AudioClip* clip = AudioClip::LoadFile(f.string(), error);
        ASSERT_NE(clip, nullptr) << error;
        const Measure m = Measured(*clip);
        const std::vector<int16_t>& s = clip->samples();
        EXPECT_LT(m.peak, 0.95);  // headroom, nothing clipped
        EXPECT_LT(m.brightness, 3000.0);
        if (clip->name() == "music") {
            sawMusic = true;
            EXPECT_GE(clip->length(), 8.0f);
            EXPECT_LT(Db(m.loudest), -15.0);  // under the effects
            // Wrapping round is no bigger a step than the track takes anywhere inside.
            int maxStep = 0;
            for (size_t i = 1; i < s.size(); ++i)
                maxStep = std::max(maxStep, std::abs(s[i] - s[i - 1]));
            EXPECT_LE(std::abs(s.back() - s.front()), maxStep / 8);
            continue;
        }
        EXPECT_LE(clip->length(), 2.5f);
        EXPECT_EQ(s.front(), 0);
        EXPECT_EQ(s.back(), 0);
        EXPECT_GT(Db(m.loudest), -18.0);
        EXPECT_LT(Db(m.loudest), -11.0);
    }
    EXPECT_TRUE(sawMusic);
}

}  // namespace
}  // namespace Engine::Testing
