#pragma once
// Text: a label drawn with the game's font, with rich-text tags, alignment, wrapping and best
// fit. The layout is cached and redone only when the text, its settings, its rect or the
// screen scale change.
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace Engine {

class Text : public Graphic {
public:
    std::string text;
    float fontSize = 40;  ///< canvas units
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
    float lineSpacing = 1;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    Color shadowColor{0, 0, 0, 0};  ///< alpha 0: no drop shadow under the glyphs
    Vector2 shadowOffset{2, -3};    ///< canvas units

    void SetText(std::string value) { text = std::move(value); }
    /// The layout at the current screen size.
    const TextLayout& layout();
    /// The layout for a given rect and scale (cached).
    const TextLayout& LayoutFor(Rect rect, float pixelsPerUnit);

    void Populate(UiMesh& mesh, const UiNode& node) override;

private:
    TextSettings Settings() const;
    TextLayout cached_;
    std::string cachedText_;
    TextSettings cachedSettings_;
    Rect cachedRect_{0, 0, -1, -1};
    float cachedScale_ = 0;
};

}  // namespace Engine
