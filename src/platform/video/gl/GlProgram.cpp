/*
 * Turns a vertex and a fragment shader source into a linked program, releasing whatever was
 * created so far before it throws. It needs a current GL context, both to build and to destroy.
 */
#include "platform/video/gl/GlProgram.h"

#include <stdexcept>
#include <string>

namespace ls {

namespace {
GLuint Compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The log is cut to fit this buffer.
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string("shader does not compile: ") + log);
    }
    return s;
}
}  // namespace

GlProgram::GlProgram(const char* vs, const char* fs) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs);
    GLuint f = 0;
    try {
        f = Compile(GL_FRAGMENT_SHADER, fs);
    } catch (...) {
        glDeleteShader(v);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, v);
    glAttachShader(id_, f);
    glLinkProgram(id_);
    // GL keeps an attached shader until its program goes, so from here on the program alone owns
    // both.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        // The destructor does not run for an object whose constructor throws, so the program is
        // deleted by hand.
        glDeleteProgram(id_);
        throw std::runtime_error(std::string("shader program does not link: ") + log);
    }
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

}  // namespace ls
