// The joystick: its press and release rules, its axes, and the same rules driven by real touches
// and by the autopilot.

#include "core/ui_layout.h"
#include "snake_fixture.h"

namespace {

using snaketest::Arena;
using snaketest::kFrame;

bool Shown(const SimpleJoystick& j) { return j.baseImage->object().activeSelf() && j.stickImage->object().activeSelf(); }

// Each case gets a fresh Arena, puts the flags and images in the state before, calls one handler
// directly and checks the flags, images and log after it.
TEST(Joystick, PressAndReleaseRules) {
    enum Kind { Press, Release };
    // touches is the count the event reports. On a release it still includes the finger being
    // lifted: "lifting one of two" passes 2 and "last finger lifted" passes 1.
    const struct {
        const char* name;
        bool snaps, hide;
        bool held, sprint;  // before
        Kind kind;
        int touches;
        bool heldAfter, sprintAfter, shownAfter;
        const char* log;  // nullptr: no line
    } cases[] = {
        {"first finger takes the stick", true, false, false, false, Press, 1, true, false, true, nullptr},
        {"first finger shows hidden images", true, true, false, false, Press, 1, true, false, true, nullptr},
        {"a press with two fingers down does not take it", true, true, false, false, Press, 2, false, false, true, nullptr},
        {"without snapping a press never holds", false, false, false, false, Press, 1, false, false, true, nullptr},
        {"without snapping no sprint either", false, false, false, false, Press, 2, false, false, true, nullptr},
        {"second finger sprints", true, false, true, false, Press, 2, true, true, true, "JoystickPress FingerDown True"},
        {"third finger only logs", true, false, true, false, Press, 3, true, false, true, "JoystickPress FingerDown True"},
        {"lifting one of two ends the sprint", true, false, true, true, Release, 2, true, false, true, nullptr},
        {"last finger lifted, images stay", true, false, true, false, Release, 1, false, false, true, "JoystickPress False"},
        {"last finger lifted keeps a stale sprint when images stay", true, false, true, true, Release, 1, false, true, true,
         "JoystickPress False"},
        {"last finger lifted hides and ends the sprint", true, true, true, true, Release, 1, false, false, false,
         "JoystickPress False"},
        {"no touch counted, hiding", true, true, true, true, Release, 0, true, false, false, "FingerUp True"},
        {"no touch counted, not hiding", true, false, true, true, Release, 0, true, true, true, "FingerUp True"},
        {"lifting one of three changes nothing", true, false, true, true, Release, 3, true, true, true, nullptr},
    };
    for (const auto& c : cases) {
        Arena a;
        // A frame runs first so that the fields set below are written after the joystick's first
        // frame and keep their values until the handler is called.
        a.engine.Frame(kFrame);
        SimpleJoystick& j = a.joystick();
        j.SnapsToFinger = c.snaps;
        j.HideOnRelease = c.hide;
        j.isJoyStickPress = c.held;
        j.isSprint = c.sprint;
        // The images start hidden only when the stick is free and HideOnRelease is set. So "first
        // finger shows hidden images" begins with them off and proves that the press turns them
        // on.
        const bool shownBefore = c.held || !c.hide;
        j.baseImage->object().SetActive(shownBefore);
        j.stickImage->object().SetActive(shownBefore);
        // Discards what the setup logged, so that the check below sees only the handler's own
        // lines.
        a.engine.log().TakeNew();
        const core::Rect area = j.TouchArea();
        // Finger 0, at a point inside the touch area. The touch count comes from the table, not
        // from real input, which lets a case ask for odd counts such as a release with 0.
        const core::PointerEvent e{0, {area.x + 100.0f, area.y + 200.0f}, c.touches};
        if (c.kind == Press) j.OnPointerDown(e);
        else j.OnPointerUp(e);
        EXPECT_EQ(j.isJoyStickPress, c.heldAfter) << c.name;
        EXPECT_EQ(j.isSprint, c.sprintAfter) << c.name;
        EXPECT_EQ(Shown(j), c.shownAfter) << c.name;
        const auto lines = a.engine.log().TakeNew();
        // The whole list is compared, so a second line fails the case as surely as a wrong one.
        if (c.log) EXPECT_EQ(lines, std::vector<std::string>{c.log}) << c.name;
        else EXPECT_TRUE(lines.empty()) << c.name;
    }
}

TEST(Joystick, ResetClearsBothFlagsButKeepsTheAxes) {
    Arena a;
    a.engine.Frame(kFrame);
    SimpleJoystick& j = a.joystick();
    j.isJoyStickPress = j.isSprint = true;
    j.SetAxes(0.5f, -0.25f);
    j.ResetData();
    EXPECT_FALSE(j.isJoyStickPress);
    EXPECT_FALSE(j.isSprint);
    // Exact comparison works because 0.5 and -0.25 have exact float values and are read back as
    // they were set.
    EXPECT_EQ(j.Horizontal(), 0.5f);
    EXPECT_EQ(j.GetAxis("Vertical"), -0.25f);
    // An axis name the joystick does not have reads as zero.
    EXPECT_EQ(j.GetAxis("Jump"), 0.0f);
}

// Touches pushed into the engine's input, as the platform and the runner's `touch` command do.
struct Touches {
    // Held by reference, so the Arena must outlive this helper.
    Arena& a;
    void Down(int finger, core::Vec2 at) { Push(core::InputType::TouchDown, finger, at); }
    void Move(int finger, core::Vec2 at) { Push(core::InputType::TouchMove, finger, at); }
    void Up(int finger, core::Vec2 at) { Push(core::InputType::TouchUp, finger, at); }
    // Runs one frame for each event, so the event has been handled by the time the call returns
    // and no two steps of a gesture share a frame.
    void Push(core::InputType type, int finger, core::Vec2 at) {
        a.engine.input().Push(core::InputEvent{type, finger, at, {}});
        a.engine.Frame(kFrame);
    }
};

TEST(Joystick, RealTouchesSteerAndSprint) {
    Arena a;
    a.engine.Frame(kFrame);
    SimpleJoystick& j = a.joystick();
    const core::Rect area = j.TouchArea();
    // movementRange is in canvas units and touches are in screen pixels; k converts the one to the
    // other.
    const float k = core::CanvasScale(*core::CanvasOf(j), a.engine.input().screenSize);
    const core::Vec2 at{area.x + 0.5f * area.w, area.y + 0.5f * area.h};
    Touches t{a};

    t.Down(0, at);
    EXPECT_TRUE(j.isJoyStickPress);
    // A press alone leaves the stick centred; only moving away from the pressed point gives an
    // axis value.
    EXPECT_EQ(j.Horizontal(), 0.0f);
    t.Move(0, at + core::Vec2(3.0f * j.movementRange * k, 0.0f));  // far right: clamped
    EXPECT_NEAR(j.Horizontal(), 1.0f, 1e-5f);
    EXPECT_NEAR(j.Vertical(), 0.0f, 1e-5f);
    // Screen y grows downwards, so a negative offset gives a positive Vertical: half the range up
    // is 0.5. The offset counts from the first press, not from the last move, so Horizontal
    // returns to 0.
    t.Move(0, at + core::Vec2(0.0f, -0.5f * j.movementRange * k));  // half way up the screen
    EXPECT_NEAR(j.Horizontal(), 0.0f, 1e-5f);
    EXPECT_NEAR(j.Vertical(), 0.5f, 1e-5f);

    t.Down(1, {area.x + area.w + 200.0f, area.y + 10.0f});  // outside the touch area
    EXPECT_FALSE(j.isSprint);
    t.Up(1, {area.x + area.w + 200.0f, area.y + 10.0f});
    // Finger 1 has been lifted, so this press makes two fingers down, the count that starts a
    // sprint in the table above.
    t.Down(2, at + core::Vec2(20.0f, 20.0f));
    EXPECT_TRUE(j.isSprint);
    t.Move(2, at + core::Vec2(-200.0f, 0.0f));  // the second finger does not drag the stick
    EXPECT_NEAR(j.Vertical(), 0.5f, 1e-5f);
    t.Up(2, at);
    EXPECT_FALSE(j.isSprint);
    EXPECT_TRUE(j.isJoyStickPress);
    // Lifting the last finger centres the axes, unlike ResetData, which keeps them.
    t.Up(0, at);
    EXPECT_FALSE(j.isJoyStickPress);
    EXPECT_EQ(j.Horizontal(), 0.0f);
    EXPECT_EQ(j.Vertical(), 0.0f);
}

TEST(Joystick, RealTouchesMakeThePlayerSprint) {
    Arena a;
    Snake& s = a.AddSnake(1000, {0, 0, 0}, 0.0f, true);
    a.engine.Frame(kFrame);
    const core::Rect area = a.joystick().TouchArea();
    const core::Vec2 at{area.x + 0.5f * area.w, area.y + 0.5f * area.h};
    Touches t{a};
    t.Down(0, at);
    t.Down(1, at + core::Vec2(30.0f, 0.0f));
    // One more frame after the second press, so the snake has had a full frame with the sprint on
    // before its speed is read.
    a.engine.Frame(kFrame);
    EXPECT_EQ(s.speedMultiplier, 2);
    // The finger that took the stick is lifted first, and the sprint still ends. The speed is back
    // to 1 within the release's own frame.
    t.Up(0, at);
    EXPECT_EQ(s.speedMultiplier, 1);
}

TEST(Joystick, AutopilotPlaysTheBrainThroughTheSameRules) {
    Arena a;
    Snake& s = a.AddSnake(1000, {0, 0, 0}, 0.0f, true);
    a.engine.Frame(kFrame);
    SimpleJoystick& j = a.joystick();
    // The flag is static and so outlives this Arena. It must be off again before the test ends, or
    // later tests would start under the autopilot.
    SimpleJoystick::autopilot = true;
    // The direction has length 5, so it reaches the axes normalised: x gives 3/5 = 0.6 as
    // Horizontal and z gives -4/5 = -0.8 as Vertical.
    s.aiModule->direction = {3.0f, 0.0f, -4.0f};
    s.aiModule->sprint = true;
    a.engine.Frame(kFrame);
    EXPECT_TRUE(j.isJoyStickPress);
    EXPECT_TRUE(j.isSprint);
    EXPECT_NEAR(j.Horizontal(), 0.6f, 1e-5f);
    EXPECT_NEAR(j.Vertical(), -0.8f, 1e-5f);
    s.aiModule->sprint = false;
    a.engine.Frame(kFrame);
    EXPECT_FALSE(j.isSprint);
    EXPECT_TRUE(j.isJoyStickPress);
    // Besides restoring the flag, this checks that the next frame lets go of the stick and centres
    // it.
    SimpleJoystick::autopilot = false;
    a.engine.Frame(kFrame);
    EXPECT_FALSE(j.isJoyStickPress);
    EXPECT_EQ(j.Horizontal(), 0.0f);
}

}  // namespace
