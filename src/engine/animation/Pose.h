#pragma once
// Local transform values for named parts of a model, as a clip produces them. A part is
// named by its path below the animated object ("Body/Tail"; "" is the object itself).
// Values a clip leaves unset are not animated by it.

#include <map>
#include <optional>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace dp {

struct PartPose {
    std::optional<glm::vec3> position;  // local
    std::optional<glm::quat> rotation;  // local
    std::optional<glm::vec3> scale;     // local
};

class Pose {
public:
    PartPose& Part(const std::string& path) { return parts_[path]; }
    const PartPose* Find(const std::string& path) const {
        auto it = parts_.find(path);
        return it == parts_.end() ? nullptr : &it->second;
    }
    void SetPosition(const std::string& path, const glm::vec3& p) { parts_[path].position = p; }
    void SetRotation(const std::string& path, const glm::quat& q) { parts_[path].rotation = q; }
    void SetScale(const std::string& path, const glm::vec3& s) { parts_[path].scale = s; }
    const std::map<std::string, PartPose>& Parts() const { return parts_; }
    void Clear() { parts_.clear(); }

private:
    std::map<std::string, PartPose> parts_;
};

}  // namespace dp
