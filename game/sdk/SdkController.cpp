/*
 * Stands between the game's screens and the channel SDK for advertisements and SDK pages. The
 * entry points fetch the SDK through Channel() and do nothing when it is null; those that open an
 * advertisement also check for an ad-free build. isYsAdOpen and isOpenAdWhenRead remember which
 * native advertisements were last asked for, so repeated requests are dropped. Native
 * advertisements take their screen rectangle from the live SDKUseUI at the moment they are opened.
 */
#include "game/sdk/SdkController.h"
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "game/sdk/EventContrl.h"
#include "game/sdk/SDKUseUI.h"
#include "services/common/Services.h"

namespace {

// The hook is added while this constant is initialized; the comma operator discards the call's own
// result and leaves true as the value.
const bool resetHooked =
    (Engine::World::AddHook(Engine::Stage::Reset, [] { SdkController::ResetState(); }), true);

/// The channel SDK, or null (with one warning) when none is installed, as in tests of single
/// components: then nothing is opened and nothing is granted.
Services::ChannelSdk* Channel() {
    (void)resetHooked;
    if (Services::IsInstalled()) return &Services::Channel();
    // Shared by all callers for the whole process; ResetState does not rearm it.
    static bool warned = false;
    if (!warned) {
        warned = true;
        Engine::Log::Warning(
            "SdkController: no channel SDK is installed; advertisements are not opened");
    }
    return nullptr;
}

/// Where a native advertisement is laid out: the rectangle of `rect` on the screen, in pixels
/// with the origin at the bottom left. A missing rectangle is reported and gives an empty one.
Services::ScreenRect ScreenRectOf(const Engine::Ref<Engine::RectTransform>& rect,
                                  const char* field) {
    Services::ScreenRect r;
    Engine::RectTransform* rt = rect.Get();
    if (!rt) {
        Engine::Log::Warning(std::string("SdkController: SDKUseUI.") + field +
                             " is missing; the native advertisement gets no room");
        return r;
    }
    Engine::Vector2 c[4];
    rt->GetScreenCorners(c);
    // Starts from the first corner and widens over all four, which gives an upright bounding box
    // even when the rectangle is rotated or mirrored. Corners (100,50), (100,250), (400,250) and
    // (400,50) give x 100, y 50, width 300 and height 200.
    float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
    for (const Engine::Vector2& p : c) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Services::ScreenRect NativeRect(bool loadMsg) {
    SDKUseUI* ui = SDKUseUI::Instance;
    if (!ui) {
        Engine::Log::Warning(
            "SdkController: there is no SDKUseUI; the native advertisement gets no room");
        return {};
    }
    return loadMsg ? ScreenRectOf(ui->LoadMsgIMG, "LoadMsgIMG")
                   : ScreenRectOf(ui->MiniVideoIMG, "MiniVideoIMG");
}

}  // namespace

bool SdkController::AdFreeChannel() {
    return SDKUseUI::IsChannel() || SDKUseUI::IsCommon();
}

void SdkController::creatVideoAD(const std::string& placement, std::function<void()> onRewarded) {
    Services::ChannelSdk* sdk = Channel();
    // This test comes before the one on isAd, so without an SDK no reward is granted even while
    // ads are off.
    if (!sdk) return;
    if (!isAd || AdFreeChannel()) {
        if (onRewarded) onRewarded();
        return;
    }
    // Reported before the video is opened, and only for offers that really go to the SDK; it says
    // nothing about whether the video was watched.
    EventContrl::Event("ad_video_ready", {{"ad_pos", placement}});
    // The reward is moved into the callback because it may run long after this call has returned.
    // Only result 0 grants it; an empty reward is skipped.
    sdk->Ads().Open(placement,
                    [reward = std::move(onRewarded)](int result, const Services::ChannelAdInfo&) {
                        if (result == 0 && reward) reward();
                    });
}

void SdkController::creatAd(const std::string& placement, int level) {
    Services::ChannelSdk* sdk = Channel();
    if (!sdk || AdFreeChannel()) return;
    // The banner short-circuits the test, so its level is never looked at.
    if (placement == "banner" || sdk->Ads().IsOpenedAtLevel(placement, level))
        sdk->Ads().Open(placement);
}

bool SdkController::adReady(const std::string& placement) {
    Services::ChannelSdk* sdk = Channel();
    return sdk && sdk->Ads().IsReady(placement);
}

void SdkController::closeAd(const std::string& placement) {
    if (Services::ChannelSdk* sdk = Channel()) sdk->Ads().Close(placement);
}

void SdkController::creatYsAD(bool isOpen) {
    Services::ChannelSdk* sdk = Channel();
    if (!sdk || AdFreeChannel() || isYsAdOpen == isOpen) return;
    // Changed only after every check has passed, so a request dropped for want of an SDK is not
    // remembered and can be made again.
    isYsAdOpen = isOpen;
    if (isOpen) {
        // The banner gives way before the native advertisement opens. On the way back the banner
        // is asked for first and "load_msg" closed after it.
        closeAd("banner");
        sdk->Ads().OpenNative(NativeRect(true), "load_msg");
    } else {
        creatAd("banner", 0);
        closeAd("load_msg");
    }
}

void SdkController::OpenYsAdWhenRead(bool isVisible) {
    Services::ChannelSdk* sdk = Channel();
    // SDKUseUI::Update passes false each time the back key opens the exit panel; this comparison
    // makes that harmless when nothing was asked for.
    if (!sdk || isOpenAdWhenRead == isVisible || AdFreeChannel()) return;
    isOpenAdWhenRead = isVisible;
    if (isVisible)
        sdk->Ads().OpenNativeWhenReady(NativeRect(false), "mini_video");
    else
        closeAd("mini_video");
}

void SdkController::openMoreGame() {
    if (Services::ChannelSdk* sdk = Channel()) sdk->Pay().OpenMoreGames();
}

void SdkController::PrivacyPolicy() {
    if (Services::ChannelSdk* sdk = Channel()) sdk->Core().OpenPrivacyPolicy();
}

void SdkController::UserAgreementBy() {
    if (Services::ChannelSdk* sdk = Channel()) sdk->Core().OpenUserAgreement();
}

void SdkController::OnClickOpenDaemonScreenDebugDialog() {
    if (Services::ChannelSdk* sdk = Channel())
        sdk->Bridge().CallActivityFunction("screenDebugDialog");
}

// Only the fields change here; no advertisement is closed on the SDK's side.
void SdkController::ResetState() {
    m_videoParm = "dj_mfzs";
    isAd = true;
    isShowInad = false;
    nowwindowBgId = -1;
    isYsAdOpen = false;
    isOpenAdWhenRead = false;
}
