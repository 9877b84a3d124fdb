// The game scene's screens: every canvas, panel and dialog built from assets/screens/, handed to
// the managers' fields by object name, and the dump sections that show them.

#include <map>

#include "core/dump_sections.h"
#include "core/singleton.h"
#include "core/ui_layout.h"
#include "flow/game_manager.h"
#include "presentation/ability_manager.h"
#include "presentation/score_board.h"
#include "presentation/settings_manager.h"
#include "presentation/sound_manager.h"
#include "scenes/data.h"
#include "scenes/scene_parts.h"
#include "scenes/ui_builder.h"

namespace scenes {

namespace {

// Screen objects and labels by the field name they are bound to, for the dump. Rebuilt at every
// load of the game scene, so it lives on a scene object.
class ScreenDirectory : public core::Singleton<ScreenDirectory> {
public:
    // Keys are the names a dump reader sees. Most entries come from the binding helpers below, and
    // later parts add theirs through ListScreen or BuildMetaPart. Readers must test each reference
    // for null before using it, as the "screens" and "labels" inspectors do.
    std::map<std::string, core::ObjectRef> screens;
    std::map<std::string, core::Ref<core::Label>> labels;

protected:
    // Claiming the shared instance is what lets ListScreen, BuildMetaPart and the inspectors find
    // the directory without being handed it.
    void Awake() override { Claim(core::Keep::Latest); }
};

// BuildScreensPart builds these in this order, so ctx.screens ends up with nine entries in the
// same order. A new screen file has to be added here before any field can be bound to an object in
// it.
const char* const kScreenFiles[] = {"menu.json",     "ingame.json",   "doordie.json", "gameover.json",
                                    "ability.json",  "shop.json",     "settings.json", "pause.json",
                                    "dialogs.json"};

// The named object of whichever screen holds it; a scene-data error when none does.
class Screens {
public:
    // Keeps a reference to the context's vector, not a copy, so a Screens must not outlive the
    // SceneContext. The build functions only make one on the stack.
    explicit Screens(std::vector<Screen>& all) : all_(all) {}

    // Throwing here makes a renamed or missing object stop the scene build with its name in the
    // message, instead of leaving a null field that fails later in play.
    core::GameObject& Object(const std::string& name) const {
        if (const Screen* s = ScreenHolding(all_, name)) return s->Object(name);
        throw DataError("assets/screens: no screen holds the object \"" + name + "\" the game needs");
    }
    template <class T>
    T& Get(const std::string& name) const {
        // A name that exists but sits on another kind of widget gets an error of its own, so the
        // two mistakes can be told apart in the screen data.
        T* c = Object(name).GetComponent<T>();
        if (!c) throw DataError("assets/screens: the object \"" + name + "\" has no widget of the kind the game needs");
        return *c;
    }

private:
    std::vector<Screen>& all_;
};

// Fills the match controller's fields from the built screens. The two helpers write the same
// pointer to the field and to the directory, so the dump shows the very objects the controller
// switches and writes to.
void BindGameManager(GameManager& gm, const Screens& s, ScreenDirectory& dir) {
    // The name serves twice: as the object to look up in the screen data and as the key in the
    // `screens` section.
    const auto screen = [&](const char* name, core::ObjectRef& field) {
        core::GameObject& object = s.Object(name);
        field = &object;
        dir.screens[name] = &object;
    };
    const auto label = [&](const char* name, core::Ref<core::Label>& field) {
        core::Label& text = s.Get<core::Label>(name);
        field = &text;
        dir.labels[name] = &text;
    };
    screen("mainMenuCanvas", gm.mainMenuCanvas);
    screen("InGameCanvas", gm.InGameCanvas);
    screen("gameOverCanvas", gm.gameOverCanvas);
    screen("doOrDieCanvas", gm.doOrDieCanvas);
    screen("_abilityPanel", gm._abilityPanel);
    screen("_shopPanel", gm._shopPanel);
    screen("_settingPanel", gm._settingPanel);
    screen("quitDialog", gm.quitDialog);
    screen("pauseCanvas", gm.pauseCanvas);
    // Bound directly and not through the helper, so this object gets no entry in the `screens`
    // section.
    gm.quit_Btn = &s.Object("OpenQuitDialog");
    // These strings are lookup keys, so odd spellings such as "GameOverLenghtText" and
    // "GamoverRankText" must match the object names in the screen files letter for letter.
    // Correcting one on this side alone makes the lookup throw.
    label("GameOverLenghtText", gm.GameOverLenghtText);
    label("GameOverCoinText", gm.GameOverCoinText);
    label("GameOverClaimDoubleText", gm.GameOverClaimDoubleText);
    label("GamoverRankText", gm.GamoverRankText);
    label("doOrDieWeightText", gm.doOrDieWeightText);
    label("doOrDieRankText", gm.doOrDieRankText);
    label("doOrDieCoinText", gm.doOrDieCoinText);
    label("coinRespawnText", gm.coinRespawnText);
    label("gameOverKillText", gm.gameOverKillText);
    label("_timerText", gm._timerText);
    label("pauseWeightText", gm.pauseWeightText);
    label("pauseRankText", gm.pauseRankText);
    label("pauseCoinText", gm.pauseCoinText);
    // The buttons and the bar are fetched by component, so an object of the right name without
    // that widget is refused. They are not listed in the directory; GameManagerSection reports the
    // bar's fill.
    gm.coinRespawn_Btn = &s.Get<core::Button>("CoinToRespawn");
    gm.watchVideoToRespawn_Btn = &s.Get<core::Button>("ClickWatchVideoToRespawn");
    gm.claimIntoDouble_Btn = &s.Get<core::Button>("ClickClaimIntoDouble");
    gm._progressBar = &s.Get<core::Image>("_progressBar");
}

// Fills two parallel sets of upgrade widgets, the plain fields and the ones ending in _GO. The
// fields here are raw pointers, while the game manager's are references of the engine's own types,
// which is why this function has its own pair of helpers.
void BindAbilityManager(AbilityManager& am, const Screens& s, ScreenDirectory& dir) {
    const auto screen = [&](const std::string& name, core::GameObject*& field) {
        field = &s.Object(name);
        dir.screens[name] = field;
    };
    const auto label = [&](const std::string& name, core::Label*& field) {
        field = &s.Get<core::Label>(name);
        dir.labels[name] = field;
    };
    // The field's fixed size decides how many objects must exist, numbered from 0. The number
    // comes after any suffix: "_selected_mag_GO" looks up "_selected_mag_GO0", then
    // "_selected_mag_GO1" and so on, and a gap in the numbering throws.
    const auto marks = [&](const std::string& name, AbilityManager::Marks& field) {
        for (std::size_t i = 0; i < field.size(); ++i) field[i] = &s.Object(name + std::to_string(i));
    };
    screen("watchVideoDialog", am.watchVideoDialog);
    screen("watchVideoDialog_GO", am.watchVideoDialog_GO);
    screen("networkDialog", am.networkDialog);
    // Each pass binds one whole set, with the suffix added to every object name. In the "_GO" pass
    // the label "magnetPrize_GO" goes to am.magnetPrize_GO and is listed in the dump under that
    // same name.
    for (const char* sfx : {"", "_GO"}) {
        const bool go = *sfx != '\0';
        const std::string x = sfx;
        marks("_selected_mag" + x, go ? am._selected_mag_GO : am._selected_mag);
        marks("_selected_FiveX" + x, go ? am._selected_FiveX_GO : am._selected_FiveX);
        marks("_selected_Zoom" + x, go ? am._selected_Zoom_GO : am._selected_Zoom);
        marks("_selected_Accelarator" + x, go ? am._selected_Accelarator_GO : am._selected_Accelarator);
        label("magnetPrize" + x, go ? am.magnetPrize_GO : am.magnetPrize);
        label("fiveXPrize" + x, go ? am.fiveXPrize_GO : am.fiveXPrize);
        label("accelaratorPrize" + x, go ? am.accelaratorPrize_GO : am.accelaratorPrize);
        label("visibilityPrize" + x, go ? am.visibilityPrize_GO : am.visibilityPrize);
        (go ? am.magnetDone_GO : am.magnetDone) = &s.Object("magnetDone" + x);
        (go ? am.fivexDone_GO : am.fivexDone) = &s.Object("fivexDone" + x);
        (go ? am.accelarationDone_GO : am.accelarationDone) = &s.Object("accelarationDone" + x);
        (go ? am.visibilityDone_GO : am.visibilityDone) = &s.Object("visibilityDone" + x);
    }
    // The upgrade buttons stay outside the loop because the objects of the second set do not end
    // in "_GO", so the suffix rule cannot produce their names.
    am.magnetUpgrade_Btn = &s.Object("UpgradeMagnet");
    am.fivexUpgrade_Btn = &s.Object("UpgradeFiveX");
    am.visibilityUpgradeBtn = &s.Object("UpgradeVisibility");
    am.accelaratorUpgrade_Btn = &s.Object("UpgradeAccelarator");
    am.magnetUpgrade_Btn_GO = &s.Object("UpgradeMagnet_GameOver");
    am.fivexUpgrade_Btn_GO = &s.Object("UpgradeFiveX_GameOver");
    // This key ends in "_GamerOver", unlike its three neighbours. It can only change together with
    // the object's name in the screen file.
    am.visibilityUpgradeBtn_GO = &s.Object("UpgradeVisibility_GamerOver");
    am.accelaratorUpgrade_Btn_GO = &s.Object("UpgradeAccelarator_GameOver");
}

// Gives one entry per active canvas, with the label texts and buttons found beneath it. The walk
// does not stop at a canvas nested inside another, so the inner one's widgets appear under both.
nlohmann::json CanvasesSection(core::Engine& engine) {
    nlohmann::json out = nlohmann::json::array();
    engine.ForEachObject([&](core::GameObject& o) {
        const auto* canvas = o.GetComponent<core::Canvas>();
        if (!canvas || !o.activeInHierarchy()) return;
        nlohmann::json labels = nlohmann::json::array(), buttons = nlohmann::json::array();
        // Depth first over the canvas's subtree, in child order.
        std::vector<const core::GameObject*> stack{&o};
        while (!stack.empty()) {
            const core::GameObject* n = stack.back();
            stack.pop_back();
            // Skipping before the children are pushed drops the whole hidden subtree. A disabled
            // label is left out too, but a disabled button is still listed, with "active" telling
            // its state.
            if (!n->activeInHierarchy()) continue;
            if (const auto* l = n->GetComponent<core::Label>(); l && l->enabled()) labels.push_back(l->text);
            if (const auto* b = n->GetComponent<core::Button>()) {
                buttons.push_back({{"name", n->name()}, {"active", b->IsActiveAndEnabled()}, {"interactable", b->interactable}});
            }
            // Children are pushed last to first because the stack pops the newest. With children A
            // and B, B is pushed, then A, so A and everything below it is visited before B.
            for (auto it = n->children().rbegin(); it != n->children().rend(); ++it) stack.push_back(*it);
        }
        out.push_back({{"canvas", o.name()}, {"sortOrder", canvas->sortOrder}, {"labels", labels}, {"buttons", buttons}});
    });
    return out;
}

// Maps object name to button state and includes hidden buttons, with "on" false. Names are the
// keys, so if two buttons share a name, the one visited later replaces the earlier.
nlohmann::json ButtonsSection(core::Engine& engine) {
    nlohmann::json out = nlohmann::json::object();
    engine.ForEachObject([&](core::GameObject& o) {
        if (const auto* b = o.GetComponent<core::Button>()) {
            // Where it lies on the screen, so a test can press it as a player would.
            const core::Rect r = core::WidgetRect(*b, engine.input().screenSize);
            // "on" tells only whether the object is active in the hierarchy; the button's own
            // enabled state does not enter into it, unlike "active" in the canvases section.
            out[o.name()] = {{"on", o.activeInHierarchy()},
                             {"interactable", b->interactable},
                             {"dimmed", b->dimmed},
                             {"rect", {r.x, r.y, r.w, r.h}}};
        }
    });
    return out;
}

// Every caption on screen with the height its letters are drawn at, in screen pixels, so a test
// can tell whether a small screen shows it readably.
nlohmann::json CaptionsSection(core::Engine& engine) {
    nlohmann::json out = nlohmann::json::array();
    engine.ForEachObject([&](core::GameObject& o) {
        const auto* l = o.GetComponent<core::Label>();
        // Hidden, disabled and empty labels are left out, since none of them puts letters on the
        // screen.
        if (!l || !l->enabled() || !o.activeInHierarchy() || l->text.empty()) return;
        const core::Canvas* canvas = core::CanvasOf(*l);
        // Turns the label's font size into screen pixels: a size of 40 on a canvas scaled by 0.5
        // is reported as 20. A label under no canvas keeps its size unscaled.
        const float k = canvas ? core::CanvasScale(*canvas, engine.input().screenSize) : 1.0f;
        out.push_back({{"name", o.name()}, {"canvas", canvas ? canvas->object().name() : ""},
                       {"fontSize", core::LabelFontSize(*l) * k}});
    });
    return out;
}

// Returns JSON null when there is no match controller, so a reader can tell that case from a
// controller whose counters are all zero.
nlohmann::json GameManagerSection() {
    const GameManager* gm = GameManager::instance;
    if (!gm) return nullptr;
    return {{"totalKill", gm->totalKill},
            {"isDie", gm->isDie},
            {"isResumeGame", gm->isResumeGame},
            {"isWatchVideoToRespawn", gm->isWatchVideoToRespawn},
            {"isClaimClick", gm->isClaimClick},
            {"foodPickupDistance", gm->foodPickupDistance},
            {"fiveXPowerValue", gm->fiveXPowerValue},
            {"_inGameCoinCounter", gm->_inGameCoinCounter},
            {"leveladscounter", gm->leveladscounter},
            {"inAppReviewCounter", gm->inAppReviewCounter},
            {"playerRank", gm->playerRank},
            {"coinToRespawnAmount", gm->coinToRespawnAmount},
            {"pressHome", gm->pressHome},
            {"pressRestart", gm->pressRestart},
            {"_progressBar", gm->_progressBar ? gm->_progressBar->fillAmount() : 0.0f}};
}

// Creates the settings manager, binds its widgets and then lays a slider over each volume bar.
// Every widget is looked up before the object is placed, so a missing one throws while the manager
// is still unplaced.
void BindSettingsManager(core::Engine& engine, const Screens& s, ScreenDirectory& dir) {
    core::GameObject& object = engine.Create("SettingsManager");
    auto& settings = object.AddComponent<SettingsManager>();
    settings.languageValue = &s.Get<core::Label>("LanguageValue");
    settings.musicFill = &s.Get<core::Image>("MusicVolumeFill");
    settings.effectsFill = &s.Get<core::Image>("EffectsVolumeFill");
    settings.musicValue = &s.Get<core::Label>("MusicVolumeValue");
    settings.effectsValue = &s.Get<core::Label>("EffectsVolumeValue");
    settings.fullScreenValue = &s.Get<core::Label>("FullScreenValue");
    settings.reduceFlashingValue = &s.Get<core::Label>("ReduceFlashingValue");
    settings.lastReplayValue = &s.Get<core::Label>("LastReplayValue");
    settings.fullScreenRow = &s.Object("FullScreenRow");
    settings.controlsPage = &s.Object("ControlsCard");
    // These labels are listed under their object names, not their field names: languageValue
    // appears as "LanguageValue".
    for (core::Label* l : {settings.languageValue, settings.musicValue, settings.effectsValue, settings.fullScreenValue,
                           settings.reduceFlashingValue, settings.lastReplayValue}) {
        dir.labels[l->object().name()] = l;
    }
    engine.Place(object);
    // Each slider's track takes presses and drags; the buttons beside it step the volume.
    const auto track = [&](const char* bar, const char* name, void (SettingsManager::*set)(float)) {
        // The slider's area is a child of the bar, with its anchors on the bar's opposite corners
        // and no extra size, so it covers the bar and follows it when the layout changes.
        core::GameObject& area = engine.Create(name, &s.Object(bar));
        auto& slider = area.AddComponent<VolumeSlider>();
        slider.anchorMin = {0.0f, 0.0f};
        slider.anchorMax = {1.0f, 1.0f};
        slider.size = {0.0f, 0.0f};
        // Only the setter is captured, and by value, because the helper's parameters are gone by
        // the time the slider is used. The manager is looked up on each call, so input without one
        // does nothing.
        slider.set = [set](float v) {
            if (SettingsManager::instance) (SettingsManager::instance->*set)(v);
        };
        engine.Place(area);
    };
    track("MusicVolumeBar", "MusicVolumeSlider", &SettingsManager::SetMusicVolume);
    track("EffectsVolumeBar", "EffectsVolumeSlider", &SettingsManager::SetEffectsVolume);
}

// Registers the dump sections. The callbacks run later than this function, so they look managers
// up through their instances each time and do not capture pointers that a scene load could make
// stale. The ones that capture the engine need it to outlive them.
void AddInspectors(core::Engine& engine) {
    core::AddInspector(engine, "screens", [] {
        nlohmann::json out = nlohmann::json::object();
        if (!ScreenDirectory::instance) return out;
        for (const auto& [name, ref] : ScreenDirectory::instance->screens) {
            const core::GameObject* o = ref.get();
            // A screen whose reference is null reads as false, the same as a hidden one.
            out[name] = o && o->activeInHierarchy();
        }
        return out;
    });
    core::AddInspector(engine, "labels", [] {
        nlohmann::json out = nlohmann::json::object();
        if (!ScreenDirectory::instance) return out;
        for (const auto& [name, ref] : ScreenDirectory::instance->labels) {
            // Visibility is not tested, so a label on a closed screen still reports its text. One
            // whose reference is null is left out.
            if (const core::Label* l = ref.get()) out[name] = l->text;
        }
        return out;
    });
    core::AddInspector(engine, "canvases", [&engine] { return CanvasesSection(engine); });
    core::AddInspector(engine, "buttons", [&engine] { return ButtonsSection(engine); });
    core::AddInspector(engine, "captions", [&engine] { return CaptionsSection(engine); });
    core::AddInspector(engine, "gameManager", [] { return GameManagerSection(); });
    core::AddInspector(engine, "leaderboard", [] { return ScoreBoard::Inspect(); });
    core::AddInspector(engine, "upgrades", [] {
        return AbilityManager::instance ? AbilityManager::instance->Inspect() : nlohmann::json();
    });
    // Merges two managers into one section. The settings manager's values go in second, and
    // update() overwrites equal keys, so on a shared key its value wins.
    core::AddInspector(engine, "settings", [] {
        nlohmann::json out = SoundManager::instance ? SoundManager::instance->Inspect() : nlohmann::json::object();
        if (SettingsManager::instance) out.update(SettingsManager::instance->Inspect());
        return out;
    });
}

}  // namespace

void BuildScreensPart(SceneContext& ctx) {
    core::Engine& engine = ctx.engine;
    // Every file is built before the first lookup, because a manager's fields are spread over
    // several screens and a name may sit in any of them.
    for (const char* file : kScreenFiles) ctx.screens.push_back(BuildScreen(engine, file));
    const Screens s(ctx.screens);
    ctx.menuCanvas = &s.Object("mainMenuCanvas");
    ctx.hudCanvas = &s.Object("InGameCanvas");

    // The directory has to exist before BindGameManager runs, since binding writes into its maps.
    core::GameObject& directoryObject = engine.Create("ScreenDirectory");
    auto& dir = directoryObject.AddComponent<ScreenDirectory>();
    engine.Place(directoryObject);
    // Needs the flow part to have made the match controller already. Without one the screens are
    // still built, but its fields and their dump entries are skipped.
    if (GameManager* gm = GameManager::instance) BindGameManager(*gm, s, dir);
}

// Does nothing when no directory exists. Listing the same field again replaces the earlier entry.
void ListScreen(const std::string& field, core::GameObject& screen) {
    if (ScreenDirectory::instance) ScreenDirectory::instance->screens[field] = &screen;
}

// Must run after the screens part, whose directory it uses and whose screens it searches. It also
// reads what the snakes part leaves behind, the joystick canvas and the player snake, so moving it
// earlier would leave those out.
void BuildMetaPart(SceneContext& ctx) {
    core::Engine& engine = ctx.engine;
    const Screens s(ctx.screens);
    ScreenDirectory& dir = *ScreenDirectory::instance;
    GameManager* gm = GameManager::instance;
    // The joystick canvas is not in any screen file and is made after the screens part has run, so
    // it joins the dump here.
    if (gm && ctx.joystickCanvas) dir.screens["InGameJoystickCanvas"] = ctx.joystickCanvas;
    if (gm && gm->_totalCoin_text) dir.labels["_totalCoin_text"] = gm->_totalCoin_text;
    if (gm && gm->_totalCoin_caption) dir.labels["_totalCoin_caption"] = gm->_totalCoin_caption;

    core::GameObject& abilityObject = engine.Create("AbilityManager");
    BindAbilityManager(abilityObject.AddComponent<AbilityManager>(), s, dir);
    engine.Place(abilityObject);

    core::GameObject& boardObject = engine.Create("ScoreBoard");
    auto& board = boardObject.AddComponent<ScoreBoard>();
    board.scoreCard = &s.Object("scoreCard");
    // Needs "ScoreRow0" to "ScoreRow9" to exist. They are added in order, so scoreText[i] is
    // always row i.
    for (int i = 0; i < 10; ++i) board.scoreText.push_back(&s.Get<core::Label>("ScoreRow" + std::to_string(i)));
    // Copies the player snake the controller holds at this moment; a later change to the
    // controller's field is not passed on by this line.
    if (gm) board.playerSnake = gm->playerSnake;
    engine.Place(boardObject);

    if (SoundManager* sound = SoundManager::instance) {
        sound->Sound_btn = &s.Get<core::Button>("ClickSoundButton");
        sound->Vibration_Btn = &s.Get<core::Button>("ClickVibrationButton");
        sound->Sound_On = core::Sprites::Intern("ui_sound_on");
        sound->Sound_Off = core::Sprites::Intern("ui_sound_off");
        sound->Vibration_on = core::Sprites::Intern("ui_vibration_on");
        sound->Vibration_Off = core::Sprites::Intern("ui_vibration_off");
    }
    BindSettingsManager(engine, s, dir);
    AddInspectors(engine);
}

}  // namespace scenes
