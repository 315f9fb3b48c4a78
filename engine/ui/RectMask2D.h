#pragma once
// RectMask2D: clips everything below its object to its rect (the screen-space bounds of it when
// turned), both what is drawn and what catches the pointer. Masks nest: a child of two masks
// shows only where both rects overlap. Its own object's graphics are not clipped.
#include "engine/core/Component.h"

namespace Engine {

class RectMask2D final : public Component {};

}  // namespace Engine
