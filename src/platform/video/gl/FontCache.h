#pragma once
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/video/gl/FontAtlas.h"

namespace ls {

// The UI font's atlases, one per face and size bucket, baked on first use. Text of any size is drawn
// from the nearest bucket at or above it, scaled.
class FontCache {
public:
    struct Entry {
        const FontAtlas* atlas;
        int id;  // stable, for the renderer's texture of this atlas
    };
    Entry Get(bool bold, float pixelSize);
    const FontAtlas* ById(int id) const;
    // The atlas's image, handed over once (for its texture); empty after that or for an unknown id.
    std::vector<uint8_t> TakePixels(int id);
    int Count() const { return static_cast<int>(atlases_.size()); }
    static float Bucket(float pixelSize);

private:
    std::map<std::pair<bool, int>, std::pair<std::unique_ptr<FontAtlas>, int>> atlases_;
    std::map<int, FontAtlas*> byId_;
    int nextId_ = 1;
};

}  // namespace ls
