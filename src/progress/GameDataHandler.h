/*
 * Declares the stored progress, its key names and the values copied from it into memory. The
 * Current fields hold their defaults until Start has run, and the getters for level and bullets
 * return them without reading the store.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace ls {

struct ShopItemsData {
    std::string nameOfItem;
    // Indexes run from 0 to this minus 1. Raising it later is fine for existing players, as
    // unwritten items read as locked.
    int numberOfItemColors = 0;
    int selectedItemColor = 0;
};

struct ShopItemsInfo {
    std::vector<ShopItemsData> shopItemsData;
};

// The player's progress in the stored settings: gold, the next level, the bullet allowance, and which
// shop items are unlocked and equipped. The only writer of these keys. Kept across scene loads.
class GameDataHandler : public Singleton<GameDataHandler> {
    LS_COMPONENT(GameDataHandler)
public:
    // Another name for the base's current, not a second pointer.
    static inline Current<GameDataHandler>& instance = current;

    // These strings are the keys on the player's device: changing one orphans the progress saved
    // under it.
    static constexpr const char* ini_system_values = "IniSystemsValues";
    static constexpr const char* GoldValue = "Gold_";
    static constexpr const char* LevelNumber = "_Level";
    static constexpr const char* SelectedShopData = "_Selected";
    static constexpr const char* BulletsValue = "Bullets_";

    // Used on the first run only; later changes do not reach players who already have a balance.
    int StartingGold = 10000;
    int CurrentGold = 0;
    int CurrentLevelNumber = -1;
    ShopItemsInfo ShopDatas;
    int StartingBullets = 7;
    int CurrentBullets = 0;

    void Awake() override;
    void Start() override;

    void AddGoldValue(int GoldValueX);
    void SubGoldValue(int GoldValueX);
    bool CheckAndSubGoldValue(int GoldValueX);
    int GetGoldValue();
    int GetCurrentLevel() const { return CurrentLevelNumber; }
    void GotoNextLevel();
    int GetBulletValue() const { return CurrentBullets; }
    void AddBulletValue(int BulletValueX);
    int GetItemDataOf(const std::string& NameOfItem, int Index) const;
    void SetUnlockItemDataOf(const std::string& NameOfItem, int Index);
    int GetSelectedItemDataOf(const std::string& NameOfItem) const;
    void SetSelectItemDataOf(const std::string& NameOfItem, int SelectedIndex);
    void ExitGame();

    void DumpState(nlohmann::json& out) const override;

private:
    // Private, so from outside the level only moves on through GotoNextLevel.
    void SetCurrentLevel(int LevelNumberX);
};

}  // namespace ls
