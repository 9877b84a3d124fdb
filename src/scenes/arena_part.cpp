/*
 * Builds the arena of the game scene from arena.json: the pickup scan, the bot population,
 * pellets, power-ups, sounds and the power timer bars. Each object is created, filled with checked
 * values, templates and looks, and only then placed. The helpers at the top turn parts of the data
 * into what the managers hold, and a value that breaks a rule is reported through Fail with its
 * path in the file. The bars go to GameManager::instance, so the flow part has to run first. Last
 * come the inspectors, which report the state of these objects as JSON.
 */
#include <array>
#include <string>
#include <string_view>

#include "bots/population.h"
#include "core/audio.h"
#include "core/dump_sections.h"
#include "core/render.h"
#include "core/ui.h"
#include "flow/game_manager.h"
#include "flow/power_table.h"
#include "pickups/arena_scan.h"
#include "pickups/food.h"
#include "pickups/food_manager.h"
#include "pickups/pickup_looks.h"
#include "pickups/power.h"
#include "pickups/power_manager.h"
#include "presentation/power_progress.h"
#include "presentation/sound_manager.h"
#include "scenes/data.h"
#include "scenes/scene_parts.h"
#include "scenes/snake_templates.h"
#include "snakes/snake.h"

namespace scenes {

namespace {

// The food themes of the shop: theme T shows sprites "food_T_0" ... and its death food "food_T_death".
std::vector<ShopFood> ReadFoodThemes(const std::string& file) {
    const DataFile themes = LoadData(file);
    const nlohmann::json& list = themes.Array("foods");
    // The limit of 64 themes goes with the id range 0 to 63 checked below, so the two have to
    // change together.
    if (list.empty() || list.size() > 64) themes.Fail("foods", "needs from 1 to 64 themes");
    std::vector<ShopFood> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = "foods[" + std::to_string(i) + "]";
        const nlohmann::json& t = list[i];
        // The order of these tests matters: indexing a const JSON object with a missing key is
        // undefined behaviour, so contains has to come before each t["id"], and the integer test
        // before the range check.
        if (!t.is_object() || !t.contains("id") || !t["id"].is_number_integer() ||
            themes.Whole(t["id"], at + ".id", 0, 63) != static_cast<int>(i)) {
            themes.Fail(at + ".id", "must equal the theme's position in the list");
        }
        if (!t.contains("sprites")) themes.Fail(at + ".sprites", "missing");
        const int sprites = themes.Whole(t["sprites"], at + ".sprites", 1, 64);
        ShopFood theme;
        // Theme 2 with 3 sprites interns "food_2_0", "food_2_1" and "food_2_2" as the random
        // pictures and "food_2_death" for death food.
        const std::string prefix = "food_" + std::to_string(i) + "_";
        for (int k = 0; k < sprites; ++k) theme.foodSpriteRandomList.push_back(core::Sprites::Intern(prefix + std::to_string(k)));
        theme.deathSprite = core::Sprites::Intern(prefix + "death");
        out.push_back(std::move(theme));
    }
    return out;
}

// What a pellet starts as. Its picture and death look are parts of the field's pellet looks.
PelletTemplate ReadPelletTemplate(const DataFile& data) {
    return PelletTemplate{data.Float("food.pellet.startScale", 0.01f, 100.0f)};
}

// Every pellet's picture and, under death food, its death look as a halo.
void AddPelletLooks(core::GameObject& field, FoodManager& food, const DataFile& data) {
    // The looks sit on the same object as the FoodManager that points at them, so the two share
    // one lifetime.
    auto& looks = field.AddComponent<PickupLooks>();
    looks.body.size = data.Float("food.pellet.spriteSize", 0.01f, 100.0f);
    looks.glow.size = data.Float("food.pellet.deathSpriteSize", 0.01f, 100.0f);
    food.pelletLooks = &looks;
}

// Ties a power's name in the scene data to its arena picture and its enum value; PowerTemplates
// searches these rows by name.
struct PowerKind {
    std::string_view name;  // as the scene data and the eater name it
    const char* sprite;     // its picture in the arena
    Power::powerType type;
};
// A new power needs a row here and a larger array size: a size raised without a row leaves an
// entry with an empty name and a null sprite. The names listed in the error text of PowerTemplates
// are written by hand and have to follow.
constexpr std::array<PowerKind, 5> kPowerKinds{{
    {power_table::kCoin, "power_coin", Power::powerType::Coin},
    {power_table::kVisibility, "power_visibility", Power::powerType::Visibility},
    {power_table::kMagnet, "power_magnet", Power::powerType::Megnet},
    {power_table::kFiveX, "power_5x", Power::powerType::FiveX},
    {power_table::kAccelarator, "power_accelarator", Power::powerType::Accelarator},
}};

// Turns the list of power names into templates, one per entry and in the same order, so an index
// into the result is also the position in the data. A name may appear more than once and then
// gives several equal templates. All of them share one start scale.
std::vector<PowerTemplate> PowerTemplates(const DataFile& data) {
    const float startScale = data.Float("powerUps.startScale", 0.01f, 100.0f);
    const nlohmann::json& list = data.Array("powerUps.powers");
    // Entry 1 is every dropped power-up's template, so a shorter list cannot run a match.
    if (list.size() < 2 || list.size() > 64) data.Fail("powerUps.powers", "needs from 2 to 64 entries (entry 1 is the dropped kind)");
    std::vector<PowerTemplate> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = "powerUps.powers[" + std::to_string(i) + "]";
        if (!list[i].is_string()) data.Fail(at, "expected a power name");
        const PowerKind* kind = nullptr;
        for (const PowerKind& k : kPowerKinds) {
            // The search runs on after a match, so if two rows had the same name, the later one
            // would be taken.
            if (list[i].get<std::string>() == k.name) kind = &k;
        }
        // An unknown name has to end the build here, because the next line reads through kind.
        if (!kind) data.Fail(at, "unknown power \"" + list[i].get<std::string>() + "\" (Coin, Visibility, Magnet, 5x, Accelarator)");
        out.push_back({kind->type, core::Sprites::Intern(kind->sprite), startScale});
    }
    return out;
}

// Reads and checks the effect's values once, while the scene is built, so a bad value shows up
// then and not at the first spawn. The returned function builds a new effect object on each call.
core::Template SpawnEffectTemplate(const DataFile& data) {
    const core::SpriteId sprite = core::Sprites::Intern(data.String("spawnEffect.sprite"));
    const core::Rgba color = data.Color("spawnEffect.color");
    const int count = data.Count("spawnEffect.count", 1000);
    const float duration = data.Float("spawnEffect.duration", 0.01f, 60.0f);
    const float speed = data.Float("spawnEffect.speed", 0.0f, 1000.0f);
    const float size = data.Float("spawnEffect.size", 0.01f, 100.0f);
    // Captures by value because the function is called after these locals are gone.
    return [=](core::Engine& engine) -> core::GameObject& {
        core::GameObject& root = engine.Create("SpawnEffect");
        auto& fx = root.AddComponent<core::ParticleEffect>();
        fx.sprite = sprite;
        fx.color = color;
        fx.count = count;
        fx.duration = duration;
        fx.speed = speed;
        fx.size = size;
        fx.seed = static_cast<std::uint32_t>(root.sequence());  // each burst scatters differently
        return root;
    };
}

// Adds one more source to the object, so a single object can carry several; the caller keeps the
// returned reference to tell them apart.
core::AudioSource& AddSource(core::GameObject& o, const char* clip, bool loop) {
    auto& s = o.AddComponent<core::AudioSource>();
    s.clip = clip;
    s.loop = loop;
    s.playOnAwake = loop;  // the music starts with the scene; effects wait for their moment
    return s;
}

// One timer bar: the power's picture, then the bar's background with its fill on top. The bar is
// off until its power is taken.
core::GameObject& MakeBar(core::Engine& engine, core::GameObject& canvas, const DataFile& data, int row,
                          const char* name, const char* icon, PowerProgress::powers kind) {
    const float left = data.Float("bars.left", -10000.0f, 10000.0f), top = data.Float("bars.top", -10000.0f, 10000.0f);
    const float spacing = data.Float("bars.spacing", -10000.0f, 10000.0f);
    const core::Vec2 bar = data.Pair("bars.barSize", 0.0f, 10000.0f);
    const float iconSize = data.Float("bars.iconSize", 1.0f, 1000.0f);

    core::GameObject& root = engine.Create(name, &canvas);
    auto& frame = root.AddComponent<core::Widget>();
    // Anchor and pivot are both the middle of the left edge, so the offset is measured from there.
    // With top -100 and spacing 60, rows 0 to 3 get the vertical offsets -100, -40, 20 and 80.
    frame.anchorMin = frame.anchorMax = {0.0f, 0.5f};
    frame.pivot = {0.0f, 0.5f};
    frame.offset = {left, top + spacing * static_cast<float>(row)};
    // The width is icon, gap of 8 and bar: an icon of 48 and a bar 200 wide give 256. The bar's
    // own offset below uses the same gap (48 + 8 = 56), so change both together.
    frame.size = {iconSize + 8.0f + bar.x, iconSize};

    core::GameObject& iconObject = engine.Create("Icon", &root);
    auto& picture = iconObject.AddComponent<core::Image>();
    picture.sprite = core::Sprites::Intern(icon);
    picture.anchorMin = picture.anchorMax = picture.pivot = {0.0f, 0.5f};
    picture.size = {iconSize, iconSize};

    core::GameObject& back = engine.Create("Bar", &root);
    auto& bg = back.AddComponent<core::Image>();
    bg.sprite = core::Sprites::Intern("ui_bar_bg");
    bg.nineSlice = 8.0f;
    bg.anchorMin = bg.anchorMax = bg.pivot = {0.0f, 0.5f};
    bg.offset = {iconSize + 8.0f, 0.0f};
    bg.size = bar;

    core::GameObject& fillObject = engine.Create("Fill", &back);
    auto& fill = fillObject.AddComponent<core::Image>();
    fill.sprite = core::Sprites::Intern("ui_bar_fill");
    fill.fill = core::FillMode::Horizontal;
    // With anchors on opposite corners the fill stretches with its parent, and size becomes a
    // difference from the parent's size: in a bar of 200 by 20 the fill measures 196 by 16.
    fill.anchorMin = {0.0f, 0.0f};
    fill.anchorMax = {1.0f, 1.0f};
    fill.size = {-4.0f, -4.0f};

    auto& progress = root.AddComponent<PowerProgress>();
    progress.pwr = kind;
    progress._Progress = &fill;
    // Switched off before it is placed, so the bar enters the scene already hidden.
    root.SetActive(false);
    engine.Place(root);
    return root;
}

// Three plain numbers in braces become a JSON array, [x, y, z], not an object.
nlohmann::json Vec(const core::Vec3& v) { return {v.x, v.y, v.z}; }

// Registers one named inspector per subject. Those that read a manager look up its instance when
// they are called, not here, so they follow whatever exists at that moment. With no manager they
// give zero counts, an empty array or object, or null.
void AddInspectors(core::Engine& engine) {
    core::AddInspector(engine, "pellets", [] {
        int count = 0, death = 0;
        if (const FoodManager* field = FoodManager::instance) {
            for (const Food* f : field->Pellets()) {
                ++count;
                if (f->deathFood) ++death;
            }
        }
        return nlohmann::json{{"count", count}, {"deathCount", death}, {"fieldCount", count - death}};
    });
    core::AddInspector(engine, "powerups", [] {
        nlohmann::json out = nlohmann::json::array();
        const PowerManager* field = PowerManager::instance;
        if (!field) return out;
        for (const Power* p : field->Powers()) {
            // "active" is the state of the manager's object, so it is the same in every entry; the
            // other values belong to the single power.
            out.push_back({{"kind", Power::NameOf(p->_powersType)},
                           {"position", Vec(p->position())},
                           {"isDeathPower", p->isDeathPower},
                           {"timerToDestroy", p->timerToDestroy},
                           {"active", field->object().activeInHierarchy()}});
        }
        return out;
    });
    core::AddInspector(engine, "bots", [] {
        nlohmann::json out = nlohmann::json::array();
        if (!Population::instance) return out;
        for (std::size_t i = 0; i < Population::instance->snakes.size(); ++i) {
            core::GameObject* o = Population::instance->snakes[i].get();
            const Snake* s = o ? o->GetComponent<Snake>() : nullptr;
            // A slot with no object or no Snake is still listed, so "index" keeps matching the
            // position in Population::snakes. "alive" is therefore false in two forms: with the
            // index alone for an empty slot, and with all details for a snake that is dying.
            if (!s) {
                out.push_back({{"index", i}, {"alive", false}});
                continue;
            }
            out.push_back({{"index", i}, {"alive", !s->dieing}, {"snakeId", s->snakeId}, {"snakeName", s->snakeName},
                           {"points", s->points}, {"position", Vec(o->position())}});
        }
        return out;
    });
    core::AddInspector(engine, "bars", [] {
        nlohmann::json out = nlohmann::json::object();
        const GameManager* gm = GameManager::instance;
        if (!gm) return out;
        const std::pair<const char*, core::GameObject*> bars[] = {{"magnet", gm->_magnetPowerProgress.get()},
                                                                  {"fiveX", gm->_fiveXPowerProgress.get()},
                                                                  {"visibility", gm->_visibilityPowerProgress.get()},
                                                                  {"accelarator", gm->_accelarationPowerProgress.get()}};
        for (const auto& [name, bar] : bars) {
            const PowerProgress* p = bar ? bar->GetComponent<PowerProgress>() : nullptr;
            // "on" also depends on the parents: a bar that is switched on under a hidden canvas
            // reads as off. A missing bar reads as off with a fill of 0.
            out[name] = {{"on", bar && bar->activeInHierarchy()},
                         {"fill", p && p->_Progress ? p->_Progress->fillAmount() : 0.0f}};
        }
        return out;
    });
    core::AddInspector(engine, "audio", [] {
        const SoundManager* sm = SoundManager::instance;
        // Both returns spell out nlohmann::json, because a lambda without a declared return type
        // needs the same type from each; the default value is JSON null.
        if (!sm) return nlohmann::json();
        auto n = [](const core::AudioSource* s) { return s ? s->playCount() : 0; };
        auto muted = [](const core::AudioSource* s) { return s && s->mute(); };
        // "muted" is taken from the music source alone; a missing source counts as not muted, with
        // 0 plays.
        return nlohmann::json{{"click", n(sm->clickSource)},   {"bg", n(sm->bgSource)},
                              {"die", n(sm->dieSource)},       {"pickup", n(sm->pickupSource)},
                              {"power", n(sm->powerPickSource)}, {"muted", muted(sm->bgSource)}};
    });
    core::AddInspector(engine, "vibrations", [&engine] {
        // Only the recording services keep a list of vibrations. With others the count is 0, and
        // "recorded" tells that apart from a run in which nothing vibrated.
        const auto* rec = dynamic_cast<const core::RecordingServices*>(&engine.services());
        return nlohmann::json{{"count", rec ? static_cast<int>(rec->vibrations.size()) : 0},
                              {"recorded", rec != nullptr}};
    });
}

}  // namespace

// Reads arena.json once and hands the same data to each step. The pickup scan has to stay ahead of
// the snakes, and GameManager has to exist by the time the bars are handed over.
void BuildArenaPart(SceneContext& ctx) {
    core::Engine& engine = ctx.engine;
    const DataFile data = LoadData("arena.json");

    // Trigger cells of 8 units: a bot's brain circle with a segment's reach (about 15 units
    // across) covers 2 to 3 cells a side, and a body walks into a new cell every few segments, so
    // physics looks up far fewer cells per frame than with the engine's finer default.
    engine.physics().SetCellSize(8.0f);

    // Created before any snake, so the pickups' pass runs before the heads move each frame.
    core::GameObject& scanObject = engine.Create("ArenaScan");
    scanObject.AddComponent<ArenaScan>().useGrid = data.Bool("useGrid", true);
    engine.Place(scanObject);

    core::GameObject& populationObject = engine.Create("Population");
    auto& population = populationObject.AddComponent<Population>();
    population.small = data.Count("population.small", 10000);
    population.medium = data.Count("population.medium", 10000);
    population.big = data.Count("population.big", 10000);
    population.spawnCircleLenght = data.Float("population.spawnCircleLenght", 10.0f, 100000.0f);
    const nlohmann::json& names = data.Array("population.boatSnakeName");
    if (names.empty() || names.size() > 10000) data.Fail("population.boatSnakeName", "needs from 1 to 10000 names");
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The type test comes first because get<std::string> throws on other JSON types. The limit
        // counts bytes, not letters: a name in Cyrillic, at two bytes a letter in UTF-8, may have
        // 16.
        if (!names[i].is_string() || names[i].get<std::string>().empty() || names[i].get<std::string>().size() > 32) {
            data.Fail("population.boatSnakeName[" + std::to_string(i) + "]", "expected a name of 1 to 32 bytes");
        }
        population.boatSnakeName.push_back(names[i].get<std::string>());
    }
    population.snakeObjectTemplate = SnakeTemplate();
    population.spawnEffect = SpawnEffectTemplate(data);
    engine.Place(populationObject);

    core::GameObject& foodObject = engine.Create("FoodManager");
    auto& food = foodObject.AddComponent<FoodManager>();
    food.foodQuantity = data.Count("food.foodQuantity", 200000);
    food.totalFoodObject = ReadFoodThemes(data.String("food.themes"));
    food.foodTemplate = ReadPelletTemplate(data);
    AddPelletLooks(foodObject, food, data);
    engine.Place(foodObject);

    core::GameObject& powerObject = engine.Create("PowerManager");
    auto& power = powerObject.AddComponent<PowerManager>();
    power.PowerQuantity = data.Count("powerUps.PowerQuantity", 10000);
    power.powers = PowerTemplates(data);
    auto& powerLooks = powerObject.AddComponent<PickupLooks>();
    // Only the body size is set for powers; the glow keeps the defaults of PickupLooks.
    powerLooks.body.size = data.Float("powerUps.spriteSize", 0.01f, 100.0f);
    power.powerLooks = &powerLooks;
    engine.Place(powerObject);

    core::GameObject& soundObject = engine.Create("SoundManager");
    auto& sound = soundObject.AddComponent<SoundManager>();
    sound.clickSource = &AddSource(soundObject, "sfx_click", false);
    sound.bgSource = &AddSource(soundObject, "music_loop", true);
    sound.dieSource = &AddSource(soundObject, "sfx_death", false);
    sound.pickupSource = &AddSource(soundObject, "sfx_pickup", false);
    sound.powerPickSource = &AddSource(soundObject, "sfx_power", false);
    engine.Place(soundObject);

    // Uses the HUD canvas when an earlier part has set one; otherwise the bars get a canvas of
    // their own.
    core::GameObject* canvas = ctx.hudCanvas;
    if (!canvas) {
        canvas = &engine.Create("PowerBarsCanvas");
        canvas->AddComponent<core::Canvas>();
        engine.Place(*canvas);
    }
    GameManager* gm = GameManager::instance;
    // The row number sets the bar's place in the column. Coin is the one kind in kPowerKinds that
    // gets no bar here.
    core::GameObject& magnet = MakeBar(engine, *canvas, data, 0, "MagnetPowerProgress", "icon_magnet", PowerProgress::powers::magnet);
    core::GameObject& fiveX = MakeBar(engine, *canvas, data, 1, "FiveXPowerProgress", "icon_5x", PowerProgress::powers::fiveX);
    core::GameObject& visibility =
        MakeBar(engine, *canvas, data, 2, "VisibilityPowerProgress", "icon_visibility", PowerProgress::powers::visibility);
    core::GameObject& accelarator =
        MakeBar(engine, *canvas, data, 3, "AccelarationPowerProgress", "icon_accelarator", PowerProgress::powers::accelarator);
    // Without a GameManager the bars are still built, but they stay off here and the "bars"
    // inspector returns an empty object.
    if (gm) {
        gm->_magnetPowerProgress = &magnet;
        gm->_fiveXPowerProgress = &fiveX;
        gm->_visibilityPowerProgress = &visibility;
        gm->_accelarationPowerProgress = &accelarator;
    }

    AddInspectors(engine);
}

}  // namespace scenes
