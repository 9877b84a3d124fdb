#pragma once
// Short messages for the player ("not enough coins"). A phone shows them as system toasts from
// its UI thread; the desktop game has no such thread, so the request is handed to the main loop and
// shown by the device services as the window's own toast.

#include <string>

#include "core/engine.h"
#include "core/singleton.h"

class ShowToast : public core::Singleton<ShowToast> {
public:
    std::string toastString;  // the text of the latest request

    // Hands a toast of `text` over to be shown and returns at once. Each request keeps its own
    // text, however many come in one frame.
    void showToastOnUiThread(const std::string& text);

protected:
    void Awake() override;

private:
    // The handed-over part: runs on the main loop in a later frame, with the text its request had.
    static void showToast(core::Engine& engine, const std::string& description, const std::string& text);
};
