#pragma once
#include <GLES3/gl3.h>

#include <map>
#include <memory>

#include "platform/video/gl/GlProgram.h"
#include "platform/video/gl/RenderTargets.h"
#include "platform/video/gl/UiPainter.h"

namespace ls {

// Draws what a UiPainter made: one vertex upload per frame, one draw per run of texture and clip.
class UiRenderer {
public:
    explicit UiRenderer(const SpriteAtlas& sprites);
    ~UiRenderer();
    // Where the painter's picture ids (below 0) find their textures.
    void SetPictures(const RenderTargets* pictures) { pictures_ = pictures; }
    // Takes each atlas's image from `fonts` the first time it draws from it: the texture keeps it.
    void Draw(const UiPainter& painter, FontCache& fonts, int width, int height);

private:
    GLuint FontTexture(FontCache& fonts, int id);

    std::unique_ptr<GlProgram> program_;
    GLint uScreen_ = -1, uTex_ = -1, uFont_ = -1;
    GLuint vao_ = 0, vbo_ = 0, sprites_ = 0;
    std::map<int, GLuint> fontTextures_;
    const RenderTargets* pictures_ = nullptr;
};

}  // namespace ls
