#pragma once

namespace Services {

/// A rectangle on the screen in pixels, origin at the bottom left (as Input::mousePosition).
struct ScreenRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

}  // namespace Services
