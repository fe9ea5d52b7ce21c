/*
 * Keeps the player's progress in PlayerPrefs, with copies in memory for quick reading. Start
 * either loads the stored values or, on the first run, writes the starting ones. Changes to gold
 * and bullets read the stored number, write the new one and refresh the copy from the store, while
 * the level is counted from its copy. ShopDatas must be filled before Start, which goes through
 * its lists.
 */
#include "progress/GameDataHandler.h"

#include <nlohmann/json.hpp>

#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Saturating.h"
#include "platform/settings/PlayerPrefs.h"

namespace ls {

namespace {
// List "Hat" and index 3 give "Hat3". List names should not end in a digit: "Gun" with 12 and
// "Gun1" with 2 would share a key.
std::string Key(const std::string& list, int index) {
    return list + std::to_string(index);
}
}  // namespace

void GameDataHandler::Awake() {
    DontDestroyOnLoad(gameObject());
}

void GameDataHandler::Start() {
    // The marker is missing only until the first run has written it; clearing it would reset gold,
    // level, bullets and items.
    if (PlayerPrefs::GetInt(ini_system_values, 0) != 0) {
        CurrentLevelNumber = PlayerPrefs::GetInt(LevelNumber, 0);
        for (auto& d : ShopDatas.shopItemsData) d.selectedItemColor = GetSelectedItemDataOf(d.nameOfItem);
        CurrentBullets = PlayerPrefs::GetInt(BulletsValue, 0);
    } else {
        PlayerPrefs::SetInt(ini_system_values, 1);
        PlayerPrefs::SetInt(GoldValue, StartingGold);
        CurrentGold = PlayerPrefs::GetInt(GoldValue, 0);
        CurrentLevelNumber = 1;
        PlayerPrefs::SetInt(LevelNumber, 1);
        for (auto& d : ShopDatas.shopItemsData) {
            // Locks the whole list first; item 0 is unlocked after this, and the other order would
            // lock it again.
            for (int i = 0; i < d.numberOfItemColors; ++i) PlayerPrefs::SetInt(Key(d.nameOfItem, i), 0);
            SetUnlockItemDataOf(d.nameOfItem, 0);
            SetSelectItemDataOf(d.nameOfItem, 0);
        }
        PlayerPrefs::SetInt(BulletsValue, StartingBullets);
        CurrentBullets = PlayerPrefs::GetInt(BulletsValue, 0);
    }
    CurrentGold = PlayerPrefs::GetInt(GoldValue, 0);
}

// Gold, level and bullets saturate: a paid win at the top of the range must not store a negative balance.
void GameDataHandler::AddGoldValue(int GoldValueX) {
    PlayerPrefs::SetInt(GoldValue, Saturating::Add(PlayerPrefs::GetInt(GoldValue, 0), GoldValueX));
    CurrentGold = PlayerPrefs::GetInt(GoldValue, 0);
}

// Does not check the balance, so the result can go below zero; CheckAndSubGoldValue is the one
// that refuses.
void GameDataHandler::SubGoldValue(int GoldValueX) {
    PlayerPrefs::SetInt(GoldValue, Saturating::Sub(PlayerPrefs::GetInt(GoldValue, 0), GoldValueX));
    CurrentGold = PlayerPrefs::GetInt(GoldValue, 0);
}

bool GameDataHandler::CheckAndSubGoldValue(int GoldValueX) {
    // Widened to 64 bits so the subtraction cannot overflow and wrap. A price equal to the balance
    // passes: 500 - 500 = 0 leaves nothing but succeeds.
    if (static_cast<int64_t>(PlayerPrefs::GetInt(GoldValue, 0)) - GoldValueX < 0) return false;
    SubGoldValue(GoldValueX);
    return true;
}

int GameDataHandler::GetGoldValue() {
    CurrentGold = PlayerPrefs::GetInt(GoldValue, 0);
    return CurrentGold;
}

// Needs Start to have run: before it CurrentLevelNumber is -1, and level 0 would be stored.
void GameDataHandler::GotoNextLevel() {
    // At the top the player replays the last number; wrapping would send them back to the tutorial.
    SetCurrentLevel(Saturating::Add(CurrentLevelNumber, 1));
}

void GameDataHandler::SetCurrentLevel(int LevelNumberX) {
    CurrentLevelNumber = LevelNumberX;
    PlayerPrefs::SetInt(LevelNumber, LevelNumberX);
}

void GameDataHandler::AddBulletValue(int BulletValueX) {
    PlayerPrefs::SetInt(BulletsValue, Saturating::Add(PlayerPrefs::GetInt(BulletsValue, 0), BulletValueX));
    CurrentBullets = PlayerPrefs::GetInt(BulletsValue, 0);
}

// An index never written reads as 0, which means locked.
int GameDataHandler::GetItemDataOf(const std::string& NameOfItem, int Index) const {
    return PlayerPrefs::GetInt(Key(NameOfItem, Index), 0);
}

void GameDataHandler::SetUnlockItemDataOf(const std::string& NameOfItem, int Index) {
    PlayerPrefs::SetInt(Key(NameOfItem, Index), 1);
}

int GameDataHandler::GetSelectedItemDataOf(const std::string& NameOfItem) const {
    return PlayerPrefs::GetInt(NameOfItem + SelectedShopData, 0);
}

// Stores the choice without checking that the item is unlocked, then updates the matching list so
// both agree.
void GameDataHandler::SetSelectItemDataOf(const std::string& NameOfItem, int SelectedIndex) {
    PlayerPrefs::SetInt(NameOfItem + SelectedShopData, SelectedIndex);
    for (auto& d : ShopDatas.shopItemsData)
        if (d.nameOfItem == NameOfItem) d.selectedItemColor = SelectedIndex;
}

void GameDataHandler::ExitGame() {
    Application::Quit();
}

void GameDataHandler::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["CurrentGold"] = CurrentGold;
    out["CurrentLevelNumber"] = CurrentLevelNumber;
    out["CurrentBullets"] = CurrentBullets;
    nlohmann::json lists = nlohmann::json::object();
    for (auto& d : ShopDatas.shopItemsData) lists[d.nameOfItem] = d.selectedItemColor;
    out["selected"] = lists;
}

}  // namespace ls
