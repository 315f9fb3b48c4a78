#pragma once
// The store-review prompt asked for when the sixth level is won. This build shows no prompt: the
// request runs its sequence, which ends at once, and leaves a line in the log.
#include "engine/core/Component.h"

class ReviewController : public Engine::Component {
public:
    void RequestReview();
    /// Requests made in this run.
    int requestCount() const { return requests_; }

private:
    int requests_ = 0;
};
