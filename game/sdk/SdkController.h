#pragma once
// Every advertisement the game opens through the channel SDK, and the channel SDK's pages,
// pass through here. Screens name a placement and, for a rewarded video, hand over what grants the
// reward. "sucai" and "common" builds ask the channel SDK for no advertisement at all: their
// rewarded offers grant at once.
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"

class SdkController {
public:
    static inline std::string m_videoParm = "dj_mfzs";
    /// Ads on; while false every rewarded offer grants at once (the debug console switches it).
    static inline bool isAd = true;
    static inline bool isShowInad = false;
    /// What the debug console's background drop-down shows.
    static inline int nowwindowBgId = -1;
    /// The native "load_msg" advertisement is shown in place of the banner.
    static inline bool isYsAdOpen = false;
    /// The native "mini_video" advertisement is asked for.
    static inline bool isOpenAdWhenRead = false;

    static const std::string& VideoParm() { return m_videoParm; }
    static void SetVideoParm(std::string value) { m_videoParm = std::move(value); }

    /// A rewarded video at `placement`. `onRewarded` runs later, when the channel SDK reports the
    /// reward earned, or at once while ads are off or in a "sucai"/"common" build; a video that
    /// fails or is skipped grants nothing.
    static void creatVideoAD(const std::string& placement, std::function<void()> onRewarded);
    /// The same, with the reward given to `receiver` (`onRewarded(*receiver)`): the reward is
    /// held through a reference that reads null once the receiver is destroyed, so a video that
    /// ends after its screen went away grants nothing.
    template <class T, class Fn>
    static void creatVideoAD(const std::string& placement, T* receiver, Fn onRewarded) {
        static_assert(std::is_base_of_v<Engine::Object, T>,
                      "the receiver must be an engine object");
        creatVideoAD(placement, [ref = Engine::Ref<T>(receiver), fn = std::move(onRewarded)] {
            if (T* r = ref.Get()) std::invoke(fn, *r);
        });
    }
    /// A non-rewarded advertisement: "banner" always, any other placement when the channel SDK
    /// says it opens at `level`; nothing in a "sucai"/"common" build.
    static void creatAd(const std::string& placement, int level);
    /// Whether the channel SDK has an advertisement ready at `placement`.
    static bool adReady(const std::string& placement);
    static void closeAd(const std::string& placement);
    /// Switches between the banner (false) and the native "load_msg" advertisement (true); a
    /// repeated call with the same value does nothing.
    static void creatYsAD(bool isOpen);
    /// Shows (as soon as one is ready) or closes the native "mini_video" advertisement; a
    /// repeated call with the same value does nothing.
    static void OpenYsAdWhenRead(bool isVisible);
    static void openMoreGame();
    static void PrivacyPolicy();
    static void UserAgreementBy();
    /// Asks the channel SDK's Android side for its screen debug dialog.
    static void OnClickOpenDaemonScreenDebugDialog();

    /// Every field back to its default (a new run).
    static void ResetState();

private:
    /// A "sucai" or "common" build: no advertisement is ever asked of the channel SDK.
    static bool AdFreeChannel();
};
