/*
 * Uploads a painter's triangles in one go and draws them batch by batch with a single shader
 * program that serves sprites, pictures and font atlases. The constructor builds the program, the
 * vertex layout and the sprite texture, so a GL context must be current by then. Font textures are
 * made later, when Draw first meets their id, and are kept until the destructor. Vertex positions,
 * clip rectangles and the screen size all share one pixel space with its origin at the bottom
 * left.
 */
#include "platform/video/gl/UiRenderer.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace ls {

namespace {
// Pixels 0..uScreen become -1..1: on a screen 800 wide, x = 200 lands at 200 / 800 * 2 - 1 = -0.5.
const char* kVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";
// A font atlas has one channel, read as coverage in t.r, so it scales the alpha and leaves the
// vertex colour alone.
const char* kFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uFont;
out vec4 oColor;
void main() {
    vec4 t = texture(uTex, vUv);
    oColor = uFont == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";
}  // namespace

UiRenderer::UiRenderer(const SpriteAtlas& sprites) {
    program_ = std::make_unique<GlProgram>(kVs, kFs);
    uScreen_ = program_->Uniform("uScreen");
    uTex_ = program_->Uniform("uTex");
    uFont_ = program_->Uniform("uFont");
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    using V = UiPainter::Vertex;
    glEnableVertexAttribArray(0);
    // The VAO remembers the buffer bound at this call, so Draw can refill vbo_ without setting the
    // pointers again.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V),
                          reinterpret_cast<void*>(offsetof(V, rgba)));
    glBindVertexArray(0);

    glGenTextures(1, &sprites_);
    glBindTexture(GL_TEXTURE_2D, sprites_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprites.width(), sprites.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 sprites.Pixels().data());
    // Must follow the upload: the minifying filter below reads mipmaps, and without them the
    // texture would be incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

UiRenderer::~UiRenderer() {
    glDeleteTextures(1, &sprites_);
    for (auto& [id, tex] : fontTextures_) glDeleteTextures(1, &tex);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

GLuint UiRenderer::FontTexture(FontCache& fonts, int id) {
    auto it = fontTextures_.find(id);
    if (it != fontTextures_.end()) return it->second;
    const FontAtlas* atlas = fonts.ById(id);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // Rows of one-byte pixels can have any width; the default alignment of 4 would skew those not
    // a multiple of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The texture holds the only copy from here on: a big face's image is megabytes.
    const std::vector<uint8_t> pixels = fonts.TakePixels(id);
    // The upload reads width * height bytes, so a missing atlas or another size skips it. The
    // texture then stays incomplete and samples red as 0, which makes its glyphs invisible.
    if (atlas && pixels.size() == static_cast<size_t>(atlas->width()) * static_cast<size_t>(atlas->height()))
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas->width(), atlas->height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    fontTextures_[id] = tex;
    return tex;
}

void UiRenderer::Draw(const UiPainter& painter, FontCache& fonts, int width, int height) {
    const auto& verts = painter.Vertices();
    if (verts.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha gets its own factors so that coverage adds up in the target: 0.5 over 0.5 gives 0.5 +
    // 0.5 * 0.5 = 0.75, where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_->id());
    glUniform2f(uScreen_, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(uTex_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(UiPainter::Vertex)),
                 verts.data(), GL_STREAM_DRAW);
    // Picture ids are below 0, so "nothing bound yet" must be a value no batch has.
    int boundTex = std::numeric_limits<int>::min();
    // With no depth test, later batches cover earlier ones, so they can't be reordered to save
    // texture binds.
    for (const UiPainter::Batch& b : painter.Batches()) {
        if (b.clipped) {
            glEnable(GL_SCISSOR_TEST);
            // Rounded outwards so that partly covered pixels stay: x = 10.4 and width 20.2 give 10
            // to 31, a width of 21.
            const int x = static_cast<int>(std::floor(b.clip.x)), y = static_cast<int>(std::floor(b.clip.y));
            glScissor(x, y, static_cast<int>(std::ceil(b.clip.x + b.clip.width)) - x,
                      static_cast<int>(std::ceil(b.clip.y + b.clip.height)) - y);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        if (b.texture != boundTex) {
            // Stands for id 0, and for a picture id when no picture source is set.
            GLuint tex = sprites_;
            if (b.texture > 0)
                tex = FontTexture(fonts, b.texture);
            else if (b.texture < 0 && pictures_)
                tex = pictures_->Texture(b.texture);
            glBindTexture(GL_TEXTURE_2D, tex);
            glUniform1i(uFont_, b.texture > 0 ? 1 : 0);
            boundTex = b.texture;
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    }
    // The last batch may have been clipped, and the scissor would also crop later clears and
    // draws.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    // glClear obeys the depth mask, so a later depth clear would do nothing if this stayed off.
    glDepthMask(GL_TRUE);
}

}  // namespace ls
