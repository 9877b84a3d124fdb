#include "flow/splash.h"

void Splash::Start() {
    // A flag left at 1 by an earlier run must not claim an advert that is no longer loaded.
    auto& prefs = core::PlayerPrefs::Get();
    for (const char* flag : {"G.I.A", "U.I.A", "I.I.A", "G.R.A", "U.R.A"}) prefs.SetInt(flag, 0);
    StartRoutine(LoadGameScene());
}

core::Routine Splash::LoadGameScene() {
    co_await core::WaitSeconds{0.5f};
    engine().LoadScene(1);
}
