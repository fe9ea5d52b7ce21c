#pragma once
#include <vector>

namespace ls {

// Button sounds of the menus and the shop.
class UiClips {
public:
    // A dry tick for ordinary buttons.
    static std::vector<float> Click(int sampleRate);
    // Two rising blips: play, equip, confirm.
    static std::vector<float> ClickConfirm(int sampleRate);
    // Two falling blips: back, close.
    static std::vector<float> ClickBack(int sampleRate);
    // A coin-like ding for buying and rewards.
    static std::vector<float> ClickCoin(int sampleRate);

private:
    static void Blip(std::vector<float>& out, int sampleRate, double at, float frequency, double seconds,
                     float level);
};

}  // namespace ls
