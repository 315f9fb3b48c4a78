// The floor under the game's windowed cold start: a process that opens an SDL window with a GL
// context the way the game does (3.3 core, else ES 3.0; double-buffered, no depth buffer,
// 540×960), compiles and links one trivial program, draws one triangle with it, swaps and prints
// "frame" on stdout, then exits. Nothing of the game is linked in: what this costs from exec, no
// start of ours can go under. bench_boot_to_menu starts it in turns with the game.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdio>

namespace {

GLuint Compile(GLenum type, const char* body, bool gles) {
    const char* head = gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    const char* parts[] = {head, body};
    GLuint s = glCreateShader(type);
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    return ok ? s : 0;
}

}  // namespace

int main() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "gl_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    const int profiles[][3] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3},
                               {SDL_GL_CONTEXT_PROFILE_ES, 3, 0}};
    for (const auto& p : profiles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, p[0]);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, p[1]);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, p[2]);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // as the game's window: it has none
        window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        if (!window) continue;
        context = SDL_GL_CreateContext(window);
        if (context) break;
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (!context) {
        std::fprintf(stderr, "gl_floor: no GL context (%s)\n", SDL_GetError());
        return 1;
    }
    const bool gles = !epoxy_is_desktop_gl();
    GLuint vs =
        Compile(GL_VERTEX_SHADER,
                "const vec2 p[3] = vec2[3](vec2(-1.0,-1.0), vec2(3.0,-1.0), vec2(-1.0,3.0));\n"
                "void main() { gl_Position = vec4(p[gl_VertexID], 0.0, 1.0); }\n",
                gles);
    GLuint fs =
        Compile(GL_FRAGMENT_SHADER,
                "out vec4 color;\nvoid main() { color = vec4(0.2, 0.5, 0.8, 1.0); }\n", gles);
    if (!vs || !fs) {
        std::fprintf(stderr, "gl_floor: the trivial shader did not compile\n");
        return 1;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glViewport(0, 0, 540, 960);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    SDL_GL_SwapWindow(window);
    glFinish();
    std::printf("frame\n");
    std::fflush(stdout);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
