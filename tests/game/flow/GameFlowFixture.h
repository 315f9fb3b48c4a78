#pragma once
// The game-scene fixture now lives with the shared test support, so every game test program can
// use it; this header keeps the older include path working.
#include "tests/support/GameFlowFixture.h"
