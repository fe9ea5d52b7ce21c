/*
 * Checks the library of generated clips as sample data, without playing anything. Most tests read
 * one library built for the whole suite and walk its list of names, so a newly listed clip is
 * covered without a change here, apart from the fixed count of loops. Clips fall into one-shots,
 * which must begin and end near zero, and loops, which must join end to start without a jump.
 * Further tests compare whole sample arrays to show that clips differ from one another and that
 * building them again gives identical data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio/ClipLibrary.h"

using namespace ls;

namespace {

// The library is static, so it is built once before the suite's first test and released after its
// last. Tests share it and must treat it as read-only.
class ClipLibraryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { library_ = std::make_unique<ClipLibrary>(); }
    static void TearDownTestSuite() { library_.reset(); }
    static std::unique_ptr<ClipLibrary> library_;
};

std::unique_ptr<ClipLibrary> ClipLibraryTest::library_;

// Squares are summed in double, as a float sum over hundreds of thousands of samples would lose
// small terms. An empty clip gives 0 instead of dividing by zero.
double Rms(const std::vector<float>& d) {
    double sum = 0.0;
    for (float s : d) sum += static_cast<double>(s) * s;
    return d.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(d.size()));
}

// The step between neighbouring samples that 99.9 % of the clip stays under.
float StepPercentile(const std::vector<float>& d, double fraction) {
    // Needs at least two samples, or there is no step to pick. For 480001 samples there are 480000
    // steps, and a fraction of 0.999 gives index 479519. Only that element has to be in its sorted
    // place, so nth_element does without a full sort.
    std::vector<float> steps;
    steps.reserve(d.size());
    for (std::size_t i = 1; i < d.size(); ++i) steps.push_back(std::fabs(d[i] - d[i - 1]));
    const std::size_t k = static_cast<std::size_t>(fraction * static_cast<double>(steps.size() - 1));
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(k), steps.end());
    return steps[k];
}

TEST_F(ClipLibraryTest, TheSharedLibraryIsBuiltOnce) {
    const AudioClipPtr menu = ClipLibrary::Shared().Get(ClipLibrary::kMusicMenu);
    ASSERT_NE(menu, nullptr);
    // Compares the pointers, so a second clip with equal samples would not pass.
    EXPECT_EQ(ClipLibrary::Shared().Get(ClipLibrary::kMusicMenu), menu);
    EXPECT_EQ(&ClipLibrary::Shared(), &ClipLibrary::Shared());
}

TEST_F(ClipLibraryTest, EveryNamedClipIsAudibleFiniteAndInRange) {
    ASSERT_GE(ClipLibrary::Names().size(), 30u);
    for (std::string_view name : ClipLibrary::Names()) {
        SCOPED_TRACE(std::string(name));
        const AudioClipPtr clip = library_->Get(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, name);
        EXPECT_EQ(clip->frequency, 48000);
        ASSERT_GT(clip->samples(), 0);
        EXPECT_NEAR(clip->length, clip->samples() / 48000.0, 1e-6);
        float peak = 0.0f;
        bool finite = true;
        for (float s : clip->data) {
            // Finiteness needs its own flag: std::max keeps the old peak when the new value is not
            // a number, so the peak alone would hide it.
            finite = finite && std::isfinite(s);
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_TRUE(finite);
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(peak, 0.3f);
        // Guards against a clip that is silent but for a spike. One full-scale sample in 48000
        // passes the peak check, yet its RMS is only about 0.0046.
        EXPECT_GT(Rms(clip->data), 0.01);
    }
}

TEST_F(ClipLibraryTest, OneShotsStartAndEndQuietly) {
    for (std::string_view name : ClipLibrary::Names()) {
        if (ClipLibrary::IsLoop(name)) continue;
        SCOPED_TRACE(std::string(name));
        // The reference outlives the pointer returned by Get, so it relies on the library holding
        // on to the clip.
        const std::vector<float>& d = library_->Get(name)->data;
        EXPECT_LE(std::fabs(d.front()), 0.05f);
        EXPECT_LE(std::fabs(d.back()), 0.01f);
    }
}

TEST_F(ClipLibraryTest, MusicLoopsAreWholeAndSeamless) {
    int loops = 0;
    for (std::string_view name : ClipLibrary::Names()) {
        if (!ClipLibrary::IsLoop(name)) continue;
        ++loops;
        SCOPED_TRACE(std::string(name));
        const std::vector<float>& d = library_->Get(name)->data;
        const float seconds = library_->Get(name)->length;
        EXPECT_GE(seconds, 6.0f);
        EXPECT_LE(seconds, 16.0f);
        // Played looped, the jump from the last sample to the first must look like any other step of
        // the music, not like a click.
        const float seam = std::fabs(d.front() - d.back());
        // Measured against the 99.9 % step rather than the largest one, so a seam as big as a rare
        // extreme inside the track still fails.
        EXPECT_LE(seam, StepPercentile(d, 0.999));
        EXPECT_GT(Rms(d), 0.05);
    }
    EXPECT_EQ(loops, 7);  // menu, four gameplay tracks, victory, defeat
}

TEST_F(ClipLibraryTest, GameplayLoopsDifferInTempoAndLength) {
    std::vector<int> lengths;
    for (const char* name : {"MusicGameplay1", "MusicGameplay2", "MusicGameplay3", "MusicGameplay4"}) {
        const AudioClipPtr clip = library_->Get(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GE(clip->length, 8.0f) << name;
        lengths.push_back(clip->samples());
    }
    // Sorting brings equal lengths next to each other, so adjacent_find reaches the end only if
    // all four differ.
    std::sort(lengths.begin(), lengths.end());
    EXPECT_EQ(std::adjacent_find(lengths.begin(), lengths.end()), lengths.end());
}

TEST_F(ClipLibraryTest, ShotsClicksCriesAndStingsAreDistinctSounds) {
    const std::vector<std::vector<std::string>> families = {
        {"RifleShot", "RifleShotSuppressed", "RifleShotHeavy", "RifleShotDistant"},
        {"Click", "ClickConfirm", "ClickBack", "ClickCoin"},
        {"Hurt1", "Hurt2", "Hurt3", "Death1", "Death2", "Death3"},
        {"Streak1", "Streak2", "Streak3", "Streak4", "Streak5", "Streak6", "Streak7", "Streak8"}};
    for (const auto& family : families) {
        for (std::size_t a = 0; a < family.size(); ++a) {
            // Starting at a + 1 compares each pair once and no clip with itself: six cries make 15
            // pairs. Clips are compared within their family only.
            for (std::size_t b = a + 1; b < family.size(); ++b) {
                EXPECT_NE(library_->Get(family[a])->data, library_->Get(family[b])->data)
                    << family[a] << " vs " << family[b];
            }
        }
    }
    // Death cries are drawn out; hurt cries are short.
    for (const char* hurt : {"Hurt1", "Hurt2", "Hurt3"}) EXPECT_LT(library_->Get(hurt)->length, 0.5f);
    for (const char* death : {"Death1", "Death2", "Death3"}) EXPECT_GT(library_->Get(death)->length, 0.8f);
}

// Samples are compared for exact equality, so work whose result depended on thread order would
// fail. The last line builds one clip alone, showing that it does not depend on others being built
// before it.
TEST_F(ClipLibraryTest, BuildingIsDeterministicWhateverTheWorkerCount) {
    const ClipLibrary serial(48000, 1);
    for (std::string_view name : ClipLibrary::Names()) {
        EXPECT_EQ(serial.Get(name)->data, library_->Get(name)->data) << name;
    }
    EXPECT_EQ(ClipLibrary::Build("Explosion")->data, library_->Get("Explosion")->data);
}

TEST_F(ClipLibraryTest, UnknownNamesGiveNoClip) {
    // Differs from a real name only in case, so lookup must be case-sensitive.
    EXPECT_EQ(library_->Get("rifleshot"), nullptr);
    EXPECT_EQ(ClipLibrary::Build("Nope"), nullptr);
    EXPECT_FALSE(ClipLibrary::IsLoop("Nope"));
    EXPECT_FALSE(ClipLibrary::IsLoop("RifleShot"));
    EXPECT_TRUE(ClipLibrary::IsLoop("MusicMenu"));
}

TEST(ClipLibraryRateTest, OtherSampleRatesKeepDurations) {
    const AudioClipPtr at44 = ClipLibrary::Build("MusicGameplay2", 44100);
    const AudioClipPtr at48 = ClipLibrary::Build("MusicGameplay2", 48000);
    ASSERT_NE(at44, nullptr);
    EXPECT_EQ(at44->frequency, 44100);
    // The sample counts differ with the rate, so durations may be off by rounding to whole
    // samples; one sample at 44100 Hz, about 23 microseconds, is allowed.
    EXPECT_NEAR(at44->length, at48->length, 1.0 / 44100.0);
}

}  // namespace
