/*
 * Sells power upgrades for coins and paints the result on two panels. A press arrives through an
 * action bound in Awake, goes to a wrapper that names its panel and power, and ends in Upgrade,
 * which finds the power's stored values in kStored and its widgets through View. The stored values
 * belong to TheGameController and are common to both panels, but a purchase repaints only the
 * panel it came from; the other one catches up at its next CheckPowerAtStart or
 * CheckPowerAtGameOver. When coins are short, Upgrade opens the panel's dialog, and
 * ClickWatchVideo leads from there to a rewarded advert.
 */
#include "presentation/ability_manager.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "ads/ad_requests.h"
#include "flow/game_manager.h"
#include "flow/the_game_controller.h"

namespace {

// A power's three stored values: level, price of the next upgrade, duration in seconds.
struct Stored {
    // Names the power in the refusal log line and keys its entry in Inspect(), so a change here
    // changes that output too.
    const char* name;
    // The accessors are plain function pointers, so one Upgrade and one ShowLevels serve every
    // power, and each call asks TheGameController anew.
    int (*level)();
    void (*setLevel)(int);
    int (*price)();
    void (*setPrice)(int);
    float (*duration)();
    void (*setDuration)(float);
};

// Indexed by AbilityManager::Power.
constexpr Stored kStored[] = {
    {"magnet", TheGameController::GetMagnetUpgradeValue, TheGameController::SetMagnetUpgradeValue,
     TheGameController::GetMagnetUpgradePrize, TheGameController::SetMagnetUpgradePrize, TheGameController::GetMagnetTime,
     TheGameController::SetMagnetTime},
    {"fiveX", TheGameController::GetFiveXUpgradeValue, TheGameController::SetFiveXUpgradeValue,
     TheGameController::GetFiveXUpgradePrize, TheGameController::SetFiveXUpgradePrize, TheGameController::GetFiveXTime,
     TheGameController::SetFiveXTime},
    {"visibility", TheGameController::GetVisibilityUpgradeValue, TheGameController::SetVisibilityUpgradeValue,
     TheGameController::GetVisibilityUpgradePrize, TheGameController::SetVisibilityUpgradePrize,
     TheGameController::GetVisibilityTime, TheGameController::SetVisibilityTime},
    {"accelarator", TheGameController::GetAccelarationUpgradeValue, TheGameController::SetAccelarationUpgradeValue,
     TheGameController::GetAccelarationUpgradePrize, TheGameController::SetAccelarationUpgradePrize,
     TheGameController::GetAccelarationTime, TheGameController::SetAccelarationTime},
};

constexpr int kAdvertCoins = 100;

// A null object counts as off, so Inspect() also works on a panel whose objects are not all set.
bool IsOn(const core::GameObject* o) { return o && o->activeSelf(); }

// A price of 300 reads "X 300". ShowLevels and Upgrade both go through here, so a label looks the
// same after a repaint and after a purchase.
std::string PriceText(int price) { return "X " + std::to_string(price); }

}  // namespace

void AbilityManager::Awake() {
    Claim(core::Keep::Latest);
    // The spelled-out pair type matters: ClickWatchVideo is overloaded, and this type picks the
    // version without parameters. The strings are the bound action names, odd spellings included,
    // so renaming a method must not change its string.
    const std::pair<const char*, void (AbilityManager::*)()> operations[] = {
        {"CheckPowerAtStart", &AbilityManager::CheckPowerAtStart},
        {"CheckPowerAtGameOver", &AbilityManager::CheckPowerAtGameOver},
        {"UpgradeMagnet", &AbilityManager::UpgradeMagnet},
        {"UpgradeFiveX", &AbilityManager::UpgradeFiveX},
        {"UpgradeVisibility", &AbilityManager::UpgradeVisibility},
        {"UpgradeAccelarator", &AbilityManager::UpgradeAccelarator},
        {"UpgradeMagnet_GameOver", &AbilityManager::UpgradeMagnet_GameOver},
        {"UpgradeFiveX_GameOver", &AbilityManager::UpgradeFiveX_GameOver},
        {"UpgradeVisibility_GamerOver", &AbilityManager::UpgradeVisibility_GamerOver},
        {"UpgradeAccelarator_GameOver", &AbilityManager::UpgradeAccelarator_GameOver},
        {"ClickWatchVideo", &AbilityManager::ClickWatchVideo},
        {"ClickWatchVideo_GO", &AbilityManager::ClickWatchVideo_GO},
        {"WatchVideoToGetCoin", &AbilityManager::WatchVideoToGetCoin},
        {"CloseWatchVideoDialog", &AbilityManager::CloseWatchVideoDialog},
        {"CloseWatchVideoDialogGameOver", &AbilityManager::CloseWatchVideoDialogGameOver},
        {"CloseNetworkDialog", &AbilityManager::CloseNetworkDialog},
    };
    for (const auto& [name, operation] : operations) {
        // The member pointer is copied into the lambda because the table is local and gone once
        // Awake returns.
        engine().BindAction(std::string("AbilityManager.") + name, *this, [this, op = operation] { (this->*op)(); });
    }
}

// Only the menu panel is painted here; the game-over panel waits for a call to
// CheckPowerAtGameOver.
void AbilityManager::Start() { CheckPowerAtStart(); }

void AbilityManager::CheckPowerAtStart() { ShowLevels(Panel::menu); }

void AbilityManager::CheckPowerAtGameOver() { ShowLevels(Panel::gameOver); }

// These wrappers only fix a panel and a power, which gives them the parameterless form that the
// table in Awake needs.
void AbilityManager::UpgradeMagnet() { Upgrade(Panel::menu, Power::magnet); }
void AbilityManager::UpgradeFiveX() { Upgrade(Panel::menu, Power::fiveX); }
void AbilityManager::UpgradeVisibility() { Upgrade(Panel::menu, Power::visibility); }
void AbilityManager::UpgradeAccelarator() { Upgrade(Panel::menu, Power::accelarator); }
void AbilityManager::UpgradeMagnet_GameOver() { Upgrade(Panel::gameOver, Power::magnet); }
void AbilityManager::UpgradeFiveX_GameOver() { Upgrade(Panel::gameOver, Power::fiveX); }
void AbilityManager::UpgradeVisibility_GamerOver() { Upgrade(Panel::gameOver, Power::visibility); }
void AbilityManager::UpgradeAccelarator_GameOver() { Upgrade(Panel::gameOver, Power::accelarator); }

void AbilityManager::ClickWatchVideo() { ClickWatchVideo(Panel::menu); }
void AbilityManager::ClickWatchVideo_GO() { ClickWatchVideo(Panel::gameOver); }

// Adds to the stored bank first and then asks for the display to be refreshed: 250 coins become
// 350. No dialog is touched, since ClickWatchVideo has already hidden the panel's own before the
// advert.
void AbilityManager::WatchVideoToGetCoin() {
    const int bank = core::AddSaturated(TheGameController::GetTotalCoin(), kAdvertCoins);
    TheGameController::SetTotalCoin(bank);
    ShowBank();
}

// Declining only hides the dialog; no coins move and no advert is asked for.
void AbilityManager::CloseWatchVideoDialog() { core::SetActive(watchVideoDialog, false); }

void AbilityManager::CloseWatchVideoDialogGameOver() { core::SetActive(watchVideoDialog_GO, false); }

void AbilityManager::CloseNetworkDialog() {
    core::SetActive(networkDialog, false);
    ads::PreloadRewarded();
}

// Gathers one power's widgets so that the callers need no case per power. The view holds a
// reference to the member array of marks, so use it at once and do not keep it beyond this
// object's life.
AbilityManager::PowerView AbilityManager::View(Panel panel, Power power) const {
    const bool menu = panel == Panel::menu;
    switch (power) {
        case Power::magnet:
            return menu ? PowerView{_selected_mag, magnetUpgrade_Btn, magnetPrize, magnetDone}
                        : PowerView{_selected_mag_GO, magnetUpgrade_Btn_GO, magnetPrize_GO, magnetDone_GO};
        case Power::fiveX:
            return menu ? PowerView{_selected_FiveX, fivexUpgrade_Btn, fiveXPrize, fivexDone}
                        : PowerView{_selected_FiveX_GO, fivexUpgrade_Btn_GO, fiveXPrize_GO, fivexDone_GO};
        case Power::visibility:
            return menu ? PowerView{_selected_Zoom, visibilityUpgradeBtn, visibilityPrize, visibilityDone}
                        : PowerView{_selected_Zoom_GO, visibilityUpgradeBtn_GO, visibilityPrize_GO, visibilityDone_GO};
        // Leaves the switch for the return below it, which gives the function a result on every
        // path.
        case Power::accelarator:
            break;
    }
    return menu ? PowerView{_selected_Accelarator, accelaratorUpgrade_Btn, accelaratorPrize, accelarationDone}
                : PowerView{_selected_Accelarator_GO, accelaratorUpgrade_Btn_GO, accelaratorPrize_GO, accelarationDone_GO};
}

// Upgrade opens and ClickWatchVideo hides the dialog chosen here, so both act on the same one for
// a given panel.
core::GameObject* AbilityManager::WatchDialog(Panel panel) const {
    return panel == Panel::menu ? watchVideoDialog : watchVideoDialog_GO;
}

// Repaints every power of one panel from the stored values. At level 3 marks 0 to 3 go on, while
// the button and the done mark are left as they were.
void AbilityManager::ShowLevels(Panel panel) {
    for (Power power : {Power::magnet, Power::fiveX, Power::accelarator, Power::visibility}) {
        const Stored& stored = kStored[static_cast<int>(power)];
        const PowerView view = View(panel, power);
        if (view.price) view.price->text = PriceText(stored.price());
        const int level = stored.level();
        // The bound is inclusive because mark 0 stands for level 0; a power never upgraded still
        // shows one mark.
        for (int i = 0; i <= level; ++i) {
            core::SetActive(view.marks[static_cast<std::size_t>(i)], true);
            // Reached only in the last pass at the top level, where the button gives way to the
            // done mark. This is also the last index that Marks holds.
            if (i == power_table::kTopLevel) {
                core::SetActive(view.button, false);
                core::SetActive(view.done, true);
            }
        }
    }
}

// Buys one step. Both refusals come before the first write, so a refused press leaves coins,
// level, duration and price untouched. After that the coins, level, duration and next price all
// move together; a step added here must not return halfway through them.
void AbilityManager::Upgrade(Panel panel, Power power) {
    const Stored& stored = kStored[static_cast<int>(power)];
    const int level = stored.level();
    // The button is hidden at the top level; a press that still arrives must not take coins for
    // a ninth step that has no mark.
    if (level >= power_table::kTopLevel) {
        engine().log().Line(std::string("Upgrade refused: ") + stored.name + " is already at level " +
                            std::to_string(level));
        return;
    }
    const int price = stored.price();
    const int bank = TheGameController::GetTotalCoin();
    // Having exactly the price is enough: 200 coins pay for a price of 200 and leave 0. With 199
    // the dialog opens and nothing is stored.
    if (bank < price) {
        core::SetActive(WatchDialog(panel), true);
        return;
    }
    TheGameController::SetTotalCoin(bank - price);
    ShowBank();

    const PowerView view = View(panel, power);
    const float duration = stored.duration();
    stored.setLevel(level + 1);
    // The level was below the top one when checked above, so level + 1 is at most the last index
    // of the marks. The lower marks are not touched, as the panel is expected to show them
    // already.
    core::SetActive(view.marks[static_cast<std::size_t>(level + 1)], true);
    // Going from 7 to 8 swaps the button for the done mark at once, without waiting for the next
    // ShowLevels.
    if (level + 1 == power_table::kTopLevel) {
        core::SetActive(view.button, false);
        core::SetActive(view.done, true);
    }
    // A duration or price already at its end (a hand-edited store) stays there.
    stored.setDuration(std::min(duration + power_table::kUpgradeSeconds, power_table::kLongestSeconds));
    // The next price builds on the price just paid, not on the level, so three purchases raise it
    // by three steps. It is stored and shown after the last upgrade too, although the button is
    // then hidden.
    const int nextPrice = core::AddSaturated(price, power_table::kPriceStep);
    stored.setPrice(nextPrice);
    if (view.price) view.price->text = PriceText(nextPrice);
}

// A missing game manager is treated like an advert that is not loaded. In that case the panel's
// dialog stays open behind the network one, so the player can try again after closing it. No coins
// are added here; they come through WatchVideoToGetCoin.
void AbilityManager::ClickWatchVideo(Panel panel) {
    GameManager* gm = GameManager::instance;
    if (!gm || !gm->CheckAdLoad()) {
        core::SetActive(networkDialog, true);
        return;
    }
    core::SetActive(WatchDialog(panel), false);
    ads::ShowRewardedAd();
}

// Without a game manager nothing is redrawn, but the callers have already stored the new bank, so
// no coins are lost.
void AbilityManager::ShowBank() {
    if (GameManager* gm = GameManager::instance) gm->ShowCoinBank();
}

// Puts the stored values beside what the widgets really show, so a panel that was not repainted
// stands out. Level and price are the same for both panels, while marks, button, done and label
// are read from each panel's own objects.
nlohmann::json AbilityManager::Inspect() const {
    nlohmann::json out = nlohmann::json::object();
    for (Power power : {Power::magnet, Power::fiveX, Power::visibility, Power::accelarator}) {
        const Stored& stored = kStored[static_cast<int>(power)];
        nlohmann::json& entry = out[stored.name];
        for (Panel panel : {Panel::menu, Panel::gameOver}) {
            const PowerView view = View(panel, power);
            nlohmann::json marks = nlohmann::json::array();
            for (std::size_t i = 0; i < view.marks.size(); ++i) {
                // Records the indices of lit marks rather than a flag for each: level 2 on a
                // freshly painted panel gives 0, 1, 2.
                if (IsOn(view.marks[i])) marks.push_back(i);
            }
            entry[panel == Panel::menu ? "menu" : "gameOver"] = {
                {"level", stored.level()},
                {"price", stored.price()},
                {"marks", std::move(marks)},
                {"button", IsOn(view.button)},
                {"done", IsOn(view.done)},
                {"priceLabel", view.price ? view.price->text : std::string()},
            };
        }
    }
    return out;
}
