#pragma once
// The power upgrades: coins buy longer magnet, 5x, visibility and accelerator powers, eight steps
// each. Two sets of screen objects, the menu's upgrades panel and the game-over screen's section,
// show the same stored levels; a dialog offers a rewarded advert for 100 coins when the bank is short.

#include <array>
#include <nlohmann/json_fwd.hpp>

#include "core/engine.h"
#include "core/singleton.h"
#include "core/ui.h"
#include "flow/power_table.h"

class AbilityManager : public core::Singleton<AbilityManager> {
public:
    // Mark i of a power is on when its level is at least i; mark 0 is on at every level.
    using Marks = std::array<core::GameObject*, power_table::kTopLevel + 1>;

    // The menu's upgrades panel.
    core::GameObject* watchVideoDialog = nullptr;
    Marks _selected_mag{};
    Marks _selected_FiveX{};
    Marks _selected_Zoom{};
    Marks _selected_Accelarator{};
    core::GameObject* magnetUpgrade_Btn = nullptr;
    core::GameObject* fivexUpgrade_Btn = nullptr;
    core::GameObject* visibilityUpgradeBtn = nullptr;
    core::GameObject* accelaratorUpgrade_Btn = nullptr;
    core::Label* magnetPrize = nullptr;
    core::Label* fiveXPrize = nullptr;
    core::Label* accelaratorPrize = nullptr;
    core::Label* visibilityPrize = nullptr;
    core::GameObject* magnetDone = nullptr;
    core::GameObject* fivexDone = nullptr;
    core::GameObject* accelarationDone = nullptr;
    core::GameObject* visibilityDone = nullptr;
    // The no-advert dialog, shared by both panels and the continue offers.
    core::GameObject* networkDialog = nullptr;
    // The game-over screen's section.
    core::GameObject* watchVideoDialog_GO = nullptr;
    Marks _selected_mag_GO{};
    Marks _selected_FiveX_GO{};
    Marks _selected_Zoom_GO{};
    Marks _selected_Accelarator_GO{};
    core::GameObject* magnetUpgrade_Btn_GO = nullptr;
    core::GameObject* fivexUpgrade_Btn_GO = nullptr;
    core::GameObject* visibilityUpgradeBtn_GO = nullptr;
    core::GameObject* accelaratorUpgrade_Btn_GO = nullptr;
    core::Label* magnetPrize_GO = nullptr;
    core::Label* fiveXPrize_GO = nullptr;
    core::Label* accelaratorPrize_GO = nullptr;
    core::Label* visibilityPrize_GO = nullptr;
    core::GameObject* magnetDone_GO = nullptr;
    core::GameObject* fivexDone_GO = nullptr;
    core::GameObject* accelarationDone_GO = nullptr;
    core::GameObject* visibilityDone_GO = nullptr;

    // Show the stored levels and prices on one panel's objects; marks are only ever switched on.
    void CheckPowerAtStart();
    void CheckPowerAtGameOver();

    void UpgradeMagnet();
    void UpgradeFiveX();
    void UpgradeVisibility();
    void UpgradeAccelarator();
    void UpgradeMagnet_GameOver();
    void UpgradeFiveX_GameOver();
    void UpgradeVisibility_GamerOver();
    void UpgradeAccelarator_GameOver();

    // Ask for a rewarded advert from the panel's dialog, or open the no-advert dialog.
    void ClickWatchVideo();
    void ClickWatchVideo_GO();
    // The reward of a coin advert: 100 coins.
    void WatchVideoToGetCoin();
    void CloseWatchVideoDialog();
    void CloseWatchVideoDialogGameOver();
    // Hides the no-advert dialog and retries the rewarded loads that had not succeeded.
    void CloseNetworkDialog();

    // Per power, for each panel: stored level and price, the marks that are on, the button and the
    // level-8 mark, and the price label's text.
    nlohmann::json Inspect() const;

protected:
    void Awake() override;
    void Start() override;

private:
    enum class Panel { menu, gameOver };
    enum class Power { magnet, fiveX, visibility, accelarator };

    // One power's objects on one panel.
    struct PowerView {
        const Marks& marks;
        core::GameObject* button;
        core::Label* price;
        core::GameObject* done;
    };

    PowerView View(Panel panel, Power power) const;
    core::GameObject* WatchDialog(Panel panel) const;
    void ShowLevels(Panel panel);
    void Upgrade(Panel panel, Power power);
    void ClickWatchVideo(Panel panel);
    void ShowBank();
};
