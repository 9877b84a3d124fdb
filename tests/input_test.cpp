#include <gtest/gtest.h>

#include <functional>

#include "core/engine.h"
#include "core/input_mapper.h"
#include "core/ui_layout.h"

namespace {

// Stands in for the joystick: records the press and release events with their touch counts.
class RecordingArea : public core::PointerTarget {
public:
    std::vector<std::string> events;
    void OnPointerDown(const core::PointerEvent& e) override { events.push_back("down " + std::to_string(e.touchCount)); }
    void OnPointerUp(const core::PointerEvent& e) override { events.push_back("up " + std::to_string(e.touchCount)); }
};

class InputTest : public ::testing::Test {
protected:
    InputTest() {
        core::GameObject& canvas = engine.Spawn("Joystick canvas");
        canvas.AddComponent<core::Canvas>();
        core::GameObject& o = engine.Create("area", &canvas);
        area = &o.AddComponent<RecordingArea>();
        area->anchorMin = {0.0f, 0.0f};
        area->anchorMax = {0.5f, 1.0f};  // the left half of the screen
        area->size = {0.0f, 0.0f};
        engine.Place(o);
        mapper.SetJoystick(core::JoystickLink{[this] { return std::optional(core::WidgetRect(*area, engine.input().screenSize)); },
                                              [this](float h, float v) { axes = {h, v}; }});
    }

    // Runs the device actions, one frame after each, and returns what the joystick saw.
    std::vector<std::string> Run(const std::vector<std::function<void(core::InputMapper&)>>& steps) {
        for (const auto& step : steps) {
            step(mapper);
            mapper.ApplyKeyAxes();
            engine.Frame(1.0 / 60.0);
        }
        return area->events;
    }

    core::Engine engine;
    core::InputMapper mapper{engine.input()};
    RecordingArea* area = nullptr;
    core::Vec2 axes{0.0f};
};

using Step = std::function<void(core::InputMapper&)>;
const core::Vec2 kOnStick{200, 500};
const core::Vec2 kAlsoOnStick{260, 420};
const core::Vec2 kRightSide{1100, 300};

Step TouchDown(int id, core::Vec2 at) { return [=](core::InputMapper& m) { m.TouchDown(id, at); }; }
Step TouchUp(int id, core::Vec2 at) { return [=](core::InputMapper& m) { m.TouchUp(id, at); }; }
Step MouseDown(core::MouseButton b, core::Vec2 at) { return [=](core::InputMapper& m) { m.MouseDown(b, at); }; }
Step MouseUp(core::MouseButton b, core::Vec2 at) { return [=](core::InputMapper& m) { m.MouseUp(b, at); }; }
Step Key(const char* k) { return [=](core::InputMapper& m) { m.KeyDown(k); }; }
Step KeyUp(const char* k) { return [=](core::InputMapper& m) { m.KeyUp(k); }; }

constexpr auto L = core::MouseButton::Left;
constexpr auto R = core::MouseButton::Right;

TEST_F(InputTest, EveryDeviceGivesTheSamePressAndReleaseSequence) {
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
    };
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
    for (const auto& c : cases) {
        for (const char* k : c.keys) mapper.KeyDown(k);
        EXPECT_NEAR(axes.x, c.axes.x, 1e-5f);
        EXPECT_NEAR(axes.y, c.axes.y, 1e-5f);
        for (const char* k : c.keys) mapper.KeyUp(k);
        EXPECT_FALSE(mapper.keysSteering());
    }
}

}  // namespace
