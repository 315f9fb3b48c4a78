/*
 * Counts each request and starts a coroutine that logs one line and finishes without waiting for
 * anything.
 */
#include "game/flow/ReviewController.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"

namespace {
Engine::Coroutine ReviewFlow() {
    Engine::Log::Info("store review requested");
    co_return;
}
}  // namespace

void ReviewController::RequestReview() {
    ++requests_;
    StartCoroutine(ReviewFlow());
}

UPFLOAT_REGISTER(ReviewController, "ReviewController") {
    t.Handler("RequestReview", &ReviewController::RequestReview);
}
