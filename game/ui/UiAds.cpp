/*
 * Passes the screens' placement requests on to the channel's ads and settles what happens without
 * installed services: plain placements do nothing, readiness is false and a rewarded request pays
 * at once.
 */
#include "game/ui/UiAds.h"

#include "services/common/Services.h"

namespace UiAds {

void CreatAd(const std::string& placement, int level) {
    if (!Services::IsInstalled()) return;
    auto& ads = Services::Channel().Ads();
    // The banner skips the level test that the other placements must pass.
    if (placement == "banner" || ads.IsOpenedAtLevel(placement, level)) ads.Open(placement);
}

bool AdReady(const std::string& placement) {
    return Services::IsInstalled() && Services::Channel().Ads().IsReady(placement);
}

void CreatVideoAD(const std::string& placement, std::function<void()> onRewarded) {
    if (!Services::IsInstalled()) {
        if (onRewarded) onRewarded();
        return;
    }
    Services::Channel().Ads().Open(placement,
                                   [fn = std::move(onRewarded)](int result, const auto&) {
                                       // Only result 0 pays, and an empty callback is allowed.
                                       if (result == 0 && fn) fn();
                                   });
}

}  // namespace UiAds
