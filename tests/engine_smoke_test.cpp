/*
 * Drives a small engine by hand, frame by frame, and checks that a short wait resumes in a later
 * frame, that a look rotation faces its direction, and that switching an object off ends its
 * routine. Counter's routine writes into a trace owned by the test, so the trace pointer has to be
 * set before the routine starts.
 */
#include <gtest/gtest.h>

#include "core/engine.h"

namespace {

using namespace core;

struct Counter : Component {
    Counter() : Component(kUpdate) {}
    int updates = 0, starts = 0;
    std::vector<std::string>* trace = nullptr;
    void Start() override { ++starts; }
    void Update() override { ++updates; }
    Routine Waits(float s) {
        trace->push_back("begin");
        co_await WaitSeconds{s};
        trace->push_back("after " + std::to_string(engine().clock().frame));
    }
};

TEST(EngineSmoke, RoutineWaitLandsInALaterFrame) {
    Engine e;
    std::vector<std::string> trace;
    auto& o = e.Spawn("o");
    auto& c = o.AddComponent<Counter>();
    c.trace = &trace;
    e.Frame(1.0 / 60);
    c.StartRoutine(c.Waits(0.001f));
    EXPECT_EQ(trace, std::vector<std::string>{"begin"});
    e.Frame(1.0 / 60);
    // Frame 1 ran before the routine began, so its 1 ms wait, shorter than a frame, ends in frame
    // 2.
    EXPECT_EQ(trace.back(), "after 2");
    EXPECT_EQ(c.starts, 1);
    EXPECT_EQ(c.updates, 2);
}

TEST(EngineSmoke, LookRotationPointsForwardAlongDirection) {
    const Quat q = LookRotation(Vec3(1, 0, 0));
    const Vec3 f = Forward(q);
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
    EXPECT_NEAR(f.z, 0.0f, 1e-5f);
}

TEST(EngineSmoke, DeactivationStopsRoutines) {
    Engine e;
    std::vector<std::string> trace;
    auto& o = e.Spawn("o");
    auto& c = o.AddComponent<Counter>();
    c.trace = &trace;
    c.StartRoutine(c.Waits(0.01f));
    o.SetActive(false);
    for (int i = 0; i < 5; ++i) e.Frame(1.0 / 60);
    EXPECT_EQ(trace.size(), 1u);
    e.Remove(o);
    e.Frame(1.0 / 60);
    EXPECT_EQ(e.objectCount(), 0u);
}

}  // namespace
