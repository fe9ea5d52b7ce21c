#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/VoiceTable.h"

using namespace ls;

namespace {

// Voices finish out of order while others start, as shots do in a crowd; every lookup must still find
// exactly the voice it names and nothing for one that has gone.
TEST(VoiceTableTest, FindsEachVoiceAmongManyAsOthersFinish) {
    VoiceTable table;
    const AudioClipPtr clip = AudioClip::Create("shot", std::vector<float>(480, 0.25f));
    std::vector<VoiceId> ids;
    std::vector<float> volumes;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 200; ++i) {
            const float volume = static_cast<float>(ids.size() % 97) / 100.0f;
            ids.push_back(table.Add(clip, volume, 1.0f, false, "Sfx"));
            volumes.push_back(volume);
        }
        for (size_t i = static_cast<size_t>(round); i < ids.size(); i += 3)
            if (Voice* v = table.Find(ids[i])) v->playing = false;
        std::vector<Voice> finished;
        table.TakeFinished(finished);
    }
    size_t kept = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        const Voice* v = table.Find(ids[i]);
        if (!v) continue;
        ++kept;
        EXPECT_EQ(v->id, ids[i]);
        EXPECT_FLOAT_EQ(v->volume, volumes[i]);
    }
    EXPECT_EQ(kept, table.Voices().size());
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, ids.size());
    EXPECT_EQ(table.Find(kNoVoice), nullptr);
    EXPECT_EQ(table.Find(ids.back() + 1), nullptr);
}

}  // namespace
