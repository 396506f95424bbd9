/*
 * Turns a vertex and a fragment shader body into a linked GL program and feeds it uniforms. Build
 * compiles both stages, links them and hands back either an owning object or a Failure carrying
 * the driver's log, so a GlProgram that exists has linked. The setters go through Location, which
 * remembers each name's location after the first query. They write to whichever program is
 * current, so Use must come before them.
 */
#include "engine/render/gl/GlProgram.h"

#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl/ShaderSources.h"

namespace dp {

namespace {

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // GL's length counts the closing zero and is 0 when there is no log; at least one zero byte
    // keeps the string below terminated, giving "" in that case.
    std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    return std::string(text.data());
}

// Returns 0 on failure, with the log in error and the shader already deleted; on success error is
// untouched and the caller owns the shader.
GLuint Compile(GLenum stage, const std::string& source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

Result<std::unique_ptr<GlProgram>> GlProgram::Build(GlApi api, std::string_view name, std::string_view vertexBody,
                                                    std::string_view fragmentBody) {
    std::string error;
    const GLuint vertex = Compile(GL_VERTEX_SHADER, WithVersion(api, ShaderStage::Vertex, vertexBody), error);
    if (vertex == 0) {
        return Failure{std::string(name) + " vertex shader: " + error};
    }
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, WithVersion(api, ShaderStage::Fragment, fragmentBody), error);
    if (fragment == 0) {
        // No program holds the vertex stage yet, so it has to be deleted here.
        glDeleteShader(vertex);
        return Failure{std::string(name) + " fragment shader: " + error};
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Detached, the stages are deleted now: an attached shader lives as long as its program,
    // and the driver would keep each one's compiled form (on the software rasteriser 0.8 MB
    // over GamePlay's programs) though only the linked program is drawn with.
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        // The log is copied out first, since deleting the program discards it.
        Failure failure{std::string(name) + " program: " + InfoLog(program, true)};
        glDeleteProgram(program);
        return failure;
    }
    return std::unique_ptr<GlProgram>(new GlProgram(program));
}

GlProgram::~GlProgram() {
    if (program_ != 0) glDeleteProgram(program_);
}

// Caching holds because a program is linked just once, in Build. A name GL doesn't know is stored
// as -1, which glUniform calls silently ignore, so it isn't asked for again either.
GLint GlProgram::Location(const char* name) {
    const auto found = locations_.find(name);
    if (found != locations_.end()) return found->second;
    const GLint location = glGetUniformLocation(program_, name);
    locations_.emplace(name, location);
    return location;
}

void GlProgram::Set(const char* name, int value) { glUniform1i(Location(name), value); }
void GlProgram::Set(const char* name, float value) { glUniform1f(Location(name), value); }
void GlProgram::Set(const char* name, const glm::vec2& value) { glUniform2fv(Location(name), 1, glm::value_ptr(value)); }
void GlProgram::Set(const char* name, const glm::vec3& value) { glUniform3fv(Location(name), 1, glm::value_ptr(value)); }
void GlProgram::Set(const char* name, const glm::vec4& value) { glUniform4fv(Location(name), 1, glm::value_ptr(value)); }
void GlProgram::Set(const char* name, const glm::mat3& value) {
    // No transpose: glm stores matrices by column, as GL expects.
    glUniformMatrix3fv(Location(name), 1, GL_FALSE, glm::value_ptr(value));
}
void GlProgram::Set(const char* name, const glm::mat4& value) {
    glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(value));
}
// Reads count consecutive vectors from values, so a count of 4 takes 12 floats; the caller's array
// must hold that many.
void GlProgram::SetArray(const char* name, const glm::vec3* values, int count) {
    glUniform3fv(Location(name), count, glm::value_ptr(values[0]));
}
void GlProgram::SetArray(const char* name, const glm::vec4* values, int count) {
    glUniform4fv(Location(name), count, glm::value_ptr(values[0]));
}

}  // namespace dp
