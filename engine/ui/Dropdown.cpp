/*
 * Runs a drop-down whose open list is built from scratch by Show and destroyed by Hide. Show
 * measures the drop-down in root canvas units, then creates a full-canvas blocker, a panel and a
 * fixed set of rows. ShowRowsFrom fills those rows with a window of the options, and scrolling
 * only moves that window. DropdownList turns a press into a scroll or a choice, while
 * DropdownBlocker closes the list, and both reach the drop-down through a ref that may have become
 * null.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Engine {

/// Closes its drop-down's list on a click outside it.
class DropdownBlocker : public Component, public IPointerClickHandler {
public:
    Ref<Dropdown> owner;
    void OnPointerClick(const PointerEventData&) override {
        if (Dropdown* d = owner.Get()) d->Hide();
    }
};

/// The open list: a release over a row chooses it, a drag scrolls by whole rows.
class DropdownList : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    Ref<Dropdown> owner;

    void OnPointerDown(const PointerEventData& e) override {
        Dropdown* d = owner.Get();
        if (!d) return;
        pressed_ = true;
        dragged_ = false;
        press_ = e.position;
        // Update scrolls relative to this row, so running it again each frame does not add the
        // same drag twice.
        pressFirst_ = d->firstRow_;
    }
    void OnPointerUp(const PointerEventData& e) override {
        pressed_ = false;
        Dropdown* d = owner.Get();
        if (!d || dragged_ || !e.hit) return;
        for (size_t k = 0; k < d->rows_.size(); ++k) {
            GameObject* row = d->rows_[k].Get();
            if (row && (e.hit == row || e.hit->transform()->IsChildOf(row->transform()))) {
                // ChooseRow calls Hide, which clears the rows being looped over, so the loop must
                // end here.
                d->ChooseRow(static_cast<int>(k));
                return;
            }
        }
    }
    void Update() override {
        Dropdown* d = owner.Get();
        if (!pressed_ || !d || d->rowHeight_ <= 0) return;
        UiNode node;
        if (!Ui::ComputeNode(gameObject(), node) || node.canvasScale <= 0) return;
        // The pointer is in screen pixels and rowHeight_ in canvas units, hence the division.
        const float dy = (Input::mousePosition().y - press_.y) / node.canvasScale;
        // Past half a row the press stays a drag even if the pointer comes back, so its release
        // chooses nothing. Scrolling starts at a full row: with 80-unit rows, a move of 50 is a
        // drag that scrolls 0 rows, and a move of 170 scrolls 2.
        if (std::fabs(dy) > d->rowHeight_ * 0.5f) dragged_ = true;
        // Dragging up brings the later options into view.
        d->ShowRowsFrom(pressFirst_ + static_cast<int>(std::trunc(dy / d->rowHeight_)));
    }

private:
    bool pressed_ = false;
    bool dragged_ = false;
    Vector2 press_;
    int pressFirst_ = 0;
};

UPFLOAT_REGISTER(DropdownBlocker, "DropdownBlocker") {}
UPFLOAT_REGISTER(DropdownList, "DropdownList") {}

UPFLOAT_REGISTER(Dropdown, "Dropdown") {
    t.Base<Selectable>();
    t.Field("captionText", &Dropdown::captionText);
    t.Field("options", &Dropdown::options);
    t.Field("value", &Dropdown::value);
    t.Field("visibleRows", &Dropdown::visibleRows);
    t.Field("listColor", &Dropdown::listColor);
    t.Field("itemColor", &Dropdown::itemColor);
    t.Field("selectedItemColor", &Dropdown::selectedItemColor);
    t.Field("onValueChanged", &Dropdown::onValueChanged);
    t.Handler("SetValue", &Dropdown::SetValue);
    t.Handler("Show", &Dropdown::Show);
    t.Handler("Hide", &Dropdown::Hide);
}

namespace {

// The walk does not stop at the first canvas, so the outermost one wins. Null when there is no
// canvas at or above the object.
Canvas* RootCanvasOf(GameObject* obj) {
    Canvas* top = nullptr;
    for (Transform* t = obj->transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) top = c;
    return top;
}

GameObject* MakeChild(const std::string& name, Transform* parent) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent, false);
    return go;
}

std::string RowName(int index, const std::string& text) {
    return "Item " + std::to_string(index) + ": " + text;
}

}  // namespace

// With 3 options, 7 becomes 2 and -4 becomes 0. The empty case is split off because std::clamp
// needs its upper bound not to be below the lower one.
int Dropdown::Clamp(int index) const {
    if (options.empty()) return -1;
    return std::clamp(index, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValue(int index) {
    const int v = Clamp(index);
    // The clamped index is compared, so asking for 9 when the last of 4 options is already chosen
    // raises nothing.
    if (v == value) return;
    value = v;
    RefreshShownValue();
    onValueChanged.Invoke(v);
}

void Dropdown::SetValueWithoutNotify(int index) {
    value = Clamp(index);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    // Show fixes the row count and panel height, so an open list is closed rather than resized.
    Hide();
    options.insert(options.end(), texts.begin(), texts.end());
    // A value of -1 means nothing was chosen, so the first option becomes the choice; otherwise
    // the index is kept.
    SetValueWithoutNotify(value < 0 ? 0 : value);
}

void Dropdown::ClearOptions() {
    Hide();
    options.clear();
    SetValueWithoutNotify(-1);
}

void Dropdown::RefreshShownValue() {
    // options and value are public and can disagree, so the index is checked here and the caption
    // goes blank when it is out of range.
    if (Text* caption = captionText.Get())
        caption->SetText(value >= 0 && value < static_cast<int>(options.size()) ? options[value]
                                                                                : "");
}

bool Dropdown::IsExpanded() const {
    const GameObject* list = list_.Get();
    return list && !list->IsDestroyed();
}

void Dropdown::Show() {
    if (IsExpanded() || !IsInteractable()) return;
    Canvas* canvas = RootCanvasOf(gameObject());
    UiNode me;
    if (!canvas || !Ui::ComputeNode(gameObject(), me) || me.toScreen.IsDegenerate()) return;
    const UiNode root = canvas->RootNode();
    const Affine2 toCanvas = root.toScreen.Inverse();
    // The corners go from the drop-down's own space to the screen and back into root canvas units,
    // so the list matches its size and place even under scaled parents.
    const Vector2 lowerLeft = toCanvas.Apply(me.toScreen.Apply({me.rect.xMin(), me.rect.yMin()}));
    const Vector2 upperRight = toCanvas.Apply(me.toScreen.Apply({me.rect.xMax(), me.rect.yMax()}));
    const float width = upperRight.x - lowerLeft.x;
    rowHeight_ = upperRight.y - lowerLeft.y;
    const int n = static_cast<int>(options.size());
    // With visibleRows at 6, 10 options give 6 rows, 3 give 3 and none gives 0. A visibleRows
    // below 1 counts as 1.
    const int shown = std::clamp(n, 0, std::max(1, visibleRows));
    // An empty list still shows as a thin empty panel, so the click visibly did something.
    const float height = shown > 0 ? rowHeight_ * static_cast<float>(shown) : rowHeight_ * 0.5f;

    // The blocker is created before the list because later siblings are on top: the other way
    // round it would take the clicks meant for the rows.
    GameObject* blocker = MakeChild(gameObject()->name + " Blocker", canvas->transform());
    auto* brt = blocker->AddComponent<RectTransform>();
    brt->anchorMin = {0, 0};
    brt->anchorMax = {1, 1};
    brt->sizeDelta = {0, 0};
    // Invisible, yet it still catches the pointer, because hit tests ignore alpha.
    blocker->AddComponent<Image>()->color = {0, 0, 0, 0};
    blocker->AddComponent<DropdownBlocker>()->owner = this;
    blocker_ = blocker;

    GameObject* list = MakeChild(gameObject()->name + " List", canvas->transform());
    auto* lrt = list->AddComponent<RectTransform>();
    // root.rect has its origin at the canvas centre, so with centre anchors the coordinates found
    // above serve as positions, and the pivot makes them the list's top-left corner.
    lrt->SetAnchorsAndSize({0.5f, 0.5f}, {width, height});
    lrt->pivot = {0, 1};
    // Under the drop-down, or above it when the screen's bottom edge would cut the list.
    const float top =
        lowerLeft.y - height >= root.rect.yMin() ? lowerLeft.y : upperRight.y + height;
    // With the canvas bottom at -960 and six 80-unit rows, a drop-down whose lower edge is at -400
    // opens downward, ending at -880. One at -500 would reach -980, so the top goes to -420 + 480
    // = 60 and the list stands on its upper edge.
    lrt->SetAnchoredPosition({lowerLeft.x, top});
    auto* face = list->AddComponent<Image>();
    face->color = listColor;
    face->shape = ImageShape::RoundedRectangle;
    face->cornerRadius = 12;
    face->shadowColor = {0, 0, 0, 0.25f};
    list->AddComponent<DropdownList>()->owner = this;
    list_ = list;

    const Text* caption = captionText.Get();
    rows_.clear();
    for (int k = 0; k < shown; ++k) {
        GameObject* row = MakeChild("Item", list->transform());
        auto* rrt = row->AddComponent<RectTransform>();
        rrt->anchorMin = rrt->anchorMax = {0, 1};
        rrt->pivot = {0, 1};
        rrt->sizeDelta = {width, rowHeight_};
        // Y points up, so row 2 of 80-unit rows sits at -160.
        rrt->SetAnchoredPosition({0, -rowHeight_ * static_cast<float>(k)});
        row->AddComponent<Image>()->color = itemColor;
        GameObject* labelObj = MakeChild("Item Label", row->transform());
        auto* trt = labelObj->AddComponent<RectTransform>();
        trt->anchorMin = {0, 0};
        trt->anchorMax = {1, 1};
        trt->sizeDelta = {-48, 0};
        auto* label = labelObj->AddComponent<Text>();
        label->raycastTarget = false;
        label->alignment = TextAnchor::MiddleLeft;
        label->supportRichText = false;
        if (caption) {
            label->fontSize = caption->fontSize;
            label->fontStyle = caption->fontStyle;
            label->color = caption->color;
        }
        rows_.push_back(row);
    }
    // Puts the chosen option near the middle: value 5 with 6 rows starts at option 2. Near either
    // end the start is clamped.
    ShowRowsFrom(value - shown / 2);
}

void Dropdown::ShowRowsFrom(int first) {
    const int n = static_cast<int>(options.size());
    const int shown = static_cast<int>(rows_.size());
    // With 10 options and 6 rows the start stays within 0..4. The inner max keeps the range valid
    // when fewer options than rows are left.
    firstRow_ = std::clamp(first, 0, std::max(0, n - shown));
    for (int k = 0; k < shown; ++k) {
        GameObject* row = rows_[k].Get();
        if (!row) continue;
        const int index = firstRow_ + k;
        // Options taken away from under an open list leave their rows empty and unchoosable.
        row->SetActive(index < n);
        if (index >= n) continue;
        row->name = RowName(index, options[index]);
        if (auto* face = row->GetComponent<Image>())
            face->color = index == value ? selectedItemColor : itemColor;
        // Child 0 is the label that Show created.
        if (row->transform()->childCount() > 0)
            if (auto* label = row->transform()->GetChild(0)->gameObject()->GetComponent<Text>())
                label->SetText(options[index]);
    }
}

void Dropdown::ChooseRow(int slot) {
    const int index = firstRow_ + slot;
    if (index >= static_cast<int>(options.size())) return;
    // Closing first lets an onValueChanged listener open the list again without it being closed
    // straight after.
    Hide();
    SetValue(index);
}

// Does nothing to a list that is already closed, so callers need not check IsExpanded first.
void Dropdown::Hide() {
    for (Ref<GameObject>* part : {&list_, &blocker_}) {
        if (GameObject* go = part->Get()) {
            // Raycasts skip inactive objects, so the parts stop catching the pointer at once,
            // whenever the destruction takes effect.
            go->SetActive(false);
            Object::Destroy(go);
        }
        *part = nullptr;
    }
    rows_.clear();
}

void Dropdown::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    if (IsExpanded())
        Hide();
    else
        Show();
}

void Dropdown::Awake() {
    Selectable::Awake();
    // value may have been set through its registered field, so it is brought into range here,
    // without notifying.
    value = Clamp(value);
    RefreshShownValue();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    // The list is a child of the root canvas, not of this object, so it would otherwise stay open
    // after the drop-down is disabled. OnDestroy calls Hide for the same reason.
    Hide();
}

void Dropdown::OnDestroy() {
    Hide();
}

}  // namespace Engine
