/*
 * Drives the rating screen of a launched mission by clicking its stars and buttons, then reads
 * back which gold stars are lit and which links were opened. The fixture looks the screen's script
 * up once, and the tests show the screen through its object path before they click. Whether a
 * rating led to the page is judged from the list of opened links.
 */
#include <string>
#include <vector>

#include "frontend/FrontEndFixture.h"
#include "frontend/RateUsScript.h"

using namespace ls;

namespace {

struct RateUs : FrontEndFixture {
    RateUsScript* rating = nullptr;
    void SetUp() override {
        FrontEndFixture::SetUp();
        direct = true;
        Launch();
        RunUntil([this] { return game->gm() != nullptr; });
        game->Run(0.2);
        rating = Get<RateUsScript>("ScreensCanvas/RateUsSreen");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // null script.
        ASSERT_NE(rating, nullptr);
    }
    void Show() { GameObject::Find("ScreensCanvas/RateUsSreen")->SetActive(true); }
    int Lit() const {
        int n = 0;
        for (const Ref<GameObject>& s : rating->GoldStars) n += s->activeSelf() ? 1 : 0;
        return n;
    }
};

TEST_F(RateUs, FourOrFiveStarsOpenTheRatingPageAndEveryRateClosesTheScreen) {
    struct Case {
        int stars;
        bool opens;
    };
    for (const Case c : {Case{1, false}, Case{3, false}, Case{4, true}, Case{5, true}}) {
        // The list is kept from case to case. Without this the link opened for 4 stars would still
        // be there at 5, and the comparison would find two entries.
        opened->opened.clear();
        Show();
        EXPECT_EQ(Lit(), 0) << "reopening clears the stars";
        ASSERT_TRUE(game->Click("ScreensCanvas/RateUsSreen/Star" + std::to_string(c.stars)));
        EXPECT_EQ(Lit(), c.stars);
        EXPECT_EQ(rating->MaxStarsActive, c.stars);
        ASSERT_TRUE(game->Click("ScreensCanvas/RateUsSreen/RateBtn"));
        EXPECT_FALSE(game->Active("ScreensCanvas/RateUsSreen")) << c.stars;
        EXPECT_EQ(opened->opened,
                  c.opens ? std::vector<std::string>{"https://example.org/rate"} : std::vector<std::string>{})
            << c.stars << " stars";
    }
}

TEST_F(RateUs, ChangingTheChoiceLightsFromTheFirstStar) {
    Show();
    ASSERT_TRUE(game->Click("ScreensCanvas/RateUsSreen/Star5"));
    // Going from 5 down to 2 has to put lights out again, so indexes 2 to 4 go dark.
    ASSERT_TRUE(game->Click("ScreensCanvas/RateUsSreen/Star2"));
    EXPECT_EQ(Lit(), 2);
    EXPECT_TRUE(rating->GoldStars[0]->activeSelf());
    EXPECT_TRUE(rating->GoldStars[1]->activeSelf());
    EXPECT_FALSE(rating->GoldStars[4]->activeSelf());
    rating->StarPressed(99);
    EXPECT_EQ(Lit(), 5) << "more than there are lights them all";
    ASSERT_TRUE(game->Click("ScreensCanvas/RateUsSreen/CloseBtn"));
    EXPECT_FALSE(game->Active("ScreensCanvas/RateUsSreen"));
    EXPECT_TRUE(opened->opened.empty()) << "later opens nothing";
}

}  // namespace
