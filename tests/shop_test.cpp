// The shop as a player uses it, through the headless runner: skins (free and premium), grounds,
// food themes and the tabs; and the check that the panel's lists match the game's items.

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <utility>

#include "app/runner/dump.h"
#include "app/runner/game.h"
#include "app/runner/script.h"
#include "core/render.h"
#include "core/ui_layout.h"
#include "flow/game_manager.h"
#include "pickups/food.h"
#include "pickups/food_manager.h"
#include "presentation/shop_manager.h"
#include "scenes/data.h"
#include "scenes/game_scene.h"
#include "snakes/piece.h"
#include "snakes/snake.h"
#include "snakes/snake_head.h"
#include "snakes/sprite_templates.h"
#include "headless_game.h"
#include "test_support.h"

namespace {

using testing_support::TempDir;

// Each test drives a launched headless game with script commands and reads its state back with At,
// by dotted paths such as prefs.Coins. SetUp launches once, so a test body begins on a live menu
// and may use the managers' instances directly. Start writes preferences into that running game,
// launches again so that they are read afresh, and opens the shop. ShowcaseSkin and Floor look at
// the live objects instead, so that what is stored and marked can be compared with what is drawn.
class Shop : public testing_support::HeadlessGameTest {
protected:
    Shop() : HeadlessGameTest("shop") {}
    void SetUp() override { Launch(); }

    // Starts the game on the test's profile (again, for a second launch) and waits for the menu.
    void Launch(int width = 1280, int height = 720) {
        // The seed is the same for each launch, so that a test does not vary with chance from one
        // run to the next.
        app::Options o;
        o.seed = 11;
        o.screenWidth = width;
        o.screenHeight = height;
        LaunchWith(o, "seconds 0.6\nframes 2");
    }



    // Sets coins and choices as a player's earlier sessions left them, then relaunches.
    void Start(const std::string& prefs) {
        // The order matters: the preferences go into the game still running, and the launch after
        // them reads them. The profile carries over, so a preference not named in prefs keeps the
        // value an earlier step of the same test gave it.
        Run(prefs);
        Launch();
        Run("click OpenShopPanel");
    }

    // The skin the showcase snake wears: its template's number, and every sprite of head and body
    // checked against that skin's pictures.
    int ShowcaseSkin() {
        // The skin is the index of the template whose SpriteTemplates is the very object the snake
        // points to, not one with equal contents. Without a match skin stays -1, and the name
        // checks below then compare against skin_-1_.
        const Snake* snake = GameManager::instance->playerSnake.get()->GetComponent<Snake>();
        const auto& list = ShopManager::instance->_snakeTemplates;
        int skin = -1;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i]->GetComponent<SpriteTemplates>() == snake->spriteTemplate) skin = static_cast<int>(i);
        }
        // The number is padded to two digits: skin 7 gives skin_07_ and skin 16 gives skin_16_.
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "skin_%02d_", skin);
        // The checks are EXPECT and not ASSERT, because a fatal assertion cannot be used in a
        // function that returns a value.
        EXPECT_EQ(core::Sprites::Name(snake->SnakeHead->spriteRenderer->sprite), std::string(prefix) + "head");
        // The loop starts at 1 because the head has its own check above, and its sprite name ends
        // in head where the others go on with body_.
        for (std::size_t i = 1; i < snake->snakePieces.size(); ++i) {
            const std::string worn = core::Sprites::Name(snake->body->piece(i).sprite());
            // With a start position of 0, rfind can match at the beginning of the name alone, so
            // this is a test for a prefix. What follows body_ is left open, since segments may
            // wear different pictures of one skin.
            EXPECT_EQ(worn.rfind(std::string(prefix) + "body_", 0), 0u) << "segment " << i << " wears " << worn;
        }
        return skin;
    }

    // Reads the material the scene's ground has now, not the preference, so a test can see the two
    // differ, as they do during a preview. The scene must hold an object named Ground.
    std::string Floor() {
        const core::GameObject* ground = game_->engine().FindByName("Ground");
        return core::Sprites::Name(ground->GetComponent<core::Ground>()->material);
    }

    // The state a selection or a refused purchase leaves, in one comparable value.
    nlohmann::json SkinState() {
        // Building this value also runs ShowcaseSkin's sprite checks. Toasts are left out on
        // purpose: a refused purchase shows one while all that is listed here must stay equal.
        return {{"coins", At("prefs.Coins")},          {"stored", At("prefs.CurrentSnake")}, {"marks", At("shop.marks.snake")},
                {"preview", At("shop.preview")},       {"tags", At("shop.priceTags")},      {"label", At("labels._totalCoin_text")},
                {"showcase", ShowcaseSkin()}};
    }

};

// The tags shown while no premium skin is owned: 16 to 23, the last eight of the 24 skins. Buying
// one takes its number out of the list.
const nlohmann::json kAllTags = {16, 17, 18, 19, 20, 21, 22, 23};

TEST_F(Shop, TheShopOpensOnTheSkinsWithTheStoredChoicesMarked) {
    // Skin, ground and food get three different numbers, so a mark read from the wrong preference
    // would show. PremiumSnake18 at 1 means owned, which is why 18 is missing from the tags
    // expected below.
    Start("prefs set CurrentSnake int 7\nprefs set CurrentBG int 3\nprefs set CurrentFood int 2\nprefs set PremiumSnake18 int 1");
    EXPECT_EQ(At("shop.tab"), "snake");
    EXPECT_EQ(At("screens.snakeShop"), true);
    EXPECT_EQ(At("screens.backGroundShop"), false);
    EXPECT_EQ(At("shop.marks.snake"), nlohmann::json::array({7}));
    EXPECT_EQ(At("shop.marks.background"), nlohmann::json::array({3}));
    EXPECT_EQ(At("shop.marks.food"), nlohmann::json::array({2}));
    EXPECT_EQ(At("shop.preview"), 7);
    EXPECT_EQ(At("shop.priceTags"), nlohmann::json::array({16, 17, 19, 20, 21, 22, 23}));
    EXPECT_EQ(Floor(), "ground_3");
    EXPECT_EQ(ShowcaseSkin(), 7);
}

TEST_F(Shop, AFreeSkinIsSelectedForNothingAndAgainWithTheSameResult) {
    Start("prefs set Coins int 40");
    // The coins stay at 40 as a number and the label shows them as text. In marks, {3} is an array
    // of one, because the shop reports its marks as a list.
    const nlohmann::json expected = {{"coins", 40}, {"stored", 3}, {"marks", {3}}, {"preview", 3}, {"tags", kAllTags}, {"label", "40"},
                                     {"showcase", 3}};
    Run("click UnlockSnake 3");
    EXPECT_EQ(SkinState(), expected);
    Run("click UnlockSnake 3");
    EXPECT_EQ(SkinState(), expected);
}

TEST_F(Shop, APremiumSkinIsBoughtOnItsFirstChoiceAndOwnedForGood) {
    Start("prefs set Coins int 600\nprefs set CurrentSnake int 2");
    Run("click UnlockSnake 16");
    // The price is 500, so 600 coins leave 100. One click buys, stores, marks and wears the skin,
    // and removes its tag.
    const nlohmann::json bought = {{"coins", 100}, {"stored", 16}, {"marks", {16}}, {"preview", 16},
                                   {"tags", {17, 18, 19, 20, 21, 22, 23}}, {"label", "100"}, {"showcase", 16}};
    EXPECT_EQ(SkinState(), bought);
    EXPECT_EQ(At("prefs.PremiumSnake16"), 1);

    // Chosen again while selected: nothing, not even with the coins for a second purchase.
    Run("prefs set Coins int 600\nclick UnlockSnake 16");
    EXPECT_EQ(At("prefs.Coins"), 600);

    // Later, with no coins left, it is selected free of charge, in this launch and the next.
    Run("prefs set Coins int 0\nclick UnlockSnake 4\nclick UnlockSnake 16\nframes 1");
    // Skin 4 was chosen in between so that 16 was no longer the selected one. Otherwise its click
    // would have ended at the selected-skin check and shown nothing about ownership.
    EXPECT_EQ(At("prefs.CurrentSnake"), 16);
    EXPECT_EQ(At("prefs.Coins"), 0);
    EXPECT_EQ(At("toasts"), nlohmann::json::array());
    // Storing 5 makes 16 a skin to be chosen once more. The coins are still 0 from above, so a
    // second charge could not be paid.
    Start("prefs set CurrentSnake int 5");
    Run("click UnlockSnake 16");
    EXPECT_EQ(At("prefs.CurrentSnake"), 16);
    EXPECT_EQ(At("shop.priceTags"), nlohmann::json::array({17, 18, 19, 20, 21, 22, 23}));
}

TEST_F(Shop, APremiumSkinStoredAsSelectedButNotOwnedIsNotBoughtByChoosingIt) {
    // The selected-skin check comes before the purchase.
    Start("prefs set Coins int 600\nprefs set CurrentSnake int 16");
    // The 600 coins would cover the price of 500. Unchanged coins together with an empty toast
    // list therefore show that no purchase was tried, rather than one refused.
    Run("click UnlockSnake 16\nframes 1");
    EXPECT_EQ(At("prefs.Coins"), 600);
    EXPECT_EQ(At("prefs.PremiumSnake16"), 0);
    EXPECT_EQ(At("shop.priceTags"), kAllTags);
    EXPECT_EQ(At("toasts"), nlohmann::json::array());
}

TEST_F(Shop, TooFewCoinsForAPremiumSkinShowTheToastAndChangeNothing) {
    struct Case {
        int coins;
        bool bought;
        int language;  // the stored choice: 1 English, 2 Simplified Chinese
        const char* toast;
    };
    // 499 is one coin short and 500 is exactly the price, which pins the comparison: having just
    // enough must buy. The last case repeats the refusal to check that the toast follows the
    // stored language.
    for (const Case c : {Case{499, false, 1, "Not enough coins!"}, Case{500, true, 1, ""}, Case{0, false, 1, "Not enough coins!"},
                         Case{499, false, 2, "金币不足!"}}) {
        SCOPED_TRACE(std::to_string(c.coins) + " coins, language " + std::to_string(c.language));
        // Ownership and selection are written again in each pass because the profile carries over.
        // The 500 case leaves skin 17 owned and selected, and without this reset the next pass
        // would not reach the purchase at all.
        Start("prefs set Language int " + std::to_string(c.language) +
              "\nprefs set PremiumSnake17 int 0\nprefs set CurrentSnake int 5\nprefs set Coins int " + std::to_string(c.coins));
        // Taken after Start, with skin 5 worn, so the comparison after a refusal also catches a
        // preview, a mark or a showcase snake that moved to 17.
        const nlohmann::json before = SkinState();
        Run("click UnlockSnake 17\nframes 1");
        if (c.bought) {
            // 500 coins less the price of 500.
            EXPECT_EQ(At("prefs.Coins"), 0);
            EXPECT_EQ(At("prefs.CurrentSnake"), 17);
            EXPECT_EQ(At("toasts"), nlohmann::json::array());
        } else {
            EXPECT_EQ(SkinState(), before);
            EXPECT_EQ(At("prefs.PremiumSnake17"), 0);
            EXPECT_EQ(At("toasts"), nlohmann::json::array({c.toast}));
        }
    }
}

TEST_F(Shop, AGroundChangesTheFloorAtOnceAndFromTheFirstFrameOfTheNextLaunch) {
    EXPECT_EQ(Floor(), "ground_0");
    // Button 2 opens the page of grounds, and the choice is then made there as a player would make
    // it.
    Run("click OpenShopPanel\nclick ClickSnakeAndBackgroundBtn 2\nclick UnlockBG 2");
    EXPECT_EQ(Floor(), "ground_2");
    EXPECT_EQ(At("prefs.CurrentBG"), 2);
    EXPECT_EQ(At("shop.marks.background"), nlohmann::json::array({2}));
    EXPECT_EQ(At("shop.floor"), 2);
    Run("click CloseShopPanel");
    EXPECT_EQ(Floor(), "ground_2");  // behind the menu

    // A preview of a ground on the floor is not a choice.
    ShopManager::instance->UpdateBg(4);
    // From here the floor shows 4 while 2 is stored. That difference lets the next steps tell
    // whether a match start or a new launch reads the preference: the match leaves 4, the launch
    // brings back 2.
    EXPECT_EQ(Floor(), "ground_4");
    EXPECT_EQ(At("prefs.CurrentBG"), 2);

    Run("click OnPlayButton\nseconds 1");
    EXPECT_EQ(Floor(), "ground_4");  // the match keeps the floor it has
    Launch();
    EXPECT_EQ(Floor(), "ground_2");

    // A ground number from a build with more grounds shows the first one, and leaves the store be.
    Run("prefs set CurrentBG int 9");
    Launch();
    // There are five grounds, 0 to 4, so 9 names none of them. The fallback changes what is shown
    // and marked but does not overwrite the 9.
    EXPECT_EQ(Floor(), "ground_0");
    EXPECT_EQ(At("shop.marks.background"), nlohmann::json::array({0}));
    EXPECT_EQ(At("prefs.CurrentBG"), 9);
}

// A stored skin, ground or food number with no such item (a hand-edited store, or one from a build
// with more items) shows the first item everywhere it is read, says so once, and stays stored.
TEST_F(Shop, AStoredNumberWithNoSuchItemShowsTheFirstAndSaysSoOnce) {
    // With 24 skins the valid numbers are 0 to 23, so the values tried are the nearest on each
    // side, -1 and 24, and the two ends of int. All four are out of range for the five grounds and
    // four food themes too, so one number serves the three preferences.
    const int skins = static_cast<int>(ShopManager::instance->_snakeTemplates.size());
    for (const int stored : {-1, INT_MIN, skins, INT_MAX}) {
        SCOPED_TRACE(stored);
        const std::string n = std::to_string(stored);
        Start("prefs set CurrentSnake int " + n + "\nprefs set CurrentBG int " + n + "\nprefs set CurrentFood int " + n);
        EXPECT_EQ(At("shop.marks.snake"), nlohmann::json::array({0}));
        EXPECT_EQ(At("shop.marks.background"), nlohmann::json::array({0}));
        EXPECT_EQ(At("shop.marks.food"), nlohmann::json::array({0}));
        EXPECT_EQ(At("shop.preview"), 0);
        EXPECT_EQ(Floor(), "ground_0");
        EXPECT_EQ(ShowcaseSkin(), 0);
        // The match lays out its pellets, and every bot picks a skin other than the player's.
        Run("click CloseShopPanel\nclick OnPlayButton\nseconds 2.5");
        EXPECT_GT(At("pellets.count").get<int>(), 0);
        EXPECT_EQ(ShowcaseSkin(), 0);
        for (const char* key : {"CurrentSnake", "CurrentBG", "CurrentFood"}) {
            // One report for each key is expected, although by now the number has served the shop
            // and a whole match start.
            EXPECT_EQ(testing_support::RangeReports(game_->engine().log().Lines(), key), 1)
                << key << " " << testing::PrintToString(game_->engine().log().Lines());
            // Showing item 0 must not write 0 back, or the player's number would be lost.
            EXPECT_EQ(At(std::string("prefs.") + key), stored) << key;
        }
    }
}

TEST_F(Shop, AFoodThemeTakesEffectAtTheNextMatchStart) {
    // The first seven characters of a pellet's sprite name are its theme, such as food_0_, which
    // fits theme numbers of one digit. The set drops duplicates, so a result with a single entry
    // means that the counted pellets all share that theme, and an empty field fails the comparison
    // as well. Death food does not count.
    const auto pelletSprites = [&] {
        std::set<std::string> themes;
        for (const Food* f : std::as_const(*FoodManager::instance).Pellets()) {
            if (!f->deathFood) themes.insert(core::Sprites::Name(f->spriteRenderer.sprite()).substr(0, 7));
        }
        return themes;
    };
    Run("click OnPlayButton\nseconds 1.2");
    EXPECT_EQ(pelletSprites(), std::set<std::string>{"food_0_"});
    Run("kill player\nseconds 7\nclick OnGameOverPlayButton\nframes 3");  // back on a fresh menu
    // The theme is chosen between two matches: the first was laid out with theme 0, and the next
    // start is the first layout after the choice.
    Run("click OpenShopPanel\nclick ClickSnakeAndBackgroundBtn 1\nclick UnlockFood 1");
    EXPECT_EQ(At("prefs.CurrentFood"), 1);
    EXPECT_EQ(At("shop.marks.food"), nlohmann::json::array({1}));
    Run("click CloseShopPanel\nclick OnPlayButton\nseconds 1");
    EXPECT_EQ(pelletSprites(), std::set<std::string>{"food_1_"});
}

TEST_F(Shop, EachTabShowsItsPageAndLightsItsOwnPicture) {
    struct Case {
        int button;
        const char* tab;
        bool skins, grounds, food;
        const char* snakePicture;
        const char* groundPicture;
        const char* foodPicture;
    };
    // The shop opens on the skins, and no two neighbouring rows name the same tab, so each step
    // has to hide one page and show another. Food and grounds are each entered twice, from
    // different pages.
    const Case cases[] = {
        {1, "food", false, false, true, "ui_tab_skins_off", "ui_tab_grounds_off", "ui_tab_food_on"},
        {0, "snake", true, false, false, "ui_tab_skins_on", "ui_tab_grounds_off", "ui_tab_food_off"},
        {2, "background", false, true, false, "ui_tab_skins_off", "ui_tab_grounds_on", "ui_tab_food_off"},
        {1, "food", false, false, true, "ui_tab_skins_off", "ui_tab_grounds_off", "ui_tab_food_on"},
        {7, "background", false, true, false, "ui_tab_skins_off", "ui_tab_grounds_on", "ui_tab_food_off"},  // any other number
    };
    Run("click OpenShopPanel");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // 0, 1 and 2 are clicked as buttons. 7 goes straight to the method, to reach its branch
        // for other numbers.
        if (c.button <= 2) Run("click ClickSnakeAndBackgroundBtn " + std::to_string(c.button));
        else ShopManager::instance->ClickSnakeAndBackgroundBtn(c.button);
        EXPECT_EQ(At("shop.tab"), c.tab);
        EXPECT_EQ(At("screens.snakeShop"), c.skins);
        EXPECT_EQ(At("screens.backGroundShop"), c.grounds);
        EXPECT_EQ(At("screens.foodShop"), c.food);
        // The three pictures are compared as one object, so a tab that stays lit after another is
        // chosen fails too.
        const nlohmann::json pictures = {{"snake", c.snakePicture}, {"background", c.groundPicture}, {"food", c.foodPicture}};
        EXPECT_EQ(At("shop.tabPictures"), pictures);
    }
}

TEST_F(Shop, EveryItemsButtonIsOnScreenAndChoosesItsOwnItemAtEveryShape) {
    // The shapes are 16:9, 4:3 and 21:9, so the layout is tried both narrower and wider than the
    // usual one.
    const std::pair<int, int> screens[] = {{1280, 720}, {1024, 768}, {1680, 720}};
    for (const auto& screen : screens) {
        // Named copies: clang 14 cannot capture structured bindings in the lambda below.
        const int width = screen.first, height = screen.second;
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        // Eight premium skins at 500 cost 4000, so no choice below can fail for lack of coins.
        Run("prefs set Coins int 100000");
        Launch(width, height);
        Run("click OpenShopPanel");
        const auto onScreen = [&](const std::string& name) {
            // The rectangle is worked out for this screen size and must lie wholly inside it;
            // touching an edge is allowed.
            const core::Rect r = core::WidgetRect(*game_->engine().FindByName(name)->GetComponent<core::Button>(),
                                                  {static_cast<float>(width), static_cast<float>(height)});
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= width && r.y + r.h <= height) << name;
        };
        // Each row ties a tab's button number to the operation on its page, the number of items
        // there and the preference a choice is stored in.
        const struct {
            const char* tab;
            const char* operation;
            int count;
            const char* stored;
        } kinds[] = {{"0", "UnlockSnake", 24, "CurrentSnake"}, {"2", "UnlockBG", 5, "CurrentBG"}, {"1", "UnlockFood", 4, "CurrentFood"}};
        for (const auto& kind : kinds) {
            Run(std::string("click ClickSnakeAndBackgroundBtn ") + kind.tab);
            // Counting down ends each list on 0. At the next shape the first click, on 23 for the
            // skins, must therefore change the stored number; starting at 0 would pass even if
            // that button did nothing.
            for (int i = kind.count - 1; i >= 0; --i) {
                // The same text, such as UnlockSnake 23, is both the name of the button's object
                // and the target of the click.
                const std::string name = std::string(kind.operation) + " " + std::to_string(i);
                onScreen(name);
                Run("click " + name);
                EXPECT_EQ(At(std::string("prefs.") + kind.stored), i) << name;
            }
        }
        // Going through all 24 skins has bought the eight premium ones, so no tag is left.
        EXPECT_EQ(At("shop.priceTags"), nlohmann::json::array());
    }
}

// The panel's lists must run parallel to the game's items; each way out of step names the list.
TEST(ShopData, ListsOutOfStepWithTheItemsNameTheFileAndTheList) {
    namespace fs = std::filesystem;
    using Edit = std::function<void(const fs::path& dir)>;
    // The reading stream is a temporary that closes at the end of its statement, before the file
    // is opened again and cut to nothing. The writing stream closes the same way, so the scene
    // build later finds the whole text.
    const auto editJson = [](const fs::path& file, const std::function<void(nlohmann::json&)>& edit) {
        nlohmann::json j = nlohmann::json::parse(std::ifstream(file));
        edit(j);
        std::ofstream(file) << j.dump(1);
    };
    // The first node named `name` anywhere in a screen's tree.
    const std::function<nlohmann::json*(nlohmann::json&, const std::string&)> find = [&](nlohmann::json& j, const std::string& name) -> nlohmann::json* {
        // The object check comes first because value() throws on an array or a plain value. A node
        // is tested before its children, and the pointer returned leads into the tree itself, so
        // edits through it change the document.
        if (j.is_object() && j.value("name", "") == name) return &j;
        if (j.is_object() || j.is_array()) {
            for (auto& child : j) {
                if (nlohmann::json* hit = find(child, name)) return hit;
            }
        }
        return nullptr;
    };
    // Returns an edit for editJson that takes the child out of one kind of skin cell. The edit is
    // run after this call has ended, so it keeps its own copies of the arguments and refers to
    // find alone, which lives as long as the test.
    const auto dropChild = [&](const std::string& cell, bool premium, const std::string& child) {
        return [=, &find](nlohmann::json& screen) {
            nlohmann::json& page = *find(screen, "snakeShop");
            for (auto& node : page["children"]) {
                // Free and premium cells share a name; a "from" in the repeat entry marks the
                // premium kind.
                if (node["name"] != cell || node["repeat"].contains("from") != premium) continue;
                auto& list = node["children"];
                for (auto it = list.begin(); it != list.end(); ++it) {
                    if ((*it)["name"] == child) {
                        // Erasing invalidates the iterator, so the search has to stop here.
                        list.erase(it);
                        return;
                    }
                }
            }
        };
    };
    // Three cases add an item the panel has no entry for, and two take a list away from the panel.
    // The last field is the list the error must name.
    const struct {
        const char* what;
        Edit edit;
        const char* list;
    } cases[] = {
        {"a skin with no button", [&](const fs::path& d) { editJson(d / "art/skins.json", [](auto& j) {
             // Ids count from 0, so the size is the next free one: 24 after 0 to 23. Without it
             // the copy would repeat the last skin's id.
             nlohmann::json extra = j["skins"].back();
             extra["id"] = j["skins"].size();
             j["skins"].push_back(extra);
         }); }, "_snakePreviewSprites"},
        {"free skins without marks", [&](const fs::path& d) { editJson(d / "screens/shop.json", dropChild("UnlockSnake", false, "_snakeSelectedIcon")); },
         "_snakeSelectedIcon"},
        {"premium skins without price tags",
         [&](const fs::path& d) { editJson(d / "screens/shop.json", dropChild("UnlockSnake", true, "_premiumSnackCoinHolder")); },
         "_premiumSnackCoinHolder"},
        {"a ground with no swatch", [&](const fs::path& d) { editJson(d / "camera.json", [](auto& j) { j["ground"]["materials"].push_back("ground_1"); }); },
         "_bgSelectedIcon"},
        {"a food theme with no swatch", [&](const fs::path& d) { editJson(d / "art/foods.json", [](auto& j) {
             nlohmann::json extra = j["foods"].back();
             extra["id"] = j["foods"].size();
             j["foods"].push_back(extra);
         }); }, "_foodSelectedIcon"},
    };
    // The real directory is kept because SetAssetDir changes a setting shared by the whole
    // process; it is put back at the end for later tests.
    const fs::path source = scenes::AssetDir();
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy, or the edits would pile up and an earlier error
        // could hide the one wanted. The copy would also fail on files that already exist. On the
        // first pass there is nothing to remove, which is no error.
        fs::remove_all(dir / "assets");
        fs::copy(source, dir / "assets", fs::copy_options::recursive);
        c.edit(dir / "assets");
        scenes::SetAssetDir(dir / "assets");
        core::Engine engine;
        try {
            scenes::BuildGameScene(engine);
            // Reached when the build returns normally, which means the mismatch went unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const scenes::DataError& e) {
            const std::string what = e.what();
            // The message must name the panel's file even when the edit was made elsewhere, as in
            // art/skins.json.
            EXPECT_NE(what.find("shop.json"), std::string::npos) << what;
            EXPECT_NE(what.find(std::string("field \"") + c.list + "\""), std::string::npos) << what;
        }
    }
    scenes::SetAssetDir(source);
}

}  // namespace
