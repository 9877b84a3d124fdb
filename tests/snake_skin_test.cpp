// Skins: which snake wears what, the segment cycle, the shop's re-skin and the skin file's checks.

#include <filesystem>
#include <fstream>
#include <set>

#include "presentation/shop_manager.h"
#include "scenes/data.h"
#include "snake_fixture.h"
#include "snakes/piece.h"
#include "snakes/sprite_templates.h"
#include "test_support.h"

namespace {

using snaketest::Arena;
using snaketest::kFrame;

// Replaces the shop's list with `count` skins; skin i has head "t_i_head" and parts "t_i_0" ....
void UseSkins(Arena& a, int count, int partsEach = 3) {
    // The list is replaced in order, so a skin's index here is the number that "CurrentSnake"
    // selects and SkinNumber returns. The list holds plain pointers to objects created in the
    // arena's engine, so it is only good while that arena lives.
    ShopManager& shop = *ShopManager::instance;
    core::GameObject& holder = a.engine.Create("TestSkins");
    holder.SetActive(false);
    shop._snakeTemplates.clear();
    for (int i = 0; i < count; ++i) {
        core::GameObject& o = a.engine.Create("skin", &holder);
        auto& t = o.AddComponent<SpriteTemplates>();
        t.snackHead = core::Sprites::Intern("t_" + std::to_string(i) + "_head");
        for (int k = 0; k < partsEach; ++k) t.snackPart.push_back(core::Sprites::Intern("t_" + std::to_string(i) + "_" + std::to_string(k)));
        shop._snakeTemplates.push_back(&o);
    }
    // Placed last, once each skin has its sprites and the holder is already inactive.
    a.engine.Place(holder);
}

// Identifies the skin by comparing template pointers, not sprite names. Gives -1 when the snake's
// template belongs to no entry in the list.
int SkinNumber(const Snake& s) {
    const auto& list = ShopManager::instance->_snakeTemplates;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i]->GetComponent<SpriteTemplates>() == s.spriteTemplate) return static_cast<int>(i);
    }
    return -1;
}

std::string SpriteOf(const core::GameObject& head) {
    return core::Sprites::Name(head.GetComponent<core::SpriteRenderer>()->sprite);
}

std::string SpriteOf(const Piece& piece) { return core::Sprites::Name(piece.sprite()); }

TEST(SnakeSkins, SegmentsWearThePartsInTurnStartingFromTheSecond) {
    Arena a;
    UseSkins(a, 2);
    a.prefs.SetInt("CurrentSnake", 1);
    Snake& s = a.AddSnake(300, {0, 0, 0}, 0, true);
    s.isPlayer = true;  // as the population marks it, then dresses it
    s.GetARandomTemplate();
    a.Grow(s);
    EXPECT_EQ(SpriteOf(s.SnakeHead->object()), "t_1_head");
    const char* expected[] = {"t_1_1", "t_1_2", "t_1_0", "t_1_1", "t_1_2"};
    // Segment i wears part i % 3, so the first segment gets part 1 and part 0 comes round at the
    // third.
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(SpriteOf(s.body->piece(i)), expected[i - 1]) << i;
}

TEST(SnakeSkins, BotsNeverWearTheSelectedSkinAndWearAllOthers) {
    Arena a;
    UseSkins(a, 6);
    a.prefs.SetInt("CurrentSnake", 0);
    Snake& bot = a.AddSnake(300);
    std::set<int> worn;
    // The draw is random, so it is repeated until a gap would mean something: with an even draw
    // over five skins, the chance of missing a given one 300 times is 0.8^300, practically nil.
    // Comparing whole sets also catches a single draw of skin 0.
    for (int i = 0; i < 300; ++i) {
        bot.GetARandomTemplate();
        worn.insert(SkinNumber(bot));
    }
    EXPECT_EQ(worn, (std::set<int>{1, 2, 3, 4, 5}));
}

TEST(SnakeSkins, GuardsForASingleSkinAndAStoredSkinOutsideTheList) {
    const struct {
        int skins, stored, player, bot;  // bot -1: any but the player's
    } cases[] = {
        {1, 0, 0, 0},   // one skin: everyone wears it, the bot's draw ends
        {1, 7, 0, 0},
        {3, 9, 0, -1},  // outside the list: dressed as skin 0
        {3, -2, 0, -1},
        {3, 2, 2, -1},
    };
    for (const auto& c : cases) {
        Arena a;
        UseSkins(a, c.skins);
        a.prefs.SetInt("CurrentSnake", c.stored);
        Snake& player = a.AddSnake(300, {0, 0, 0}, 0, true);
        player.isPlayer = true;
        player.GetARandomTemplate();
        EXPECT_EQ(SkinNumber(player), c.player) << c.skins << "/" << c.stored;
        Snake& bot = a.AddSnake(300, {50, 0, 0});
        // If the player's skin were in an even draw of three, fifty draws would miss it with a
        // chance of (2/3)^50, about two in a billion.
        for (int i = 0; i < 50; ++i) {
            bot.GetARandomTemplate();
            if (c.bot >= 0) EXPECT_EQ(SkinNumber(bot), c.bot);
            else EXPECT_NE(SkinNumber(bot), c.player);
        }
        EXPECT_EQ(a.prefs.GetInt("CurrentSnake"), c.stored);  // left alone
    }
}

TEST(SnakeSkins, ShowcaseWearsTheSelectedSkinAndATemplateWithoutSpritesChangesNothing) {
    Arena a;
    UseSkins(a, 4);
    a.prefs.SetInt("CurrentSnake", 3);
    core::GameObject& root = a.snakeTemplate(a.engine);
    // Set before the object is placed, so the snake is already a showcase when it first picks its
    // skin.
    root.GetComponent<Snake>()->aiModule->isDummyPlayer = true;
    a.engine.Place(root);
    EXPECT_EQ(SkinNumber(*root.GetComponent<Snake>()), 3);

    // Skin 3 is still the selected one, but its object now carries no SpriteTemplates. Dressing
    // must then keep the current template rather than swap in a null one.
    ShopManager::instance->_snakeTemplates[3] = &a.engine.Spawn("bare");
    Snake& player = *root.GetComponent<Snake>();
    SpriteTemplates* before = player.spriteTemplate;
    player.GetARandomTemplate();
    EXPECT_EQ(player.spriteTemplate, before);
}

TEST(SnakeSkins, ShopSelectionReskinsHeadAndEverySegmentAtOnce) {
    Arena a;
    UseSkins(a, 3);
    a.prefs.SetInt("CurrentSnake", 0);
    Snake& s = a.AddSnake(300, {0, 0, 0}, 0, true);
    s.isPlayer = true;
    s.GetARandomTemplate();
    a.Grow(s);
    // The re-skin is asked of the game manager, not of the snake, so the manager has to know which
    // snake is the player's.
    a.gm().playerSnake = &s.object();
    a.prefs.SetInt("CurrentSnake", 2);
    // No frame runs between this call and the checks, so head and segments must change inside the
    // call itself.
    a.gm().UpdateSnakeColor();
    EXPECT_EQ(SpriteOf(s.SnakeHead->object()), "t_2_head");
    for (std::size_t i = 1; i < s.snakePieces.size(); ++i) {
        EXPECT_EQ(SpriteOf(s.body->piece(i)), "t_2_" + std::to_string(i % 3)) << i;
    }
}

TEST(SnakeSkins, TheGamesSkinFileGivesOneTemplatePerSkinNamedById) {
    Arena a;
    // UseSkins is not called here, so this is the list the arena loaded from the game's own data.
    const auto& list = ShopManager::instance->_snakeTemplates;
    ASSERT_GE(list.size(), 2u);
    const auto* third = list[3]->GetComponent<SpriteTemplates>();
    // The id is padded to two digits in the sprite names, so id 3 becomes "03".
    EXPECT_EQ(core::Sprites::Name(third->snackHead), "skin_03_head");
    ASSERT_FALSE(third->snackPart.empty());
    EXPECT_EQ(core::Sprites::Name(third->snackPart[0]), "skin_03_body_0");
    EXPECT_FALSE(list[0]->GetComponent<ColorTemplate>()->colors.empty());
}

TEST(SnakeSkins, ABrokenSkinFileNamesTheFileAndTheField) {
    // Each text breaks one rule: an empty list, a misspelt key, an id that differs from its
    // position, a missing name, a number where a boolean belongs, zero body sprites, a colour with
    // a digit that is not hexadecimal, and a colour that is not a string.
    const struct {
        const char* json;
        const char* field;
    } cases[] = {
        {R"({"skins": []})", "\"skins\""},
        {R"({"skin": []})", "\"skins\""},
        {R"({"skins": [{"id": 1, "name": "A", "premium": false, "bodySprites": 2, "colors": []}]})", "skins[0].id"},
        {R"({"skins": [{"id": 0, "premium": false, "bodySprites": 2, "colors": []}]})", "skins[0].name"},
        {R"({"skins": [{"id": 0, "name": "A", "premium": 1, "bodySprites": 2, "colors": []}]})", "skins[0].premium"},
        {R"({"skins": [{"id": 0, "name": "A", "premium": false, "bodySprites": 0, "colors": []}]})", "skins[0].bodySprites"},
        {R"({"skins": [{"id": 0, "name": "A", "premium": false, "bodySprites": 1, "colors": ["#12345g"]}]})", "skins[0].colors[0]"},
        {R"({"skins": [{"id": 0, "name": "A", "premium": false, "bodySprites": 1, "colors": ["#123456", 7]}]})", "skins[0].colors[1]"},
    };
    // A copy, not a reference, because the asset folder is shared by the whole process and is
    // changed two lines below.
    const std::filesystem::path saved = scenes::AssetDir();
    const testing_support::TempDir dir;
    scenes::SetAssetDir(dir.path());
    for (const auto& c : cases) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the loader opens it.
        std::ofstream(dir / "skins.json") << c.json;
        core::Engine e;
        core::GameObject& holder = e.Spawn("holder");
        try {
            scenes::BuildSkinTemplates(e, holder, "skins.json");
            // Reached only when the loader did not throw. An exception of another type is not
            // caught below and fails the test as well.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const scenes::DataError& err) {
            const std::string what = err.what();
            EXPECT_NE(what.find("skins.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.field), std::string::npos) << what;
        }
    }
    // Tests that run later in the same process read the real assets again.
    scenes::SetAssetDir(saved);
}

}  // namespace
