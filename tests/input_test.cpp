/*
 * Feeds core::InputMapper touches, mouse buttons, keys and pad actions by direct calls, without
 * SDL, and checks what the engine makes of them. In the joystick tests a step changes the mapper,
 * a frame of the engine delivers the change, and the RecordingArea logs it as "down n" or "up n";
 * the steering vector comes back separately, through the second callback of the JoystickLink. The
 * menu tests link a joystick that has no rectangle, so the same pad buttons move the focus and
 * press the menus' buttons instead.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "core/engine.h"
#include "core/input_mapper.h"
#include "core/ui_layout.h"
#include "recording_area.h"

namespace {

using testing_support::RecordingArea;

class InputTest : public ::testing::Test {
protected:
    InputTest() {
        core::GameObject& canvas = engine.Spawn("Joystick canvas");
        canvas.AddComponent<core::Canvas>();
        core::GameObject& o = engine.Create("area", &canvas);
        area = &o.AddComponent<RecordingArea>();
        area->anchorMin = {0.0f, 0.0f};
        area->anchorMax = {0.5f, 1.0f};  // the left half of the screen
        // With zero size the area is just what the anchors span.
        area->size = {0.0f, 0.0f};
        engine.Place(o);
        // The rectangle is worked out afresh from the current screen size at each call. Both
        // callbacks capture the fixture, whose member the mapper is, so they stay valid as long as
        // it does.
        mapper.SetJoystick(core::JoystickLink{[this] { return std::optional(core::WidgetRect(*area, engine.input().screenSize)); },
                                              [this](float h, float v) { axes = {h, v}; }});
    }

    // Runs the device actions, one frame after each, and returns what the joystick saw.
    std::vector<std::string> Run(const std::vector<std::function<void(core::InputMapper&)>>& steps) {
        // Giving each action its own frame keeps the log in the order of the steps. An empty step
        // is a way to run a frame and nothing else.
        for (const auto& step : steps) {
            step(mapper);
            mapper.ApplyKeyAxes();
            engine.Frame(1.0 / 60.0);
        }
        // A copy of the whole log, which is not cleared here: a caller running several sequences
        // clears area->events before each.
        return area->events;
    }

    // Declared before the mapper, whose initialiser needs engine.input().
    core::Engine engine;
    core::InputMapper mapper{engine.input()};
    RecordingArea* area = nullptr;
    core::Vec2 axes{0.0f};
};

using Step = std::function<void(core::InputMapper&)>;
// The first two points lie in the joystick's half and kRightSide outside it. The fixture sets no
// screen size, so this rests on the engine's default one.
const core::Vec2 kOnStick{200, 500};
const core::Vec2 kAlsoOnStick{260, 420};
const core::Vec2 kRightSide{1100, 300};

// The step runs long after this call returns, so the arguments are captured by value.
Step TouchDown(int id, core::Vec2 at) { return [=](core::InputMapper& m) { m.TouchDown(id, at); }; }
Step TouchUp(int id, core::Vec2 at) { return [=](core::InputMapper& m) { m.TouchUp(id, at); }; }
Step MouseDown(core::MouseButton b, core::Vec2 at) { return [=](core::InputMapper& m) { m.MouseDown(b, at); }; }
Step MouseUp(core::MouseButton b, core::Vec2 at) { return [=](core::InputMapper& m) { m.MouseUp(b, at); }; }
// Only the pointer is captured here, so the key name must outlive the step, as a string literal
// does.
Step Key(const char* k) { return [=](core::InputMapper& m) { m.KeyDown(k); }; }
Step KeyUp(const char* k) { return [=](core::InputMapper& m) { m.KeyUp(k); }; }
// y is positive upward, as in the key axes: Stick(0, 1) steers the same way as W.
Step Stick(float x, float y) { return [=](core::InputMapper& m) { m.PadStick({x, y}); }; }
Step Pad(core::PadButton b) { return [=](core::InputMapper& m) { m.PadDown(b); }; }
Step PadUp(core::PadButton b) { return [=](core::InputMapper& m) { m.PadUp(b); }; }
Step Unplug() { return [](core::InputMapper& m) { m.PadLost(); }; }

constexpr auto L = core::MouseButton::Left;
constexpr auto R = core::MouseButton::Right;
constexpr auto kSprint = core::PadButton::Sprint;
constexpr auto kA = core::PadButton::A;

TEST_F(InputTest, EveryDeviceGivesTheSamePressAndReleaseSequence) {
    // Finger 1 steers and finger 2 sprints. The sprint finger comes up first even when steering is
    // released first: left down, right down, left up, right up on the mouse still logs "down 1",
    // "down 2", "up 2", "up 1". The whole log is compared at the end, so a case fixes the order of
    // events but not the frame each falls in.
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> expected;
    } cases[] = {
        {"touch: second finger lifts first", {TouchDown(11, kOnStick), TouchDown(12, kAlsoOnStick), TouchUp(12, kAlsoOnStick), TouchUp(11, kOnStick)},
         {"down 1", "down 2", "up 2", "up 1"}},
        {"mouse: right lifts first", {MouseDown(L, kOnStick), MouseDown(R, kAlsoOnStick), MouseUp(R, kAlsoOnStick), MouseUp(L, kOnStick)},
         {"down 1", "down 2", "up 2", "up 1"}},
        {"keys: sprint lifts first", {Key("W"), Key("Space"), KeyUp("Space"), KeyUp("W")}, {"down 1", "down 2", "up 2", "up 1"}},
        {"touch: steering finger lifts first", {TouchDown(11, kOnStick), TouchDown(12, kAlsoOnStick), TouchUp(11, kOnStick), TouchUp(12, kAlsoOnStick)},
         {"down 1", "down 2", "up 2", "up 1"}},
        {"mouse: left lifts first", {MouseDown(L, kOnStick), MouseDown(R, kAlsoOnStick), MouseUp(L, kOnStick), MouseUp(R, kAlsoOnStick)},
         {"down 1", "down 2", "up 2", "up 1"}},
        {"keys: steering lifts first", {Key("Up"), Key("Shift"), KeyUp("Up"), KeyUp("Shift")}, {"down 1", "down 2", "up 2", "up 1"}},
        {"mouse right elsewhere lands on the stick", {MouseDown(L, kOnStick), MouseDown(R, kRightSide), MouseUp(R, kRightSide), MouseUp(L, kOnStick)},
         {"down 1", "down 2", "up 2", "up 1"}},
        {"sprint key while the mouse steers", {MouseDown(L, kOnStick), Key("Space"), KeyUp("Space"), MouseUp(L, kOnStick)},
         {"down 1", "down 2", "up 2", "up 1"}},
        {"second touch outside the area is not the joystick's", {TouchDown(11, kOnStick), TouchDown(12, kRightSide), TouchUp(12, kRightSide), TouchUp(11, kOnStick)},
         {"down 1", "up 1"}},
        {"right button alone does nothing", {MouseDown(R, kOnStick), MouseUp(R, kOnStick)}, {}},
        {"sprint key alone does nothing", {Key("Space"), KeyUp("Space")}, {}},
        {"keys while the mouse steers add no finger", {MouseDown(L, kOnStick), Key("A"), KeyUp("A"), MouseUp(L, kOnStick)},
         {"down 1", "up 1"}},
        {"two steering keys are one finger", {Key("W"), Key("D"), KeyUp("W"), KeyUp("D")}, {"down 1", "up 1"}},
        {"pad: sprint lifts first", {Stick(0, 1), Pad(kSprint), PadUp(kSprint), Stick(0, 0)}, {"down 1", "down 2", "up 2", "up 1"}},
        {"pad: A sprints while the joystick is up", {Stick(1, 0), Pad(kA), PadUp(kA), Stick(0, 0)}, {"down 1", "down 2", "up 2", "up 1"}},
        {"pad: letting the stick go lifts both fingers", {Stick(-1, 0), Pad(kSprint), Stick(0.1f, 0), PadUp(kSprint)},
         {"down 1", "down 2", "up 2", "up 1"}},
        {"pad: a trigger held before the stick moves sprints from the start", {Pad(kSprint), Stick(0, -1), Stick(0, 0), PadUp(kSprint)},
         {"down 1", "down 2", "up 2", "up 1"}},
        {"pad: two sprint buttons are one finger", {Stick(0, 1), Pad(kSprint), Pad(kA), PadUp(kSprint), PadUp(kA), Stick(0, 0)},
         {"down 1", "down 2", "up 2", "up 1"}},
        {"pad: unplugged while sprinting", {Stick(0, 1), Pad(kSprint), Unplug()}, {"down 1", "down 2", "up 2", "up 1"}},
        {"pad: a thumb resting in the dead zone does nothing", {Stick(0.2f, 0.15f), Stick(0, 0)}, {}},
        {"pad sprint while the mouse steers", {MouseDown(L, kOnStick), Pad(kSprint), PadUp(kSprint), MouseUp(L, kOnStick)},
         {"down 1", "down 2", "up 2", "up 1"}},
        {"pad stick while the mouse steers adds no finger", {MouseDown(L, kOnStick), Stick(1, 0), Stick(0, 0), MouseUp(L, kOnStick)},
         {"down 1", "up 1"}},
    };
    // The cases share one engine and mapper, so a finger left down by one would spoil the next;
    // the touch count catches that even where the log looks right.
    for (const auto& c : cases) {
        area->events.clear();
        EXPECT_EQ(Run(c.steps), c.expected) << c.name;
        EXPECT_EQ(engine.input().touchCount(), 0) << c.name << ": every finger was lifted";
    }
}

TEST_F(InputTest, KeysGiveTheAxesWhileTheySteer) {
    const struct {
        std::vector<const char*> keys;
        core::Vec2 axes;
    } cases[] = {
        {{"W"}, {0, 1}}, {{"S"}, {0, -1}}, {{"Left"}, {-1, 0}}, {{"D"}, {1, 0}},
        {{"W", "D"}, {0.70710677f, 0.70710677f}}, {{"A", "D"}, {0, 0}}, {{"Up", "W"}, {0, 1}},
    };
    // No frame runs here: KeyDown itself must report the axes. W and D add up to (1, 1), scaled to
    // length 1 as 0.7071 each; A and D cancel out; Up and W are the same direction and still give
    // 1.
    for (const auto& c : cases) {
        for (const char* k : c.keys) mapper.KeyDown(k);
        EXPECT_NEAR(axes.x, c.axes.x, 1e-5f);
        EXPECT_NEAR(axes.y, c.axes.y, 1e-5f);
        // Releasing the case's keys must end the steering at once, and lets the next case start
        // with none held.
        for (const char* k : c.keys) mapper.KeyUp(k);
        EXPECT_FALSE(mapper.keysSteering());
    }
}

TEST_F(InputTest, ThePadsStickGivesTheAxesWhileItSteers) {
    const struct {
        core::Vec2 stick, axes;
    } cases[] = {{{0, 1}, {0, 1}}, {{0.6f, -0.8f}, {0.6f, -0.8f}}, {{-0.5f, 0}, {-0.5f, 0}}, {{1, 1}, {0.70710677f, 0.70710677f}}};
    // A stick within length 1 passes through unchanged, so (-0.5, 0) stays at half strength, while
    // (1, 1), of length 1.41, is cut to 0.7071 each way.
    for (const auto& c : cases) {
        mapper.PadStick(c.stick);
        // The joystick's own press handling runs in the frame; the axes must hold through it.
        Run({[](core::InputMapper&) {}});
        EXPECT_NEAR(axes.x, c.axes.x, 1e-5f);
        EXPECT_NEAR(axes.y, c.axes.y, 1e-5f);
        // Read without a frame in between, so PadStick itself has to end the steering.
        mapper.PadStick({0, 0});
        EXPECT_FALSE(mapper.padSteering());
    }
}

// Menus have no joystick: the pad's D-pad and A work the buttons, B is Escape. A menu of four
// buttons in a square and a dialog above it with two buttons over a shade.
class PadMenus : public ::testing::Test {
protected:
    // An empty component, there because BindAction wants an owner for the actions.
    struct Owner : core::Component {};

    // Offsets have y growing downward, so the top row sits at -100. The owner must be set before
    // the first Bind, which dereferences it.
    PadMenus() {
        core::GameObject& menu = Canvas("Menu", 0);
        owner = &menu.AddComponent<Owner>();
        Button(menu, "TopLeft", {-150, -100});
        Button(menu, "TopRight", {150, -100});
        Button(menu, "BottomLeft", {-150, 100});
        // The dialog's No lists Escape too, so with the dialog open B has two candidates and the
        // one on top must win.
        Button(menu, "BottomRight", {150, 100}).shortcutKeys = {"Escape"};
        dialog = &Canvas("Dialog", 10);
        core::GameObject& shade = engine.Create("Shade", dialog);
        // Stretched over the whole canvas and taking raycasts, the shade covers the menu's buttons
        // while the dialog is open.
        auto& image = shade.AddComponent<core::Image>();
        image.anchorMin = {0, 0};
        image.anchorMax = {1, 1};
        image.size = {0, 0};
        image.raycastTarget = true;
        engine.Place(shade);
        Button(*dialog, "Yes", {-110, 0});
        Button(*dialog, "No", {110, 0}).shortcutKeys = {"Escape"};
        // Hidden before the first frame, so each test starts in the menu.
        dialog->SetActive(false);
        // These buttons only record their names. BottomRight and No do not, so pressed shows
        // nothing of opening or closing the dialog.
        for (const char* name : {"TopLeft", "TopRight", "BottomLeft", "Yes"}) Bind(name, [this, name] { pressed.push_back(name); });
        // The bottom right button opens the dialog, whose No closes it.
        Bind("BottomRight", [this] { dialog->SetActive(true); });
        Bind("No", [this] { dialog->SetActive(false); });
        // No rectangle means no joystick on the screen, which is what puts the pad to work on the
        // menus.
        mapper.SetJoystick(core::JoystickLink{[] { return std::optional<core::Rect>(); }, [](float, float) {}});
        engine.Frame(1.0 / 60.0);
    }

    core::GameObject& Canvas(const char* name, int sortOrder) {
        core::GameObject& o = engine.Spawn(name);
        o.AddComponent<core::Canvas>().sortOrder = sortOrder;
        return o;
    }
    // The action name must match the one Bind builds from the same button name. The reference
    // returned lets the caller add shortcut keys after the button is placed.
    core::Button& Button(core::GameObject& canvas, const char* name, core::Vec2 offset) {
        core::GameObject& o = engine.Create(name, &canvas);
        auto& b = o.AddComponent<core::Button>();
        b.offset = offset;
        b.size = {200, 100};
        b.action = std::string("Test.") + name;
        engine.Place(o);
        return b;
    }
    void Bind(const std::string& name, std::function<void()> call) { engine.BindAction("Test." + name, *owner, std::move(call)); }

    // Presses and releases a pad button, a frame after each, and names the focused button.
    std::string Press(core::PadButton b) {
        mapper.PadDown(b);
        engine.Frame(1.0 / 60.0);
        mapper.PadUp(b);
        engine.Frame(1.0 / 60.0);
        // Read after the release's frame, so a dialog opened or closed by the press has already
        // moved the focus.
        const core::Button* f = engine.buttonFocus().focused(engine);
        return f ? f->object().name() : "none";
    }

    core::Engine engine;
    core::InputMapper mapper{engine.input()};
    Owner* owner = nullptr;
    core::GameObject* dialog = nullptr;
    std::vector<std::string> pressed;
};

TEST_F(PadMenus, TheDpadWalksTheButtonsAndAPressesTheFocusedOne) {
    using B = core::PadButton;
    // The first press only shows the focus, on the button nearest the middle (the topmost of equals).
    EXPECT_EQ(Press(B::Right), "BottomRight");
    // Right from TopRight finds no button further that way, so the focus stays put instead of
    // wrapping round.
    const struct {
        B button;
        const char* focus;
    } walk[] = {{B::Up, "TopRight"}, {B::Right, "TopRight"}, {B::Left, "TopLeft"}, {B::Down, "BottomLeft"}, {B::Up, "TopLeft"}};
    for (const auto& step : walk) EXPECT_EQ(Press(step.button), step.focus);
    EXPECT_EQ(Press(B::A), "TopLeft");
    EXPECT_EQ(pressed, std::vector<std::string>{"TopLeft"});
}

TEST_F(PadMenus, TheFocusFollowsIntoADialogStaysThereAndBClosesIt) {
    using B = core::PadButton;
    // The first press shows the focus on BottomRight; the second has nothing below it to go to.
    Press(B::Down);
    ASSERT_EQ(Press(B::Down), "BottomRight");
    // Opening the dialog takes the focus onto it, to the nearer of its two buttons; the menu's
    // buttons under the shade cannot be reached.
    EXPECT_EQ(Press(B::A), "No");
    // From BottomRight at (150, 100), No at (110, 0) is about 108 away and Yes at (-110, 0) about
    // 279, hence the focus on No. Up and a second Left from Yes must stay there, though TopLeft
    // lies that way under the shade.
    EXPECT_EQ(Press(B::Left), "Yes");
    EXPECT_EQ(Press(B::Up), "Yes");
    EXPECT_EQ(Press(B::Left), "Yes");
    // B is Escape: the topmost button listing it, the dialog's No, closes the dialog, and the
    // focus comes back to the menu.
    EXPECT_EQ(Press(B::B), "BottomRight");
    EXPECT_FALSE(dialog->activeSelf());
    // Neither the walk in the dialog nor B set off one of the recording buttons.
    EXPECT_TRUE(pressed.empty());
    // The focus is back on BottomRight, so A opens the dialog a second time, and Left then goes
    // from No to Yes.
    Press(B::A);
    EXPECT_EQ(Press(B::Left), "Yes");
    EXPECT_EQ(Press(B::A), "Yes");
    EXPECT_EQ(pressed, std::vector<std::string>{"Yes"});
}

}  // namespace
