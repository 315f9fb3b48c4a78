/*
 * Compiles a vertex and a fragment shader one after the other and links them into a program,
 * stopping at the first stage that fails. The GL objects made up to that point are deleted before
 * 0 is returned, so a failure leaves the caller nothing to free, and `error` is written only then.
 */
#include "engine/render/gl/ShaderProgram.h"

#include <epoxy/gl.h>

namespace Engine::GL {

namespace {

GLuint Compile(GLenum type, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

unsigned int BuildProgram(const char* name, const char* vertexBody, const char* fragmentBody, bool gles,
                          std::string& error) {
    // GLSL wants the version directive ahead of all other code, so the bodies must not carry one;
    // ES also has no default float precision in fragment shaders.
    const std::string head =
        gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    std::string e;
    GLuint v = Compile(GL_VERTEX_SHADER, head + vertexBody, e);
    if (!v) {
        error = std::string("shader ") + name + " (vertex): " + e;
        return 0;
    }
    GLuint f = Compile(GL_FRAGMENT_SHADER, head + fragmentBody, e);
    if (!f) {
        glDeleteShader(v);
        error = std::string("shader ") + name + " (fragment): " + e;
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    // Shaders still attached are only flagged here; the GL frees them along with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("shader ") + name + " (link): " + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace Engine::GL
