#pragma once
// A linked GLSL program with cached uniform locations. Needs a current GL context.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include <epoxy/gl.h>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "base/Result.h"
#include "engine/render/gl/GlWindow.h"

namespace dp {

class GlProgram {
public:
    // Fails with the compiler's or linker's log.
    static Result<std::unique_ptr<GlProgram>> Build(GlApi api, std::string_view name, std::string_view vertexBody,
                                                    std::string_view fragmentBody);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void Use() const { glUseProgram(program_); }
    // Setters ignore uniforms the compiler removed as unused.
    void Set(const char* name, int value);
    void Set(const char* name, float value);
    void Set(const char* name, const glm::vec2& value);
    void Set(const char* name, const glm::vec3& value);
    void Set(const char* name, const glm::vec4& value);
    void Set(const char* name, const glm::mat3& value);
    void Set(const char* name, const glm::mat4& value);
    void SetArray(const char* name, const glm::vec3* values, int count);
    void SetArray(const char* name, const glm::vec4* values, int count);

private:
    explicit GlProgram(GLuint program) : program_(program) {}
    GLint Location(const char* name);

    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace dp
