/*
 * Checks the loading of prizes.json from both sides: broken copies must be refused with an exact
 * message, and the shipped file must load with its items matched to the shop lists. A PrizeCase
 * goes through LoadError, which edits the parsed JSON, writes it to a temporary folder and returns
 * the text of the error. The shop is read from the shipped folder throughout, so a case differs
 * from good content by its one change.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "mission/content/ContentError.h"
#include "mission/content/ContentLoader.h"
#include "mission/content/PrizeListsLoader.h"
#include "support/Process.h"

using namespace ls;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

const fs::path kContent = LONGSHOT_CONTENT_DIR;

// prizes.json with one change, in a folder of its own beside the shipped shop lists.
std::string LoadError(const std::function<void(json&)>& change) {
    // A fresh folder per case: ctest runs the cases side by side, and other builds' suites too.
    const TempDir dir;
    // The prefix cut from the message below is measured by this string's length, so the path is
    // put in its normal form first.
    const fs::path root = fs::path(dir.path).lexically_normal();
    json j = json::parse(std::ifstream(kContent / "prizes.json"));
    change(j);
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // loader opens the file.
    std::ofstream(root / "prizes.json") << j.dump(2);
    // Stays if the loader accepts the change, so the case fails with a readable difference.
    std::string error = "(no error)";
    try {
        PrizeListsLoader::Load(root, ContentLoader::LoadShop(kContent));
    } catch (const ContentError& e) {
        error = e.what();
        // Removes the folder and the separator after it, so the message starts at prizes.json and
        // does not vary with the temporary folder.
        error.replace(0, root.string().size() + 1, "");
    }
    return error;
}

// The name becomes the end of the test's name, so it must be unique and made of letters, digits or
// underscores. The message is compared whole, not searched for.
struct PrizeCase {
    const char* name;
    std::function<void(json&)> change;
    const char* message;
};

class BrokenPrizes : public ::testing::TestWithParam<PrizeCase> {};

TEST_P(BrokenPrizes, NamesTheListAndTheFault) {
    EXPECT_EQ(LoadError(GetParam().change), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    PrizeContent, BrokenPrizes,
    ::testing::Values(
        PrizeCase{"EmptySequence", [](json& j) { j["winScreen"]["sequence"] = json::array(); },
                  "prizes.json: winScreen.sequence: must not be empty"},
        PrizeCase{"EmptyOfferList", [](json& j) { j["shopItemOffer"]["items"] = json::array(); },
                  "prizes.json: shopItemOffer.items: must not be empty"},
        PrizeCase{
            "UnknownItem", [](json& j) { j["winScreen"]["sequence"][1]["item"] = "Ninja"; },
            "prizes.json: winScreen.sequence[1].item: \"Ninja\" is not an item of the shop list Characters"},
        PrizeCase{"ItemOfAnotherList",
                  [](json& j) {
                      // A braced list of pairs that begin with strings becomes a JSON object, so
                      // this replaces the whole prize.
                      j["flyingBox"]["items"][0] = {{"type", "Gun"}, {"item", "Ghillie"}};
                  },
                  "prizes.json: flyingBox.items[0].item: \"Ghillie\" is not an item of the shop list Guns"},
        PrizeCase{"ZeroCoins",
                  [](json& j) {
                      j["flyingBox"]["items"][3] = {{"type", "Coins"}, {"coins", 0}};
                  },
                  "prizes.json: flyingBox.items[3].coins: 0 is outside 1 to 1000000"},
        PrizeCase{
            "FallbackWithoutCoins",
            [](json& j) {
                // One prize, and not a Coins one, is what the fallback rule refuses.
                j["winScreen"]["fallback"] = json::array({{{"type", "Hat"}, {"item", "Watch Cap"}}});
            },
            "prizes.json: winScreen.fallback: needs a Coins prize, given when the player owns every item of "
            "the list"},
        PrizeCase{
            "UnknownType", [](json& j) { j["winScreen"]["sequence"][0]["type"] = "Car"; },
            "prizes.json: winScreen.sequence[0].type: \"Car\" is not one of \"Skin\", \"Hat\", \"Gun\", "
            "\"Coins\""}),
    [](const auto& info) { return info.param.name; });

TEST(PrizeContent, ShippedListsNameTheirItemsByIndexAndPicture) {
    const ShopContent shop = ContentLoader::LoadShop(kContent);
    const PrizeContent p = PrizeListsLoader::Load(kContent, shop);
    ASSERT_FALSE(p.winSequence.empty());
    // Boonie Cap is hat 1 of the shipped shop.
    EXPECT_EQ(p.winSequence[0].RewardTypeIs, WinScreenRewardsType::Hat);
    EXPECT_EQ(p.winSequence[0].RewardsId, 1);
    // The picture has to come from the same shop entry that the index points to.
    EXPECT_EQ(p.winSequence[0].RewardsImage, shop.hats[1].sprite);
}

}  // namespace
