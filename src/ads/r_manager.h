#pragma once
// Asks the store for its in-app review prompt. One object holds it for the whole run; a copy brought
// in by a later load of the game scene removes itself.

#include <memory>
#include <optional>

#include "core/engine.h"
#include "core/singleton.h"

// The store-review package's client as the game holds it: made afresh for every request.
class ReviewClient {
public:
    explicit ReviewClient(core::DeviceServices& store) : store_(store) {}
    core::StoreTask RequestReviewFlow() { return store_.RequestReviewFlow(); }
    core::StoreTask LaunchReviewFlow(const core::ReviewInfo& info) { return store_.LaunchReviewFlow(info); }

private:
    core::DeviceServices& store_;
};

class R_Manager : public core::Singleton<R_Manager> {
public:
    std::shared_ptr<ReviewClient> _reviewManager;         // the client of the latest request
    std::optional<core::ReviewInfo> _playReviewInfo;      // held between a request and its launch

    // Requests the review flow and, when the store grants it, launches it. The caller owns the
    // routine (the match controller starts it on itself), so it keeps its client and token locally
    // and writes the fields above only while this component still exists.
    core::Routine RequestReview();

protected:
    void Awake() override;
};
