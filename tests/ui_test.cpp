/*
 * Checks canvas UI behaviour through a real engine: where widgets land on screens of different
 * shapes, which button a point hits, when a tap fires its action, and what the draw list holds.
 * Tests build a canvas, hang widgets under it, set their layout fields and call Place, and only
 * then ask for rects, hits or a built list. The expected numbers come from a 1280x720 reference.
 */
#include <gtest/gtest.h>

#include "core/engine.h"
#include "core/render_list.h"
#include "core/ui.h"
#include "core/ui_layout.h"

namespace {

class UiTest : public ::testing::Test {
protected:
    core::GameObject& MakeCanvas(const char* name, int sortOrder) {
        core::GameObject& o = engine.Spawn(name);
        o.AddComponent<core::Canvas>().sortOrder = sortOrder;
        return o;
    }

    // Anchors and pivot sit at the top left, so offset is the button's own corner: {100, 100}
    // covers x 100 to 300 and y 100 to 200 in reference units.
    core::Button& MakeButton(core::GameObject& canvas, const char* name, core::Vec2 offset, std::string action) {
        core::GameObject& o = engine.Create(name, &canvas);
        auto& b = o.AddComponent<core::Button>();
        b.anchorMin = b.anchorMax = {0.0f, 0.0f};
        b.pivot = {0.0f, 0.0f};
        b.offset = offset;
        b.size = {200.0f, 100.0f};
        b.action = std::move(action);
        engine.Place(o);
        return b;
    }

    // Press and release share pointer id 1 and are queued before one frame runs, so that frame has
    // to handle the whole tap.
    void Tap(core::Vec2 down, core::Vec2 up) {
        engine.input().Push({core::InputType::TouchDown, 1, down, {}});
        engine.input().Push({core::InputType::TouchUp, 1, up, {}});
        engine.Frame(1.0 / 60.0);
    }

    // GoogleTest builds a new fixture for each test, so objects from one test never reach another.
    core::Engine engine;
};

TEST_F(UiTest, AnchoredWidgetsKeepTheirCornerAtAnyAspectRatio) {
    core::GameObject& canvas = MakeCanvas("Hud", 0);
    core::GameObject& o = engine.Create("coins", &canvas);
    auto& w = o.AddComponent<core::Image>();
    w.anchorMin = w.anchorMax = {1.0f, 0.0f};  // top right
    w.pivot = {1.0f, 0.0f};
    w.offset = {-20.0f, 20.0f};
    w.size = {100.0f, 50.0f};
    engine.Place(o);
    // The rects follow from scale = min(width / 1280, height / 720). For 640x480 that is min(0.5,
    // 0.667) = 0.5, so x = 640 - 20 * 0.5 - 100 * 0.5 = 580 and y = 20 * 0.5 = 10.
    const struct {
        core::Vec2 screen;
        core::Rect expected;
    } cases[] = {
        {{1280, 720}, {1160, 20, 100, 50}},
        {{2560, 1440}, {2320, 40, 200, 100}},   // same shape, twice the pixels
        {{1600, 720}, {1480, 20, 100, 50}},     // wider: the corner moves out with the screen edge
        {{1280, 1024}, {1160, 20, 100, 50}},    // taller: the reference still fits the width
        {{640, 480}, {580, 10, 50, 25}},        // 4:3 at half width
    };
    for (const auto& c : cases) {
        const core::Rect r = core::WidgetRect(w, c.screen);
        EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.screen.x << "x" << c.screen.y;
        EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.screen.x << "x" << c.screen.y;
        EXPECT_FLOAT_EQ(r.w, c.expected.w);
        EXPECT_FLOAT_EQ(r.h, c.expected.h);
    }
}

// A widget's compact place and letter size are for physically small screens only (a layout zoom
// above 1); at zoom 1, as on every desktop window, it keeps its own, and one without a compact
// place keeps its own everywhere.
TEST_F(UiTest, CompactPlacesAndLetterSizesApplyOnlyUnderALayoutZoom) {
    core::GameObject& canvas = MakeCanvas("Menu", 0);
    core::GameObject& o = engine.Create("caption", &canvas);
    auto& label = o.AddComponent<core::Label>();
    label.anchorMin = label.anchorMax = label.pivot = {0.0f, 0.0f};
    label.offset = {10.0f, 20.0f};
    label.size = {100.0f, 30.0f};
    label.fontSize = 18.0f;
    label.compactOffset = core::Vec2{10.0f, 12.0f};
    label.compactSize = core::Vec2{140.0f, 40.0f};
    label.compactFontSize = 26.0f;
    core::GameObject& p = engine.Create("plain", &canvas);
    auto& plain = p.AddComponent<core::Label>();
    plain.anchorMin = plain.anchorMax = plain.pivot = {0.0f, 0.0f};
    plain.offset = {0.0f, 100.0f};
    plain.size = {50.0f, 20.0f};
    plain.fontSize = 20.0f;
    engine.Place(o);
    engine.Place(p);
    // The zoomed row expects 140 by 40 and letters of 26: compact values replace the normal ones
    // and are not multiplied by 1.37.
    const struct {
        float zoom;
        core::Rect caption, other;
        float font;
    } cases[] = {
        {1.0f, {10, 20, 100, 30}, {0, 100, 50, 20}, 18.0f},
        {1.37f, {10, 12, 140, 40}, {0, 100, 50, 20}, 26.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        // Place is not called again after the zoom changes, so rect and letter size have to follow
        // the current zoom at the time of the call.
        engine.input().layoutZoom = c.zoom;
        for (const auto& [w, want] : {std::pair{&label, c.caption}, std::pair{&plain, c.other}}) {
            const core::Rect r = core::WidgetRect(*w, {1280, 720});
            EXPECT_FLOAT_EQ(r.x, want.x);
            EXPECT_FLOAT_EQ(r.y, want.y);
            EXPECT_FLOAT_EQ(r.w, want.w);
            EXPECT_FLOAT_EQ(r.h, want.h);
        }
        EXPECT_FLOAT_EQ(core::LabelFontSize(label), c.font);
        EXPECT_FLOAT_EQ(core::LabelFontSize(plain), 20.0f);
    }
}

TEST_F(UiTest, HigherCanvasesAndLaterSiblingsAreHitFirstAndHiddenOnesNever) {
    core::GameObject& low = MakeCanvas("Low", 0);
    core::GameObject& high = MakeCanvas("High", 5);
    core::Button& under = MakeButton(low, "under", {100, 100}, "");
    core::Button& sibling = MakeButton(low, "sibling", {150, 100}, "");
    core::Button& top = MakeButton(high, "top", {100, 100}, "");
    // The point {160, 150} lies inside all three buttons, so the sort order of 5 decides. With top
    // off, sibling wins because it was made after under; {120, 150} is left of sibling's edge at
    // 150 and leaves only under.
    EXPECT_EQ(core::HitTest(engine, {160, 150}), &top);
    top.object().SetActive(false);
    EXPECT_EQ(core::HitTest(engine, {160, 150}), &sibling);
    EXPECT_EQ(core::HitTest(engine, {120, 150}), &under);
    EXPECT_EQ(core::HitTest(engine, {50, 50}), nullptr);
    high.SetActive(false);
    // top itself is active again here, so only its inactive canvas can keep it from being hit.
    top.object().SetActive(true);
    EXPECT_EQ(core::HitTest(engine, {160, 150}), &sibling) << "a hidden canvas hides its buttons";
}

TEST_F(UiTest, ButtonsFireOnReleaseOverThemWhenInteractable) {
    struct Owner : core::Component {};
    core::GameObject& canvas = MakeCanvas("Menu", 0);
    Owner& owner = canvas.AddComponent<Owner>();
    int fired = 0;
    engine.BindAction("Menu.Play", owner, [&] { ++fired; });
    core::Button& play = MakeButton(canvas, "play", {100, 100}, "Menu.Play");
    Tap({150, 150}, {160, 160});
    EXPECT_EQ(fired, 1);
    // The release at {600, 600} is outside the button's area, so the press alone must not count.
    Tap({150, 150}, {600, 600});
    EXPECT_EQ(fired, 1) << "dragged off before release";
    play.interactable = false;
    Tap({150, 150}, {150, 150});
    EXPECT_EQ(fired, 1);
}

TEST_F(UiTest, ImagesFillAndLabelsSitWhereTheyAreAnchored) {
    core::GameObject& canvas = MakeCanvas("Hud", 0);
    core::GameObject& bar = engine.Create("bar", &canvas);
    auto& img = bar.AddComponent<core::Image>();
    img.anchorMin = img.anchorMax = {0.0f, 0.0f};
    img.pivot = {0.0f, 0.0f};
    img.size = {200.0f, 20.0f};
    img.fill = core::FillMode::Horizontal;
    img.SetFillAmount(0.25f);
    core::GameObject& text = engine.Create("label", &canvas);
    auto& label = text.AddComponent<core::Label>();
    label.anchorMin = label.anchorMax = {0.5f, 1.0f};
    label.offset = {0.0f, -40.0f};
    label.text = "Coins";
    engine.Place(bar);
    engine.Place(text);
    core::PlainAtlas atlas;
    core::DrawListBuilder builder(atlas);
    // With the vignette at zero the bar's quad is the only geometry expected, which lets the test
    // read its four vertices by index.
    builder.vignette = 0.0f;
    core::DrawList list;
    builder.Build(engine, {2560, 1440}, list);
    ASSERT_EQ(list.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(list.vertices[1].x - list.vertices[0].x, 100.0f) << "a quarter of 400 pixels";
    ASSERT_EQ(list.texts.size(), 1u);
    // The scale is 2 at this size: x is half of 2560, and the offset of -40 becomes 80 pixels
    // above the bottom edge.
    EXPECT_EQ(list.texts[0].anchor, core::Vec2(1280.0f, 1440.0f - 80.0f));
    EXPECT_FLOAT_EQ(list.texts[0].pixelSize, 56.0f);
}

TEST_F(UiTest, CanvasesDrawBySortOrderThenByTheAgeOfTheirObjects) {
    // "Late" gets its canvas after "Later" was made: the age of the object decides, not the
    // order the canvases were attached in.
    core::GameObject& late = engine.Spawn("Late");
    MakeCanvas("Top", 5);
    MakeCanvas("Later", 0);
    late.AddComponent<core::Canvas>();
    // Hidden has the highest sort order, so it would draw last if its state were ignored; its
    // label must be missing altogether.
    MakeCanvas("Hidden", 9).SetActive(false);
    // Labels are made in the order Late, Top, Later, which differs from the expected result, so
    // their creation order cannot pass the test by accident.
    for (const char* name : {"Late", "Top", "Later", "Hidden"}) {
        core::GameObject& o = engine.Create(std::string(name) + " label", engine.FindByName(name));
        o.AddComponent<core::Label>().text = name;
        engine.Place(o);
    }
    core::PlainAtlas atlas;
    core::DrawListBuilder builder(atlas);
    core::DrawList list;
    builder.Build(engine, {1280, 720}, list);
    std::vector<std::string> texts;
    for (const auto& run : list.texts) texts.push_back(run.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Late", "Later", "Top"}));
}

}  // namespace
