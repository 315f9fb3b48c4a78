#pragma once
// What the screens ask of the advertisement placements: one narrow door, so the screens do not
// care whether the channel SDK is reached directly or through the placement facade.
#include <functional>
#include <string>

namespace UiAds {

/// A non-rewarded placement (banner, restart, ...) for a level counter.
void CreatAd(const std::string& placement, int level);
/// Whether a rewarded video is ready at the placement now.
bool AdReady(const std::string& placement);
/// A rewarded video; `onRewarded` runs when it was watched to the end (at once without SDKs).
void CreatVideoAD(const std::string& placement, std::function<void()> onRewarded);

}  // namespace UiAds
