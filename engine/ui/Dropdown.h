#pragma once
// Dropdown: a button showing the chosen option; a click opens the list of options under it, on
// top of everything on its canvas, and a click on an option chooses it and closes the list. A
// click anywhere else closes it unchanged. A long list shows `visibleRows` options at a time and
// scrolls by whole rows while the finger drags over it; a drag is never a choice.
//
// With no options the value is -1 and the list opens empty: nothing can be chosen. Setting a value
// clamps it to the options; a value that changes raises onValueChanged with the new index, one
// set without notification raises nothing.
//
// The open list is built under the root canvas: "<name> Blocker" (catches clicks outside) and
// "<name> List" with one row per shown option, named "Item <index>: <text>" so scripts can click
// an option by path.
#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace Engine {

class Text;

class Dropdown : public Selectable {
public:
    Ref<Text> captionText;  ///< shows the chosen option's text (empty with no options)
    std::vector<std::string> options;
    int value = 0;  ///< index of the chosen option, -1 with no options
    /// Rows the open list shows at most; more options scroll.
    int visibleRows = 6;
    Color listColor{0.98f, 0.98f, 0.98f, 1};
    Color itemColor{1, 1, 1, 0};
    Color selectedItemColor{0.75f, 0.86f, 1, 1};
    UiEvent<int> onValueChanged;

    /// Chooses an option (clamped to the options); raises onValueChanged when it changes.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    /// Shows the chosen option's text in the caption.
    void RefreshShownValue();

    /// Opens and closes the list.
    void Show();
    void Hide();
    bool IsExpanded() const;
    /// Index of the first option the open list shows.
    int firstShownRow() const { return firstRow_; }

    void OnPointerClick(const PointerEventData& e) override;
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class DropdownList;
    int Clamp(int index) const;
    /// Places the open list's rows from `first` on.
    void ShowRowsFrom(int first);
    void ChooseRow(int slot);

    Ref<GameObject> blocker_;
    Ref<GameObject> list_;
    std::vector<Ref<GameObject>> rows_;
    int firstRow_ = 0;
    float rowHeight_ = 0;  ///< canvas units
};

}  // namespace Engine
