#pragma once
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "platform/video/gl/FontCache.h"
#include "platform/video/gl/RichText.h"
#include "platform/video/gl/SpriteAtlas.h"
#include "platform/video/gl/UiWalker.h"

namespace ls {

class Slider;

// Turns UI elements into textured, coloured triangles in screen pixels, grouped in runs that share a
// texture and a clip rectangle. Knows nothing of GL, so what it makes can be checked without a window.
class UiPainter {
public:
    struct Vertex {
        glm::vec2 pos;
        glm::vec2 uv;
        uint32_t rgba;  // bytes r, g, b, a in memory order
    };
    struct Batch {
        int texture;  // 0: the sprite atlas; above 0 a FontCache id; below 0 a picture (SetPictures)
        bool clipped;
        Rect clip;
        uint32_t first, count;  // vertices
    };
    struct TextStyle {
        float pixelSize = 28;
        Color color = Color::white();
        Text::Align align = Text::Align::Center;
        bool bold = false;
        bool shadow = false;
        Color shadowColor{0, 0, 0, 0.5f};
        glm::vec2 shadowOffset{2, -2};  // pixels
        bool wrap = true;
        bool operator==(const TextStyle&) const = default;
    };

    UiPainter(const SpriteAtlas& sprites, FontCache& fonts) : sprites_(sprites), fonts_(fonts) {}

    // Pictures drawn at run time (a camera's target): an image whose sprite the atlas lacks asks this
    // for a texture id below 0, or 0 when there is no such picture either.
    using PictureLookup = std::function<int(std::string_view)>;
    void SetPictures(PictureLookup find) { pictures_ = std::move(find); }

    // Starts a new frame's painting. A text painted as it was in the frame before is kept, and copied
    // from then on while it stays the same; one that changes every frame (a fade, a count, a text that
    // moves) is laid out afresh each time and never kept.
    void Clear();
    size_t KeptTexts() const { return texts_.size(); }
    void Paint(const std::vector<UiItem>& items);
    void PaintItem(const UiItem& item);

    void SetClip(bool clipped, const Rect& clip);
    void FlatRect(const Rect& r, const Color& c, float cornerRadius = 0);
    void Sprite(const Rect& r, const SpriteAtlas::Region& region, const Color& c);
    void TextBlock(const std::string& text, const Rect& r, const TextStyle& style);
    glm::vec2 MeasureText(const std::string& text, const TextStyle& style, float wrapWidth = 0);

    const std::vector<Vertex>& Vertices() const { return vertices_; }
    const std::vector<Batch>& Batches() const { return batches_; }
    const SpriteAtlas& Sprites() const { return sprites_; }
    FontCache& Fonts() { return fonts_; }

    // What disabled buttons look like.
    static Color Dim(const Color& c) { return {c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, c.a * 0.7f}; }

private:
    struct Line {
        size_t begin, end;
        float width;
    };
    void Tri(Vertex a, Vertex b, Vertex c, int texture);
    void Quad(const Rect& r, glm::vec2 uvBottomLeft, glm::vec2 uvTopRight, const Color& c, int texture);
    void PaintImage(const Image& img, const UiItem& item);
    void PaintText(const Text& text, const UiItem& item);
    void PaintSlider(const Slider& slider, const UiItem& item);
    void RadialFill(const Rect& r, glm::vec2 uv0, glm::vec2 uv1, float amount, const Color& c);
    std::vector<Line> Layout(const std::vector<RichChar>& chars, float px, float wrapWidth);
    float Advance(const RichChar& c, const RichChar* next, float px);
    void Glyphs(const std::vector<RichChar>& chars, const Rect& r, const TextStyle& s, glm::vec2 shift,
                const Color* override);

    // A painted text: its triangles in runs of one texture each.
    struct TextKey {
        std::string text;
        Rect rect;
        TextStyle style;
        bool operator==(const TextKey& o) const;
    };
    struct TextKeyHash {
        size_t operator()(const TextKey& k) const;
    };
    struct TextRun {
        int texture;
        std::vector<Vertex> vertices;
    };
    struct KeptText {
        std::vector<TextRun> runs;
        int64_t used = 0;
    };

    const SpriteAtlas& sprites_;
    FontCache& fonts_;
    PictureLookup pictures_;
    std::unordered_map<TextKey, KeptText, TextKeyHash> texts_;
    // Texts laid out, not kept, in this frame and the one before (by hash).
    std::unordered_set<size_t> laidOut_, laidOutBefore_;
    KeptText* recording_ = nullptr;
    int64_t frame_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    bool clipped_ = false;
    Rect clip_;
    const UiItem* turned_ = nullptr;  // the item being painted, when it is turned
};

uint32_t PackColor(const Color& c);

}  // namespace ls
