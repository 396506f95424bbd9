#pragma once
// An animation clip: keyframe tracks on named parts and/or a pose function, sampled at a
// normalised time (0 = start, 1 = end). Key times are normalised too, so a clip can be
// retimed by changing its length alone. A leap or any other whole-model motion is a
// position track on the model's part, so the animated object itself stays put.

#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/animation/Pose.h"

namespace dp {

enum class Interpolation {
    Linear,
    Smooth,  // vectors: Catmull-Rom through the keys; rotations: eased between keys
};

struct VectorKey {
    float time;  // normalised
    glm::vec3 value;
};

struct RotationKey {
    float time;  // normalised
    glm::quat value;
};

class Clip {
public:
    using PoseFunction = std::function<void(float normalisedTime, Pose& pose)>;

    explicit Clip(std::string name, float lengthSeconds = 1.0f);

    const std::string& Name() const { return name_; }
    float LengthSeconds() const { return lengthSeconds_; }

    // Keys are sorted by time; a track with no keys is ignored.
    Clip& AddPositionTrack(std::string part, std::vector<VectorKey> keys, Interpolation mode = Interpolation::Linear);
    Clip& AddRotationTrack(std::string part, std::vector<RotationKey> keys, Interpolation mode = Interpolation::Linear);
    // Rotation keys given as Euler degrees in the engine's convention.
    Clip& AddEulerTrack(std::string part, std::vector<VectorKey> degreeKeys, Interpolation mode = Interpolation::Linear);
    Clip& AddScaleTrack(std::string part, std::vector<VectorKey> keys, Interpolation mode = Interpolation::Linear);
    // Runs after the tracks, so it can add to or override what they set.
    Clip& SetPoseFunction(PoseFunction fn);

    void Sample(float normalisedTime, Pose& out) const;

private:
    enum class Channel { Position, Scale };
    struct VectorTrack {
        std::string part;
        Channel channel;
        std::vector<VectorKey> keys;
        Interpolation mode;
    };
    struct RotationTrack {
        std::string part;
        std::vector<RotationKey> keys;
        Interpolation mode;
    };

    std::string name_;
    float lengthSeconds_;
    std::vector<VectorTrack> vectorTracks_;
    std::vector<RotationTrack> rotationTracks_;
    PoseFunction poseFunction_;
};

}  // namespace dp
