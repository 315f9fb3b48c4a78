#pragma once
// Building a GL program from the body of a vertex and a fragment shader, for every GL user of the
// engine (the renderer, the UI overlay). Needs a current context.
#include <string>

namespace Engine::GL {

/// Compiles both bodies under the version header of the context (GLSL 3.30 core or ES 3.00) and
/// links them; returns the program, or 0 with `error` naming the shader `name` and the stage
/// that failed, followed by the driver's log.
unsigned int BuildProgram(const char* name, const char* vertexBody, const char* fragmentBody, bool gles,
                          std::string& error);

}  // namespace Engine::GL
