#include "services/overlay/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/admediation/LocalAdMediation.h"

namespace Services {

using namespace Engine;

namespace {

// A legal page is a few paragraphs; anything longer is not what the file should hold.
constexpr size_t MaxPageBytes = 8000;

// Placement of a rectangle in its parent. Where the two anchors differ on an axis, size is added
// to the stretched span, so a negative size is an inset; where they agree, it is the plain size.
struct RectDesc {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position{0, 0};
    Vector2 size{100, 100};
};

// Fills the parent: the anchors sit on its corners and the size adds nothing.
RectDesc Stretch() {
    return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
}
RectDesc At(Vector2 anchor, Vector2 position, Vector2 size) {
    return {anchor, anchor, {0.5f, 0.5f}, position, size};
}

GameObject* MakeRect(const std::string& name, GameObject* parent, const RectDesc& d) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = d.anchorMin;
    rt->anchorMax = d.anchorMax;
    rt->pivot = d.pivot;
    rt->sizeDelta = d.size;
    rt->SetAnchoredPosition(d.position);
    return go;
}

Image* MakeImage(const std::string& name, GameObject* parent, const RectDesc& d, Color color,
                 ImageShape shape = ImageShape::Rectangle, float radius = 24) {
    GameObject* go = MakeRect(name, parent, d);
    auto* image = go->AddComponent<Image>();
    image->color = color;
    image->shape = shape;
    image->cornerRadius = radius;
    return image;
}

Text* MakeText(const std::string& name, GameObject* parent, const RectDesc& d,
               const std::string& text, float size, Color color,
               TextAnchor alignment = TextAnchor::MiddleCenter, bool bold = false) {
    GameObject* go = MakeRect(name, parent, d);
    auto* label = go->AddComponent<Text>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->alignment = alignment;
    label->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    label->raycastTarget = false;  // labels never take a tap from the button under them
    return label;
}

// The corner radius is half the height, which gives a pill. The caption is half the height too but
// at most 44: a button 110 high would get 55 and is held to 44. Pass `label` when the caption must
// change later.
Button* MakeButton(const std::string& name, GameObject* parent, const RectDesc& d,
                   const std::string& text, Color face, Color textColor, Text** label = nullptr) {
    Image* image = MakeImage(name, parent, d, face, ImageShape::RoundedRectangle, d.size.y * 0.5f);
    auto* button = image->gameObject()->AddComponent<Button>();
    Text* t = MakeText("Label", image->gameObject(), Stretch(), text,
                       std::min(44.0f, d.size.y * 0.5f), textColor, TextAnchor::MiddleCenter, true);
    if (label) *label = t;
    return button;
}

// Accepts null and skips a state that is already set, so the sync methods can call it each frame.
void SetActive(GameObject* go, bool active) {
    if (go && go->activeSelf() != active) go->SetActive(active);
}

// Returns an empty string for a file that cannot be opened. It asks for one byte over the limit,
// so 8001 bytes read means "too long" while a page of exactly 8000 stays whole.
std::string ReadPage(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "";
    std::string text(MaxPageBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > MaxPageBytes) {
        text.resize(MaxPageBytes);
        // Never cut a UTF-8 character in half.
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
            text.pop_back();
        // What is left at the end is now ASCII or the lead byte of the character whose tail was
        // just removed; a lead byte has its high bit set and must go as well.
        if (!text.empty() && (static_cast<unsigned char>(text.back()) & 0x80)) text.pop_back();
        text += "…";
    }
    return text;
}

const Color White{1, 1, 1, 1};
const Color Ink{0.12f, 0.13f, 0.16f, 1};

}  // namespace

// The null check covers the moment between AddComponent and the assignment in Build().
void AdOverlayView::LateUpdate() {
    if (overlay) overlay->Sync();
}

// Creates no UI; the first Sync() does, so a panel may be requested before any widget exists.
AdOverlay::AdOverlay(LocalChannel& channel, LocalAdMediation& mediation)
    : channel_(channel), mediation_(mediation) {
    channel_.SetPresenter(this);
}

// The root goes at once, not at the end of the frame, because its AdOverlayView holds a plain
// pointer to this object and would call Sync() through it.
AdOverlay::~AdOverlay() {
    channel_.SetPresenter(nullptr);
    if (GameObject* r = root_.Get()) Object::DestroyImmediate(r);
}

// root_ is not cleared here: the rebuild relies on the ref reading null once its object is
// destroyed. A panel that was open is forgotten, while one opened between this call and the next
// Sync() is kept and shown by Build().
void AdOverlay::OnWorldReset() {
    // The world destroyed the UI; it is built again at the next frame.
    natives_.clear();
    panelKind_ = PanelKind::None;
    panelTitle_.clear();
}

// Creates the widgets back to front: natives, banner, full-screen advertisement, panel. Keep that
// order, as later siblings cover earlier ones.
void AdOverlay::Build() {
    GameObject* root = GameObject::Create("ServicesOverlay");
    root_ = root;
    // Scene loads must not take the overlay away; a world reset still does.
    Object::DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = SortingOrder;
    root->AddComponent<AdOverlayView>()->overlay = this;

    // Natives and the banner sit under the full-screen advertisement and the panels.
    nativesRoot_ = MakeRect("Natives", root, Stretch());
    natives_.clear();

    // Anchored to the whole bottom edge with its pivot there, so it spans the canvas width and
    // rises 150 units.
    Image* banner = MakeImage("Banner", root, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 150}},
                              Color{0.16f, 0.42f, 0.86f, 1});
    banner_ = banner->gameObject();
    bannerLabel_ = MakeText("Label", banner_, Stretch(), "横幅广告", 40, White);

    Image* full = MakeImage("FullScreen", root, Stretch(), Color{0.05f, 0.06f, 0.09f, 0.97f});
    fullScreen_ = full->gameObject();
    fullTitle_ = MakeText("Kind", fullScreen_, At({0.5f, 1}, {0, -230}, {900, 80}), "", 54, White,
                          TextAnchor::MiddleCenter, true);
    Image* creative = MakeImage("Creative", fullScreen_, At({0.5f, 0.5f}, {0, 60}, {860, 860}),
                                Color{0.98f, 0.62f, 0.22f, 1}, ImageShape::RoundedRectangle, 48);
    MakeText("Pitch", creative->gameObject(), Stretch(),
             "Upfloat\n\n本地替身广告\n(桌面版不播放真实广告)", 60, White, TextAnchor::MiddleCenter,
             true);
    Image* track = MakeImage("Progress", fullScreen_, At({0.5f, 0.5f}, {0, -460}, {860, 20}),
                             Color{1, 1, 1, 0.18f}, ImageShape::RoundedRectangle, 10);
    // Starts with no width at the track's left edge. The pivot is on that edge too, so
    // SyncFullScreen() makes it grow to the right by setting the width alone.
    Image* fill =
        MakeImage("Fill", track->gameObject(), {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0}},
                  Color{0.98f, 0.62f, 0.22f, 1}, ImageShape::RoundedRectangle, 10);
    progress_ = fill->gameObject()->GetComponent<RectTransform>();
    fullHint_ = MakeText("Hint", fullScreen_, At({0.5f, 0.5f}, {0, -560}, {900, 120}), "", 38,
                         Color{1, 1, 1, 0.8f});
    Image* pill = MakeImage("Countdown", fullScreen_, At({1, 1}, {-150, -90}, {200, 90}),
                            Color{0, 0, 0, 0.55f}, ImageShape::RoundedRectangle, 45);
    countdown_ = MakeText("Seconds", pill->gameObject(), Stretch(), "", 42, White,
                          TextAnchor::MiddleCenter, true);
    Button* close = MakeButton("Close", fullScreen_, At({0, 1}, {150, -90}, {220, 90}), "× 关闭",
                               Color{1, 1, 1, 0.9f}, Ink);
    close->onClick.AddListener([this] { OnCloseFullScreen(); });

    Image* backdrop = MakeImage("Panel", root, Stretch(), Color{0, 0, 0, 0.6f});
    panel_ = backdrop->gameObject();
    Image* box = MakeImage("Box", panel_, At({0.5f, 0.5f}, {0, 0}, {940, 1400}), White,
                           ImageShape::RoundedRectangle, 40);
    panelTitleText_ = MakeText("Title", box->gameObject(), At({0.5f, 1}, {0, -90}, {860, 90}), "",
                               52, Ink, TextAnchor::MiddleCenter, true);
    // In the 940 x 1400 box this leaves 840 x 980, raised by 20: 190 free above for the title and
    // 230 below for the confirm button, whose top is at 165. Cancel reaches up to 305, into the
    // text area, but it shows just for the exit dialog with its single line.
    panelBody_ =
        MakeText("Body", box->gameObject(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 20}, {-100, -420}},
                 "", 32, Ink, TextAnchor::UpperLeft);
    // A long legal page is cut at the rectangle instead of running over the button.
    panelBody_->verticalOverflow = VerticalWrapMode::Truncate;
    Text* confirmLabel = nullptr;
    Button* confirm = MakeButton("Confirm", box->gameObject(), At({0.5f, 0}, {0, 110}, {420, 110}),
                                 "", Color{0.16f, 0.42f, 0.86f, 1}, White, &confirmLabel);
    panelConfirmLabel_ = confirmLabel;
    confirm->onClick.AddListener([this] { OnPanelConfirm(); });
    Button* cancel = MakeButton("Cancel", box->gameObject(), At({0.5f, 0}, {0, 250}, {420, 110}),
                                "取消", Color{0.9f, 0.9f, 0.92f, 1}, Ink);
    panelCancel_ = cancel->gameObject();
    cancel->onClick.AddListener([this] { ClosePanel(); });

    SetActive(fullScreen_, false);
    SetActive(banner_, false);
    SetActive(panel_, false);
    // A panel opened before the UI existed (or before a reset rebuilt it) shows now.
    if (panelKind_ != PanelKind::None)
        OpenPanel(panelKind_, panelTitle_, panelBodyText_, panelConfirmText_);
}

// Build() has to come first, since the three steps use its widgets without checking them.
void AdOverlay::Sync() {
    if (!root_) Build();
    SyncFullScreen();
    SyncBanner();
    SyncNatives();
}

void AdOverlay::SyncFullScreen() {
    const std::optional<FullScreenAd>& fromChannel = channel_.fullScreen();
    const std::optional<FullScreenAd>& fromMediation = mediation_.fullScreen();
    const FullScreenAd* ad =
        fromChannel ? &*fromChannel : (fromMediation ? &*fromMediation : nullptr);
    // Remembers the owner of what is on screen, so the close button ends that advertisement and
    // not the other one.
    fullFromChannel_ = fromChannel.has_value();
    SetActive(fullScreen_, ad != nullptr);
    if (!ad) return;
    const int64_t now = NowTicks();
    const double left = ad->SecondsLeft(now);
    // The lower bound keeps an advertisement of zero length from dividing by zero. With 10.2 of 15
    // seconds left, the countdown reads 11 and the bar is 0.32 of 860, about 275 units wide.
    const double total = std::max(1e-9, TicksToSeconds(ad->endTicks - ad->startTicks));
    fullTitle_->SetText(std::string(ad->rewarded ? "激励视频" : "插屏广告") + " · " +
                        ad->placement);
    countdown_->SetText(std::to_string(static_cast<int>(std::ceil(left))) + " 秒");
    fullHint_->SetText(ad->rewarded ? "看完视频即可获得奖励，提前关闭没有奖励"
                                    : "广告结束后自动关闭");
    const float fraction = static_cast<float>(std::clamp(1.0 - left / total, 0.0, 1.0));
    progress_->sizeDelta = {860 * fraction, 0};
}

// All banners share one strip: placements "a" and "b" give one label ending in " · a · b".
void AdOverlay::SyncBanner() {
    // The mediation SDK's banner has no placement name; the channel's banners have theirs.
    bool shown = mediation_.IsBannerShown();
    std::string label = "横幅广告";
    for (const ShownAd& a : channel_.Shown())
        if (a.banner) {
            shown = true;
            label += " · " + a.placement;
        }
    SetActive(banner_, shown);
    if (shown) bannerLabel_->SetText(label);
}

// Widget i shows native i. The pool grows to the largest number seen and spare widgets are hidden,
// not destroyed: after three natives, a single one leaves two inactive.
void AdOverlay::SyncNatives() {
    std::vector<ShownAd> shown = channel_.Shown();
    std::erase_if(shown, [](const ShownAd& a) { return a.banner; });
    // Screen pixels per canvas unit, kept above zero for the divisions below. At 0.5, a native 200
    // pixels wide becomes 400 units.
    const float scale = std::max(1e-6f, root_->GetComponent<Canvas>()->scaleFactor());
    while (natives_.size() < shown.size()) {
        // Anchors and pivot are all bottom-left, so the anchored position is the rectangle's own
        // corner.
        Image* image = MakeImage("Native", nativesRoot_, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
                                 Color{0.2f, 0.66f, 0.45f, 1}, ImageShape::RoundedRectangle, 16);
        Text* label = MakeText("Label", image->gameObject(), Stretch(), "", 34, White);
        natives_.push_back({image->gameObject(), label});
    }
    for (size_t i = 0; i < natives_.size(); ++i) {
        GameObject* go = natives_[i].object.Get();
        if (!go) continue;
        const bool used = i < shown.size();
        SetActive(go, used);
        if (!used) continue;
        // The game gives screen pixels (origin bottom-left); the canvas lays out in its units.
        const ScreenRect& r = shown[i].rect;
        auto* rt = go->GetComponent<RectTransform>();
        rt->SetAnchoredPosition({r.x / scale, r.y / scale});
        rt->sizeDelta = {r.width / scale, r.height / scale};
        natives_[i].label->SetText("原生广告 · " + shown[i].placement);
    }
}

// Stores the request before looking at the UI, so Build() can replay it. There is one panel: a
// second request replaces the first. Build() passes the members themselves, which makes these
// assignments harmless self-assignments.
void AdOverlay::OpenPanel(PanelKind kind, const std::string& title, const std::string& body,
                          const std::string& confirm) {
    panelKind_ = kind;
    panelTitle_ = title;
    panelBodyText_ = body;
    panelConfirmText_ = confirm;
    if (!root_) return;  // shown when the UI is built
    panelTitleText_->SetText(title);
    panelBody_->SetText(body);
    panelConfirmLabel_->SetText(confirm);
    SetActive(panelCancel_, kind == PanelKind::Exit);
    SetActive(panel_, true);
}

// The title is cleared because panelTitle() reports an empty string while no panel is open. The
// other texts may stay; the next OpenPanel() overwrites them.
void AdOverlay::ClosePanel() {
    panelKind_ = PanelKind::None;
    panelTitle_.clear();
    SetActive(panel_, false);
}

// The kind is copied first because ClosePanel() resets it to None.
void AdOverlay::OnPanelConfirm() {
    const PanelKind kind = panelKind_;
    ClosePanel();
    if (kind == PanelKind::Exit) channel_.Tool().QuitApplication();
}

// Syncs again right away, so the closed advertisement does not linger until the next frame's sync.
void AdOverlay::OnCloseFullScreen() {
    if (fullFromChannel_)
        channel_.PlayerClosesFullScreen();
    else
        mediation_.PlayerClosesFullScreen();
    SyncFullScreen();
}

// A missing or empty page still opens a panel, with a placeholder text, so the player's tap has a
// visible answer.
void AdOverlay::ShowLegalPage(const std::string& title, const std::string& file) {
    std::string text = ReadPage(file);
    if (text.empty()) {
        Log::Warning("channel: the page '" + title + "' has no text (" + file + ")");
        text = "(此页面暂无内容)";
    }
    OpenPanel(PanelKind::Legal, title, text, "关闭");
}

void AdOverlay::ShowExitDialog() {
    OpenPanel(PanelKind::Exit, "退出游戏", "确定要退出游戏吗？", "退出");
}

void AdOverlay::ShowMoreGames() {
    OpenPanel(PanelKind::MoreGames, "更多游戏",
              "渠道的游戏推荐会出现在这里。\n桌面版没有渠道商店。", "关闭");
}

}  // namespace Services
