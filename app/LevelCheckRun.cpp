/*
 * Collects what one level's run shows and writes it out as a JSON report. CheckContent stores the
 * template's faults, LevelStarted notes the tick and starts LevelWatch, and Won, asked after each
 * frame, notes the win and ends the watch. Write joins these fields with what LevelWatch holds at
 * that moment, so it belongs at the end of the run; without a win it still reports, with won false
 * and seconds -1.
 */
#include "app/LevelCheckRun.h"

#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelContentCheck.h"
#include "game/flow/LevelWatch.h"

namespace {
nlohmann::json Vector(Engine::Vector3 v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}
}  // namespace

void LevelCheckRun::CheckContent() {
    // A regular level is played from the home view, which on the narrowest screen shows least;
    // the camera follows the bonus character down its shaft instead.
    if (level_.rfind("Levels/", 0) != 0) {
        content_ = LevelContentCheck::Faults(level_);
        return;
    }
    const std::optional<HomeView> view = HomeView::OfScene(HomeView::NarrowAspect);
    // The level is checked even without a view; the missing camera rig then becomes one more
    // fault.
    content_ = LevelContentCheck::Faults(level_, view ? &*view : nullptr);
    if (!view) content_.push_back("the game scene has no camera rig to frame the level with");
}

void LevelCheckRun::LevelStarted() {
    started_ = true;
    startTicks_ = static_cast<long>(Engine::Time::unscaledTicks);
    if (GameManager::I) LevelWatch::BeginLevel(*GameManager::I);
}

bool LevelCheckRun::Won() {
    // The win is kept once seen, so later calls neither move the time nor end the watch again.
    if (!started_ || won_) return won_;
    if (!GameManager::I || GameManager::I->currentGamePhase != GamePhase::End) return false;
    won_ = true;
    // Whole ticks are subtracted before dividing, so the time counts from the level's start and
    // not from the program's.
    seconds_ = static_cast<double>(Engine::Time::unscaledTicks - startTicks_) /
               static_cast<double>(Engine::Time::TicksPerSecond);
    LevelWatch::End();
    return true;
}

bool LevelCheckRun::Write(const std::string& path, std::string& error) const {
    nlohmann::json out;
    out["level"] = level_;
    out["content"] = content_;
    out["started"] = started_;
    out["won"] = won_;
    out["seconds"] = seconds_;
    out["bodies"] = LevelWatch::bodyCount();
    out["box"] = LevelWatch::hasBox();
    out["escapes"] = nlohmann::json::array();
    for (const auto& e : LevelWatch::escapes())
        out["escapes"].push_back(
            {{"body", e.body}, {"seconds", e.seconds}, {"position", Vector(e.position)}});
    out["thrown"] = nlohmann::json::array();
    for (const auto& e : LevelWatch::thrown())
        out["thrown"].push_back(
            {{"body", e.body}, {"seconds", e.seconds}, {"position", Vector(e.position)}});
    out["wallPasses"] = nlohmann::json::array();
    for (const auto& p : LevelWatch::wallPasses())
        out["wallPasses"].push_back({{"body", p.body},
                                     {"wall", p.wall},
                                     {"seconds", p.seconds},
                                     {"from", Vector(p.from)},
                                     {"to", Vector(p.to)}});
    std::ofstream file(path, std::ios::trunc);
    file << out.dump() << "\n";
    file.close();
    // Checked after close, since buffered text may only reach the disk, and fail, at that point.
    if (!file) {
        error = "cannot write the level check's report '" + path + "'";
        return false;
    }
    return true;
}
