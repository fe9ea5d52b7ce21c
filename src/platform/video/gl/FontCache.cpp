/*
 * Bakes font atlases on demand and keeps them for the cache's lifetime, found either by face and
 * size bucket or by a number handed out from 1 upwards.
 */
#include "platform/video/gl/FontCache.h"

namespace ls {

// Rounds up to a baked size, so 18 gives 20; anything above 132 gives 132 and has to be enlarged
// when drawn.
float FontCache::Bucket(float px) {
    static constexpr float kBuckets[] = {12, 16, 20, 26, 34, 44, 58, 76, 100, 132};
    for (float b : kBuckets)
        if (px <= b) return b;
    return kBuckets[std::size(kBuckets) - 1];
}

FontCache::Entry FontCache::Get(bool bold, float pixelSize) {
    const int bucket = static_cast<int>(Bucket(pixelSize));
    auto key = std::make_pair(bold, bucket);
    auto it = atlases_.find(key);
    if (it == atlases_.end()) {
        auto atlas =
            std::make_unique<FontAtlas>(FontAtlas::DefaultFontFile(bold), static_cast<float>(bucket));
        // Reached only if the atlas was baked: when its constructor throws, nothing is stored and
        // the next call tries again.
        const int id = nextId_++;
        byId_[id] = atlas.get();
        it = atlases_.emplace(key, std::make_pair(std::move(atlas), id)).first;
    }
    return {it->second.first.get(), it->second.second};
}

std::vector<uint8_t> FontCache::TakePixels(int id) {
    auto it = byId_.find(id);
    return it == byId_.end() ? std::vector<uint8_t>{} : it->second->TakePixels();
}

const FontAtlas* FontCache::ById(int id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

}  // namespace ls
