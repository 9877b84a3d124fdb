// Game pads as SDL reports them, through SDL's virtual joysticks (no device needed): plugging in,
// steering and sprinting through the input mapper, one pad at a time, and unplugging.

#if SNAKE_HAS_WINDOW

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/input_mapper.h"
#include "core/ui_layout.h"
#include "platform/gamepads.h"
#include "recording_area.h"

namespace {

using testing_support::RecordingArea;

// A pad made by SDL itself; the game-controller layer maps it like a standard pad.
class VirtualPad {
public:
    VirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "virtual pad";
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        joystick_ = index_ >= 0 ? SDL_JoystickOpen(index_) : nullptr;
        // A virtual axis rests at 0, which is half way down for a trigger.
        Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
        Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    }
    ~VirtualPad() { Unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool ok() const { return joystick_ != nullptr; }
    void Axis(SDL_GameControllerAxis axis, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, axis, value); }
    void Button(SDL_GameControllerButton button, bool down) { SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0); }
    void Unplug() {
        if (!joystick_) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        }
    }

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

class PadTest : public ::testing::Test {
protected:
    PadTest() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        core::GameObject& canvas = engine.Spawn("Joystick canvas");
        canvas.AddComponent<core::Canvas>();
        core::GameObject& o = engine.Create("area", &canvas);
        area = &o.AddComponent<RecordingArea>();
        area->anchorMin = {0.0f, 0.0f};
        area->anchorMax = {0.5f, 1.0f};
        area->size = {0.0f, 0.0f};
        engine.Place(o);
        // As in the window: no joystick on the screen, no touch area (the menus).
        mapper.SetJoystick(core::JoystickLink{[this]() -> std::optional<core::Rect> {
                                                  if (!area->IsActiveAndEnabled()) return std::nullopt;
                                                  return core::WidgetRect(*area, engine.input().screenSize);
                                              },
                                              [this](float h, float v) { axes = {h, v}; }});
    }

    // What SDL has to say goes to the pads, then the game runs a frame.
    void Frame() {
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e)) pads.Handle(e);
        pads.Update();
        mapper.ApplyKeyAxes();
        engine.Frame(1.0 / 60.0);
    }
    std::vector<std::string> Take() { return std::exchange(area->events, {}); }

    core::Engine engine;
    core::InputMapper mapper{engine.input()};
    platform::LogSink log;
    platform::Gamepads pads{mapper, log};
    RecordingArea* area = nullptr;
    core::Vec2 axes{0.0f};
};

using Events = std::vector<std::string>;

TEST_F(PadTest, TheStickSteersAndShouldersTriggersAndASprintAsASecondFinger) {
    ASSERT_TRUE(pads.started());
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    Frame();
    ASSERT_NE(pads.active(), -1) << "the pad plugged in drives the game";

    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    Frame();
    EXPECT_EQ(Take(), Events{"down 1"});
    EXPECT_NEAR(axes.x, 1.0f, 1e-3f);
    // SDL's y grows downward: pushing the stick away from the player steers up the screen. Swung
    // from right to up within a frame, the stick never looks centred, so the finger stays down.
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32767);
    Frame();
    EXPECT_EQ(Take(), Events{});
    EXPECT_NEAR(axes.x, 0.0f, 1e-3f);
    EXPECT_NEAR(axes.y, 1.0f, 1e-3f);

    const struct {
        const char* name;
        std::function<void(bool)> press;
    } sprints[] = {
        {"right shoulder", [&](bool d) { pad.Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, d); }},
        {"left trigger", [&](bool d) { pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, d ? 32767 : -32768); }},
        {"A", [&](bool d) { pad.Button(SDL_CONTROLLER_BUTTON_A, d); }},
    };
    for (const auto& s : sprints) {
        s.press(true);
        Frame();
        EXPECT_EQ(Take(), Events{"down 2"}) << s.name;
        s.press(false);
        Frame();
        EXPECT_EQ(Take(), Events{"up 2"}) << s.name;
    }
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    Frame();
    EXPECT_EQ(Take(), Events{"up 1"});
}

TEST_F(PadTest, OnePadDrivesUntilItIsUnpluggedThenTheNext) {
    VirtualPad first, second;
    ASSERT_TRUE(first.ok() && second.ok()) << SDL_GetError();
    Frame();
    second.Axis(SDL_CONTROLLER_AXIS_LEFTX, -32767);
    Frame();
    EXPECT_EQ(Take(), Events{}) << "the second pad waits";
    first.Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
    first.Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    Frame();
    EXPECT_EQ(Take(), (Events{"down 1", "down 2"}));
    first.Button(SDL_CONTROLLER_BUTTON_B, true);
    Frame();
    EXPECT_TRUE(engine.input().KeyHeld("Escape")) << "B is Escape";
    // Unplugged mid-sprint with B held: every finger and key it held is let go.
    first.Unplug();
    Frame();
    EXPECT_EQ(Take(), (Events{"up 2", "up 1"}));
    EXPECT_FALSE(engine.input().KeyHeld("Escape"));
    EXPECT_EQ(engine.input().touchCount(), 0);
    second.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    Frame();
    EXPECT_EQ(Take(), Events{"down 1"}) << "the second pad plays now";
    EXPECT_NEAR(axes.x, 1.0f, 1e-3f);
}

TEST_F(PadTest, InMenusTheDpadAndAWorkTheButtonsAndBIsEscape) {
    area->object().parent()->SetActive(false);
    struct Owner : core::Component {};
    core::GameObject& menu = engine.Spawn("Menu");
    menu.AddComponent<core::Canvas>();
    Owner& owner = menu.AddComponent<Owner>();
    std::vector<std::string> pressed;
    for (const char* name : {"Left", "Right"}) {
        core::GameObject& o = engine.Create(name, &menu);
        auto& b = o.AddComponent<core::Button>();
        b.offset = {name[0] == 'L' ? -200.0f : 200.0f, 0.0f};
        b.action = std::string("Menu.") + name;
        b.shortcutKeys = {std::string(name) == "Right" ? "Escape" : "Return"};
        engine.BindAction(b.action, owner, [&pressed, name] { pressed.push_back(name); });
        engine.Place(o);
    }
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    Frame();
    const auto tap = [&](SDL_GameControllerButton b) {
        pad.Button(b, true);
        Frame();
        pad.Button(b, false);
        Frame();
    };
    tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT);  // shows the focus
    tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    ASSERT_NE(engine.buttonFocus().focused(engine), nullptr);
    EXPECT_EQ(engine.buttonFocus().focused(engine)->object().name(), "Left");
    tap(SDL_CONTROLLER_BUTTON_A);
    tap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(pressed, (std::vector<std::string>{"Left", "Right"})) << "A presses the focus, B the Escape button";
    EXPECT_EQ(Take(), Events{}) << "no finger in the menus";
}

// Start pauses a match and resumes it: it is the key "Pad Start", once per press, and a pad
// unplugged while it is held lets it go, so the next pad's Start presses again.
TEST_F(PadTest, StartIsAKeyOncePerPressAndLetGoWithItsPad) {
    struct Owner : core::Component {};
    core::GameObject& hud = engine.Spawn("Hud");
    hud.AddComponent<core::Canvas>();
    Owner& owner = hud.AddComponent<Owner>();
    int presses = 0;
    core::GameObject& o = engine.Create("Pause", &hud);
    auto& b = o.AddComponent<core::Button>();
    b.offset = {0.0f, -300.0f};
    b.size = {64.0f, 64.0f};
    b.action = "Hud.Pause";
    b.shortcutKeys = {core::InputMapper::kPadStartKey};
    engine.BindAction(b.action, owner, [&presses] { ++presses; });
    engine.Place(o);

    auto first = std::make_unique<VirtualPad>();
    ASSERT_TRUE(first->ok()) << SDL_GetError();
    Frame();
    first->Button(SDL_CONTROLLER_BUTTON_START, true);
    Frame();
    Frame();
    EXPECT_EQ(presses, 1) << "held is one press";
    first->Button(SDL_CONTROLLER_BUTTON_START, false);
    Frame();
    first->Button(SDL_CONTROLLER_BUTTON_START, true);
    Frame();
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(Take(), Events{}) << "Start puts no finger on the joystick";
    first.reset();  // unplugged with Start held
    Frame();
    EXPECT_FALSE(engine.input().KeyHeld(core::InputMapper::kPadStartKey));

    VirtualPad second;
    ASSERT_TRUE(second.ok()) << SDL_GetError();
    Frame();
    second.Button(SDL_CONTROLLER_BUTTON_START, true);
    Frame();
    EXPECT_EQ(presses, 3);
}

}  // namespace

#endif
