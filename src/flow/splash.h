#pragma once
// The splash scene's sequence, and the game scene's empty gameplay hook.

#include "core/engine.h"

// Resets the five advert availability flags, waits half a second and loads the game scene.
class Splash : public core::Component {
protected:
    void Start() override;

private:
    core::Routine LoadGameScene();
};

// Present in the game scene; its start and per-frame operations do nothing.
class GameplayManager : public core::Component {
protected:
    void Start() override {}
};
