#include "ads/show_toast.h"

void ShowToast::Awake() { Claim(core::Keep::Latest); }

void ShowToast::showToastOnUiThread(const std::string& text) {
    toastString = text;
    // The task carries copies: a later request, or this component going with its scene, must not
    // change what an earlier toast says. The engine outlives every task it runs.
    core::Engine& e = engine();
    e.Post([&e, description = object().name(), text] { showToast(e, description, text); });
}

void ShowToast::showToast(core::Engine& engine, const std::string& description, const std::string& text) {
    engine.log().Line(description + ": Running on UI thread");
    engine.services().ShowToast(text);
}
