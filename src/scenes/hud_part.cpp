#include "flow/game_manager.h"
#include "flow/the_game_controller.h"
#include "core/ui.h"
#include "scenes/data.h"
#include "scenes/scene_parts.h"

namespace scenes {

namespace {

// Anchors the widget at `anchor` (pivot on the same point) with the size and offset of `path`.
void Lay(core::Widget& w, const DataFile& data, const std::string& path, core::Vec2 anchor) {
    w.anchorMin = w.anchorMax = w.pivot = anchor;
    w.size = data.Pair(path + ".size", 0.0f, 10000.0f);
    w.offset = data.Pair(path + ".offset", -10000.0f, 10000.0f);
}

// A bold label in the pill, held to its left or right end.
core::Label& PillLabel(core::Engine& engine, core::GameObject& pill, const DataFile& data, const std::string& name,
                       const std::string& path, core::TextAlign align) {
    core::GameObject& o = engine.Create(name, &pill);
    auto& label = o.AddComponent<core::Label>();
    Lay(label, data, path, {align == core::TextAlign::Left ? 0.0f : 1.0f, 0.5f});
    label.fontSize = data.Float(path + ".fontSize", 1.0f, 500.0f);
    label.color = data.Color(path + ".color");
    label.align = align;
    label.bold = true;
    return label;
}

// A caption of the pill: a short text, so it stays inside it.
std::string Caption(const DataFile& data, const std::string& path) {
    std::string text = data.String(path);
    if (text.empty() || text.size() > 64) data.Fail(path, "needs 1 to 64 bytes of text");
    return text;
}

}  // namespace

// The coin pill at the top of the screen: the bank on the menu, the match's coins in play. It sits on
// its own canvas above the others because every screen of the game shows the coin label.
void BuildHudPart(SceneContext& ctx) {
    core::Engine& engine = ctx.engine;
    const DataFile data = LoadData("hud.json");

    core::GameObject& canvas = engine.Create(data.String("coins.canvas"));
    auto& c = canvas.AddComponent<core::Canvas>();
    c.sortOrder = data.Int("coins.sortOrder", -1000, 1000);
    if (data.Has("coins.compactSize")) c.compactSize = data.Pair("coins.compactSize", 1.0f, 100000.0f);

    core::GameObject& pill = engine.Create("CoinPill", &canvas);
    auto& panel = pill.AddComponent<core::Image>();
    Lay(panel, data, "coins.panel", {0.5f, 0.0f});
    panel.sprite = core::Sprites::Intern(data.String("coins.panel.sprite"));
    panel.nineSlice = data.Float("coins.panel.nineSlice", 0.0f, 1000.0f);
    panel.color = data.Color("coins.panel.color");

    core::GameObject& iconObject = engine.Create("CoinIcon", &pill);
    auto& icon = iconObject.AddComponent<core::Image>();
    Lay(icon, data, "coins.icon", {0.0f, 0.5f});
    icon.sprite = core::Sprites::Intern(data.String("coins.icon.sprite"));

    core::Label& label = PillLabel(engine, pill, data, "_totalCoin_text", "coins.label", core::TextAlign::Left);
    label.text = std::to_string(TheGameController::GetTotalCoin());
    core::Label& caption = PillLabel(engine, pill, data, "_totalCoin_caption", "coins.caption", core::TextAlign::Right);
    const std::string bankCaption = Caption(data, "coins.caption.bank");
    const std::string matchCaption = Caption(data, "coins.caption.match");
    caption.text = bankCaption;
    engine.Place(canvas);

    // The match controller writes the label; the scene only hands it over when none is set.
    if (GameManager* gm = GameManager::instance; gm && !gm->_totalCoin_text) {
        gm->_totalCoin_text = &label;
        gm->_totalCoin_caption = &caption;
        gm->coinBankCaption = bankCaption;
        gm->coinMatchCaption = matchCaption;
    }
}

}  // namespace scenes
