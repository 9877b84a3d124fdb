#include "flow/game_manager.h"
#include "flow/the_game_controller.h"
#include "core/catalogue.h"
#include "core/ui.h"
#include "scenes/data.h"
#include "scenes/scene_parts.h"

namespace scenes {

namespace {

// The notice of saves that wait (a disk that is full, another program holding the store): polled
// once a frame, shown only while the player's progress is not on disk yet. While the match is
// paused no per-frame call runs, so the runner refreshes it then (RefreshSaveNotice).
class SaveNotice : public core::Component {
public:
    SaveNotice() : core::Component(core::kUpdate) { current = this; }
    ~SaveNotice() override {
        if (current == this) current = nullptr;
    }

    core::ObjectRef notice;
    core::Ref<core::Label> label;
    static inline SaveNotice* current = nullptr;

    void Refresh() {
        const core::SaveStatus status = core::PlayerPrefs::Get().status();
        const bool show = core::ShowsSaveNotice(status);
        if (!notice) return;
        // A slow save may start failing while the notice is up, so the text follows every frame.
        if (const char* text = status.failing ? kNotSavedText : kSavingText; show && label && label->text != text) {
            label->text = text;
        }
        if (notice->activeSelf() != show) notice->SetActive(show);
    }

protected:
    void Update() override { Refresh(); }

private:
    static constexpr const char* kSavingText = N_("Saving progress...");
    static constexpr const char* kNotSavedText = N_("Progress not saved yet - retrying");
};

// Anchors the widget at `anchor` (pivot on the same point) with the size and offset of `path`.
void Lay(core::Widget& w, const DataFile& data, const std::string& path, core::Vec2 anchor) {
    w.anchorMin = w.anchorMax = w.pivot = anchor;
    w.size = data.Pair(path + ".size", 0.0f, 10000.0f);
    w.offset = data.Pair(path + ".offset", -10000.0f, 10000.0f);
}

// A nine-sliced panel laid out from `path` (its sprite, slice and colour too).
core::Image& AddPanel(core::GameObject& object, const DataFile& data, const std::string& path, core::Vec2 anchor) {
    auto& panel = object.AddComponent<core::Image>();
    Lay(panel, data, path, anchor);
    panel.sprite = core::Sprites::Intern(data.String(path + ".sprite"));
    panel.nineSlice = data.Float(path + ".nineSlice", 0.0f, 1000.0f);
    panel.color = data.Color(path + ".color");
    return panel;
}

core::Label& AddLabel(core::GameObject& object, const DataFile& data, const std::string& path, core::Vec2 anchor) {
    auto& label = object.AddComponent<core::Label>();
    Lay(label, data, path, anchor);
    label.fontSize = data.Float(path + ".fontSize", 1.0f, 500.0f);
    label.color = data.Color(path + ".color");
    return label;
}

// A bold label in the pill, held to its left or right end.
core::Label& PillLabel(core::Engine& engine, core::GameObject& pill, const DataFile& data, const std::string& name,
                       const std::string& path, core::TextAlign align) {
    core::Label& label =
        AddLabel(engine.Create(name, &pill), data, path, {align == core::TextAlign::Left ? 0.0f : 1.0f, 0.5f});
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
    AddPanel(pill, data, "coins.panel", {0.5f, 0.0f});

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

    // The save notice sits low in the middle, clear of the joystick, the power bars and the board,
    // on a canvas of its own above the pause card, which may be up while a save waits.
    core::GameObject& savingCanvas = engine.Create(data.String("saving.canvas"));
    savingCanvas.AddComponent<core::Canvas>().sortOrder = data.Int("saving.sortOrder", -1000, 1000);
    core::GameObject& notice = engine.Create("SavingNotice", &savingCanvas);
    AddPanel(notice, data, "saving.panel", {0.5f, 1.0f});
    core::Label& noticeLabel = AddLabel(engine.Create("SavingNoticeText", &notice), data, "saving.label", {0.5f, 0.5f});
    notice.SetActive(false);
    auto& watcher = savingCanvas.AddComponent<SaveNotice>();
    watcher.notice = &notice;
    watcher.label = &noticeLabel;
    engine.Place(savingCanvas);
    engine.Place(canvas);

    // The match controller writes the label; the scene only hands it over when none is set.
    if (GameManager* gm = GameManager::instance; gm && !gm->_totalCoin_text) {
        gm->_totalCoin_text = &label;
        gm->_totalCoin_caption = &caption;
        gm->coinBankCaption = bankCaption;
        gm->coinMatchCaption = matchCaption;
    }
}

void RefreshSaveNotice() {
    if (SaveNotice::current) SaveNotice::current->Refresh();
}

}  // namespace scenes
