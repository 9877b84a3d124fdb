/*
 * Checks how a scene of game objects becomes a flat draw list of sprites, vertices, commands and
 * texts, without opening a window. Each test puts objects into a fresh engine, builds the list
 * through the fixture and compares pixel positions, draw order or command runs with values worked
 * out by hand. One case instead calls the particle function directly. The builder refills one
 * shared list, so a result must be read or copied before the next build.
 */
#include <gtest/gtest.h>

#include "core/catalogue.h"
#include "core/engine.h"
#include "core/render.h"
#include "core/render_list.h"

namespace {

// A 200x100 screen looking at the origin with half a height of 10 units: 5 pixels per unit.
class RenderListTest : public ::testing::Test {
protected:
    // The tests count vertices and commands exactly, so the flash starts disabled and the vignette
    // is zero; what is left comes from the objects a test adds.
    RenderListTest() {
        core::GameObject& cam = engine.Create("Camera");
        cam.SetPosition({0.0f, 50.0f, 0.0f});
        cam.AddComponent<core::Camera>().orthographicSize = 10.0f;
        flash = &cam.AddComponent<core::ScreenFlashEffect>();
        flash->SetEnabled(false);
        engine.Place(cam);
        builder.vignette = 0.0f;
    }

    core::GameObject& Sprite(const char* name, core::Vec3 at, bool additive = false) {
        core::GameObject& o = engine.Spawn(name);
        o.SetPosition(at);
        auto& s = o.AddComponent<core::SpriteRenderer>();
        s.sprite = core::Sprites::Intern(name);
        s.size = 2.0f;
        s.additive = additive;
        return o;
    }

    // Returns a reference to the fixture's own list, not a copy. A test can therefore still read
    // list.culled after DrawnNames has returned.
    const core::DrawList& Build() {
        builder.Build(engine, {200.0f, 100.0f}, list);
        return list;
    }

    std::vector<std::string> DrawnNames() {
        std::vector<std::string> names;
        for (const auto& s : Build().sprites) names.push_back(s.object->name());
        return names;
    }

    core::Engine engine;
    // Members are constructed in order of declaration, so atlas has to stay above builder, which
    // is constructed from it.
    core::PlainAtlas atlas;
    core::DrawListBuilder builder{atlas};
    core::DrawList list;
    core::ScreenFlashEffect* flash = nullptr;
};

TEST_F(RenderListTest, LowerFirstThenOlderFirstAndOffScreenCulled) {
    Sprite("pellet_old", {1.0f, 0.5f, 0.0f});
    Sprite("segment", {0.0f, 0.0f, 0.0f});
    Sprite("pellet_new", {-1.0f, 0.5f, 0.0f});
    Sprite("far_away", {100.0f, 0.0f, 0.0f});
    Sprite("head", {0.0f, 0.99f, 0.0f});
    // The view reaches 20 units to each side. Centred at -20.5 with a half size of 1, this sprite
    // still reaches -19.5, so culling must go by its extent and not its centre.
    Sprite("just_inside", {-20.5f, 0.0f, 0.0f}).GetComponent<core::SpriteRenderer>()->size = 2.0f;
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"segment", "just_inside", "pellet_old", "pellet_new", "head"}));
    EXPECT_EQ(list.culled, 1);
}

TEST_F(RenderListTest, WorldXGoesRightZGoesUpAndSizeFollowsScale) {
    core::GameObject& o = Sprite("s", {2.0f, 0.0f, 4.0f});
    o.SetLocalScale(1.5f);
    const auto& s = Build().sprites.at(0);
    // x is 100 + 2 * 5 = 110. Screen y grows downwards, so z = 4 gives 50 - 4 * 5 = 30.
    EXPECT_FLOAT_EQ(s.center.x, 110.0f);
    EXPECT_FLOAT_EQ(s.center.y, 30.0f);
    EXPECT_FLOAT_EQ(s.pixels, 2.0f * 1.5f * 5.0f);
}

TEST_F(RenderListTest, PictureTopFollowsTheHeading) {
    core::GameObject& o = Sprite("head", {0.0f, 0.0f, 0.0f});
    const struct {
        float yawDegrees;
        core::Vec2 topMiddle;  // middle of the picture's top edge on screen
    } cases[] = {{0.0f, {100.0f, 45.0f}}, {90.0f, {105.0f, 50.0f}}, {180.0f, {100.0f, 55.0f}}, {-90.0f, {95.0f, 50.0f}}};
    // A sprite of size 2 is 10 pixels wide, so its top edge lies 5 pixels from the screen centre
    // (100, 50). Vertices 0 and 1 are the ends of that edge; at a yaw of 90 degrees their midpoint
    // moves to (105, 50).
    for (const auto& c : cases) {
        o.SetRotation(core::FromYaw(glm::radians(c.yawDegrees)));
        const auto& v = Build().vertices;
        ASSERT_EQ(v.size(), 4u);
        EXPECT_NEAR((v[0].x + v[1].x) * 0.5f, c.topMiddle.x, 1e-3f) << c.yawDegrees;
        EXPECT_NEAR((v[0].y + v[1].y) * 0.5f, c.topMiddle.y, 1e-3f) << c.yawDegrees;
    }
}

TEST_F(RenderListTest, GlowsAddLightAndRunsOfOnePageShareACommand) {
    Sprite("body", {0.0f, 0.0f, 0.0f});
    Sprite("body", {1.0f, 0.1f, 0.0f});
    Sprite("glow", {0.0f, 0.2f, 0.0f}, true);
    const auto& cmds = Build().commands;
    ASSERT_EQ(cmds.size(), 2u);
    // Each sprite takes 6 indices, so two make 12. The glow lies highest, is drawn last and cannot
    // split the run.
    EXPECT_EQ(cmds[0].indexCount, 12u) << "two bodies in one run";
    EXPECT_EQ(cmds[1].blend, core::Blend::Additive);
}

TEST_F(RenderListTest, SprintFlashOnlyWhileTheEffectIsOn) {
    // Rebuilds on each call, so it sees the flash's current state. The scene has no sprites, which
    // leaves the flash as the only additive source.
    const auto additive = [&] {
        int n = 0;
        for (const auto& c : Build().commands) n += c.blend == core::Blend::Additive;
        return n;
    };
    EXPECT_EQ(additive(), 0);
    flash->SetEnabled(true);
    EXPECT_EQ(additive(), 1);
}

TEST_F(RenderListTest, ParticlesAreAFunctionOfSeedAndAge) {
    core::Particle a, b;
    ASSERT_TRUE(core::ParticleAt(7, 3, 0.5f, 1.0f, 10.0f, a));
    ASSERT_TRUE(core::ParticleAt(7, 3, 0.5f, 1.0f, 10.0f, b));
    EXPECT_EQ(a.offset, b.offset);
    ASSERT_TRUE(core::ParticleAt(8, 3, 0.5f, 1.0f, 10.0f, b));
    EXPECT_NE(a.offset, b.offset);
    // An age equal to the duration already counts as over.
    EXPECT_FALSE(core::ParticleAt(7, 3, 1.0f, 1.0f, 10.0f, b)) << "gone when the burst is over";
    EXPECT_LE(glm::length(a.offset), 10.0f);
}

TEST_F(RenderListTest, WorldTextIsSizedByTheZoom) {
    core::GameObject& o = engine.Spawn("score");
    auto& t = o.AddComponent<core::TextMesh>();
    t.text = "+ 5";
    t.size = 2.0f;
    const auto& texts = Build().texts;
    ASSERT_EQ(texts.size(), 1u);
    // 2 units at 5 pixels per unit give 10 pixels. The object was never moved from the origin,
    // hence the anchor at mid-screen.
    EXPECT_FLOAT_EQ(texts[0].pixelSize, 10.0f);
    EXPECT_EQ(texts[0].anchor, core::Vec2(100.0f, 50.0f));
}

// A label keeps its English source text; it is drawn in the player's language, and a picture
// with a caption drawn in is swapped for the language's own.
TEST_F(RenderListTest, LabelsAndCaptionedPicturesAreDrawnInThePlayersLanguage) {
    core::GameObject& canvas = engine.Spawn("Canvas");
    canvas.AddComponent<core::Canvas>();
    core::GameObject& title = engine.Create("Title", &canvas);
    auto& label = title.AddComponent<core::Label>();
    label.text = "PLAY";
    engine.Place(title);
    core::GameObject& logo = engine.Create("Logo", &canvas);
    logo.AddComponent<core::Image>().sprite = core::Sprites::Intern("ui_logo");
    engine.Place(logo);
    // Copies out the joined texts and the page of the last command that is not text, because the
    // second build overwrites the list the first one filled.
    const auto drawn = [&] {
        const core::DrawList& l = Build();
        std::pair<std::string, std::uint32_t> out;
        for (const auto& t : l.texts) out.first += t.text;
        for (const auto& c : l.commands) {
            if (c.kind != core::DrawCommand::Kind::Text) out.second = c.page;
        }
        return out;
    };
    const auto english = drawn();
    EXPECT_EQ(english.first, "PLAY");
    // With the plain atlas, a command's page equals the interned sprite's value, so the page tells
    // which picture was chosen.
    EXPECT_EQ(english.second, core::Sprites::Intern("ui_logo").value);

    std::string problem;
    core::Translator::SetFolder(SNAKE_CATALOGUE_DIR);
    ASSERT_TRUE(core::Translator::Use("zh_CN", problem)) << problem;
    const auto chinese = drawn();
    // The translator's language is static state that outlives this fixture, so it goes back to
    // English as soon as the Chinese result has been copied.
    core::Translator::UseCatalogue("en", {});
    EXPECT_EQ(chinese.first, "开始");
    EXPECT_EQ(chinese.second, core::Sprites::Intern("ui_logo_zh_CN").value);
    EXPECT_EQ(label.text, "PLAY") << "what automation reads stays the same in every language";
}

}  // namespace
