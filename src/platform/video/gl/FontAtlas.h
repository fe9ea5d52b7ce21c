#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace ls {

// One face of the UI font (DejaVu Sans, regular or bold) rasterised at one pixel size into a
// single-channel image: the printable ASCII and Latin-1 letters and a few symbols.
class FontAtlas {
public:
    struct Glyph {
        glm::vec2 uvMin, uvMax;  // uv of the quad's top-left and bottom-right
        glm::vec2 offset;        // top-left corner from the pen, pixels, y down
        glm::vec2 size;          // pixels
        float advance = 0;
    };

    // Throws std::runtime_error when the font file cannot be read.
    FontAtlas(const std::string& fontFile, float pixelSize);
    ~FontAtlas();

    float pixelSize() const { return pixelSize_; }
    float ascent() const { return ascent_; }    // pixels above the baseline
    float descent() const { return descent_; }  // pixels below it (positive)
    float lineHeight() const { return lineHeight_; }
    // Falls back to '?' for a code point the atlas does not hold.
    const Glyph& Get(uint32_t codepoint) const;
    bool Has(uint32_t codepoint) const;
    float Kerning(uint32_t a, uint32_t b) const;

    int width() const { return w_; }
    int height() const { return h_; }
    // The image; empty once taken.
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    // Hands the image over to whoever draws from it (a texture); the glyph metrics stay.
    std::vector<uint8_t> TakePixels() { return std::move(pixels_); }

    // The DejaVu file for regular or bold.
    static std::string DefaultFontFile(bool bold);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    float pixelSize_;
    float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
    int w_ = 0, h_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace ls
