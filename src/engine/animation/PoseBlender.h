#pragma once
// Blends the poses of several states and layers by weight and writes the result to the
// named parts of a model. Within a layer, weights below 1 are made up with what lies
// underneath (the part's rest pose on the base layer); each layer then covers the
// layers below it by its own weight, for the values it animates.
// The rest pose of a part is its local transform when it was first animated.

#include <map>
#include <set>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/animation/Pose.h"
#include "engine/core/Ref.h"

namespace dp {

class SceneObject;

class PoseBlender {
public:
    void Begin(SceneObject& root);
    void BeginLayer(float layerWeight);
    void Add(const Pose& pose, float weight);
    void EndLayer();
    // Writes every value touched since Begin to the parts' local transforms.
    void Apply();

private:
    struct Values {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        bool hasPosition = false;
        bool hasRotation = false;
        bool hasScale = false;
    };
    struct Sum {
        glm::vec3 position{0.0f};
        float positionWeight = 0.0f;
        glm::vec4 rotation{0.0f};
        float rotationWeight = 0.0f;
        glm::vec3 scale{0.0f};
        float scaleWeight = 0.0f;
    };

    SceneObject* Resolve(const std::string& path);
    Values* Current(const std::string& path);

    SceneObject* root_ = nullptr;
    float layerWeight_ = 1.0f;
    std::map<std::string, Ref<SceneObject>> targets_;
    std::map<std::string, Values> rest_;
    std::set<std::string> missing_;  // reported once each
    std::map<std::string, Values> current_;
    std::map<std::string, Sum> layer_;
};

}  // namespace dp
