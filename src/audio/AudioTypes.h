/*
 * Names the kinds of channel, background music and button click by which Audio_Manager chooses
 * mixer groups and clips.
 */
#pragma once

namespace ls {

enum class TypeOfAudio { Sound = 0, Music = 1 };

enum class BackGroundType { MenuIntro = 0, Gameplay = 1, Victory = 2, Defeat = 3 };

enum class ClickType {
    BackBtn = 0,
    PlayBtn = 1,
    ShopSelect = 2,
    ShopEquip = 3,
    ShopBuy_Video = 4,
    Settings_Pause = 5,
    FreeRewards = 6,
    ShopPanalChanger = 7,
};

}  // namespace ls
