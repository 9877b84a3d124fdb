#include "ads/r_manager.h"

void R_Manager::Awake() {
    if (!Claim(core::Keep::First)) return;
    object().KeepAliveAcrossLoads();
}

core::Routine R_Manager::RequestReview() {
    // The routine runs on the caller's component and may outlive this one: every use of the fields
    // goes through `self`, checked after each wait.
    const core::Ref<R_Manager> self(this);
    core::Engine& engine = this->engine();
    engine.log().Line("Review Init");
    auto client = std::make_shared<ReviewClient>(engine.services());
    _reviewManager = client;
    const core::StoreTask request = client->RequestReviewFlow();
    while (!request->done) co_await core::NextFrame{};
    // A refused request ends here, with no prompt and nothing more in the log.
    if (request->error != 0) co_return;

    const core::ReviewInfo info = request->info;
    if (R_Manager* m = self.get()) m->_playReviewInfo = info;
    const core::StoreTask launch = client->LaunchReviewFlow(info);
    while (!launch->done) co_await core::NextFrame{};
    // The launch's outcome is the store's business; only the token is let go. A later request
    // running meanwhile keeps its own.
    if (R_Manager* m = self.get(); m && m->_playReviewInfo && m->_playReviewInfo->id == info.id) {
        m->_playReviewInfo.reset();
    }
}
