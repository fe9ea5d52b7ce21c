/*
 * Bakes a fixed set of characters from a TrueType file into one square greyscale image and records
 * where each lies and how to place it. The constructor does the heavy work: it gets the file's
 * bytes through a shared cache, reads the line metrics, packs the characters into a growing image
 * and turns the result into a table keyed by code point. Later lookups read that table alone, but
 * kerning still reads the font itself, so the bytes stay in memory as long as the atlas.
 */
#include "platform/video/gl/FontAtlas.h"

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace ls {

namespace {
// Code point ranges baked into every atlas.
struct Range {
    uint32_t first, count;
};
constexpr Range kRanges[] = {{32, 95},    {160, 96},   {0x2013, 2}, {0x2018, 2}, {0x201C, 2}, {0x2022, 1},
                             {0x2026, 1}, {0x2190, 4}, {0x2605, 2}, {0x2713, 2}, {0x221E, 1}};

// The bytes of a font file, read once and shared by every atlas of that face while any is alive.
std::shared_ptr<const std::vector<unsigned char>> FontFile(const std::string& path) {
    static std::mutex m;
    static std::map<std::string, std::weak_ptr<const std::vector<unsigned char>>> files;
    std::lock_guard lock(m);
    // Weak pointers let the bytes go with the last atlas that uses them; a new or expired entry
    // gives null here and the file is read again.
    if (auto kept = files[path].lock()) return kept;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the font " + path);
    auto bytes = std::make_shared<const std::vector<unsigned char>>(std::istreambuf_iterator<char>(in),
                                                                    std::istreambuf_iterator<char>());
    files[path] = bytes;
    return bytes;
}

}  // namespace

struct FontAtlas::Impl {
    // info points into these bytes without owning them, so they must live as long as it does.
    std::shared_ptr<const std::vector<unsigned char>> ttf;
    stbtt_fontinfo info{};
    float scale = 1;
    std::unordered_map<uint32_t, Glyph> glyphs;
};

std::string FontAtlas::DefaultFontFile(bool bold) {
    return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

FontAtlas::FontAtlas(const std::string& fontFile, float pixelSize)
    : impl_(std::make_unique<Impl>()), pixelSize_(pixelSize) {
    impl_->ttf = FontFile(fontFile);
    const unsigned char* ttf = impl_->ttf->data();
    if (!stbtt_InitFont(&impl_->info, ttf, stbtt_GetFontOffsetForIndex(ttf, 0)))
        throw std::runtime_error("not a font: " + fontFile);
    // Em scaling has to match STBTT_POINT_SIZE below, or line metrics and kerning would be on
    // another scale than the baked glyphs.
    impl_->scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, pixelSize);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &asc, &desc, &gap);
    ascent_ = static_cast<float>(asc) * impl_->scale;
    // Fonts give the descent as a negative number: asc 1500, desc -500 and gap 0 at scale 0.01
    // become 15, 5 and a line height of 20.
    descent_ = static_cast<float>(-desc) * impl_->scale;
    lineHeight_ = static_cast<float>(asc - desc + gap) * impl_->scale;

    // Grow the image until every range fits.
    std::vector<stbtt_packedchar> packed;
    size_t total = 0;
    for (const Range& r : kRanges) total += r.count;
    // Sized once before packing, because the ranges keep pointers into it.
    packed.resize(total);
    for (int side = 256;; side *= 2) {
        if (side > 4096) throw std::runtime_error("font size too large to bake");
        w_ = h_ = side;
        pixels_.assign(static_cast<size_t>(side) * side, 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, pixels_.data(), side, side, 0, 1, nullptr)) continue;
        // Below 24 pixels the glyphs are baked at double horizontal resolution.
        stbtt_PackSetOversampling(&pc, pixelSize < 24 ? 2 : 1, 1);
        std::vector<stbtt_pack_range> ranges;
        size_t at = 0;
        for (const Range& r : kRanges) {
            stbtt_pack_range pr{};
            pr.font_size = STBTT_POINT_SIZE(pixelSize);
            pr.first_unicode_codepoint_in_range = static_cast<int>(r.first);
            pr.num_chars = static_cast<int>(r.count);
            pr.chardata_for_range = &packed[at];
            at += r.count;
            ranges.push_back(pr);
        }
        const int ok = stbtt_PackFontRanges(&pc, ttf, 0, ranges.data(), static_cast<int>(ranges.size()));
        stbtt_PackEnd(&pc);
        // Zero means some character found no room, so the whole set is packed again into a cleared
        // image of twice the side, up to 4096.
        if (ok) break;
    }
    size_t at = 0;
    for (const Range& r : kRanges)
        for (uint32_t i = 0; i < r.count; ++i, ++at) {
            const stbtt_packedchar& pc = packed[at];
            Glyph g;
            g.uvMin = {static_cast<float>(pc.x0) / static_cast<float>(w_),
                       static_cast<float>(pc.y0) / static_cast<float>(h_)};
            g.uvMax = {static_cast<float>(pc.x1) / static_cast<float>(w_),
                       static_cast<float>(pc.y1) / static_cast<float>(h_)};
            g.offset = {pc.xoff, pc.yoff};
            // Taken from the offsets, since an oversampled glyph's rectangle in the image is wider
            // than the quad it is drawn on.
            g.size = {pc.xoff2 - pc.xoff, pc.yoff2 - pc.yoff};
            g.advance = pc.xadvance;
            // A code point the face lacks comes out as an empty box; leave it out so '?' stands in.
            if (stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(r.first + i)) == 0 && r.first + i != 32)
                continue;
            impl_->glyphs[r.first + i] = g;
        }
}

FontAtlas::~FontAtlas() = default;

bool FontAtlas::Has(uint32_t codepoint) const {
    return impl_->glyphs.count(codepoint) > 0;
}

const FontAtlas::Glyph& FontAtlas::Get(uint32_t codepoint) const {
    auto it = impl_->glyphs.find(codepoint);
    if (it != impl_->glyphs.end()) return it->second;
    return impl_->glyphs.at('?');
}

float FontAtlas::Kerning(uint32_t a, uint32_t b) const {
    return static_cast<float>(
               stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a), static_cast<int>(b))) *
           impl_->scale;
}

}  // namespace ls
