/*
 * Gathers weighted poses into one set of local values per part and writes them out at the end. A
 * frame runs Begin, then for each layer from the bottom up BeginLayer, Add per pose and EndLayer,
 * then Apply. EndLayer folds the layer's sums into current_, which the next layer takes as what
 * lies below it. Found parts and rest poses outlast the frame and are dropped when the root
 * changes.
 */
#include "engine/animation/PoseBlender.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace dp {
namespace {

glm::vec4 AsVec(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
// The quaternion constructor takes w first, while the vector holds it last.
glm::quat AsQuat(const glm::vec4& v) { return glm::normalize(glm::quat(v.w, v.x, v.y, v.z)); }

// Adds q to a running sum, on the same side of the sphere as `reference`.
glm::vec4 Aligned(const glm::quat& q, const glm::quat& reference) {
    // q and -q are the same rotation, but summed with opposite signs they would cancel out.
    return glm::dot(q, reference) < 0.0f ? -AsVec(q) : AsVec(q);
}

}  // namespace

void PoseBlender::Begin(SceneObject& root) {
    if (root_ != &root) {
        targets_.clear();
        rest_.clear();
        missing_.clear();
    }
    root_ = &root;
    current_.clear();
    layer_.clear();
}

SceneObject* PoseBlender::Resolve(const std::string& path) {
    if (auto it = targets_.find(path); it != targets_.end())
        if (SceneObject* o = it->second.Get()) return o;
    // Walks down one name at a time: "Body/Tail" looks up Body, then Tail below it. An empty path
    // skips the loop and gives the root.
    SceneObject* node = root_;
    std::size_t start = 0;
    while (node != nullptr && start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        Transform* child = node->GetTransform().FindChild(std::string_view(path).substr(start, end - start));
        node = child != nullptr ? &child->GetObject() : nullptr;
        start = end + 1;
    }
    if (node == nullptr) {
        // The warning comes once per path, but the search is repeated on later calls, so a part
        // added afterwards is still found.
        if (missing_.insert(path).second)
            Log::Warning("Animation on '" + root_->Name() + "': no part named '" + path + "'");
        return nullptr;
    }
    targets_[path] = Ref<SceneObject>(node);
    return node;
}

PoseBlender::Values* PoseBlender::Current(const std::string& path) {
    if (auto it = current_.find(path); it != current_.end()) return &it->second;
    SceneObject* target = Resolve(path);
    if (target == nullptr) return nullptr;
    auto restIt = rest_.find(path);
    if (restIt == rest_.end()) {
        const Transform& t = target->GetTransform();
        Values rest;
        rest.position = t.LocalPosition();
        rest.rotation = t.LocalRotation();
        rest.scale = t.LocalScale();
        restIt = rest_.emplace(path, rest).first;
    }
    // Starting from the rest pose, not from last frame's result, keeps partial weights from piling
    // up frame after frame.
    Values v = restIt->second;
    v.hasPosition = v.hasRotation = v.hasScale = false;
    return &current_.emplace(path, v).first->second;
}

void PoseBlender::BeginLayer(float layerWeight) {
    layerWeight_ = std::clamp(layerWeight, 0.0f, 1.0f);
    layer_.clear();
}

void PoseBlender::Add(const Pose& pose, float weight) {
    if (weight <= 0.0f || layerWeight_ <= 0.0f) return;
    for (const auto& [path, part] : pose.Parts()) {
        Values* below = Current(path);
        if (below == nullptr) continue;
        Sum& s = layer_[path];
        if (part.position) {
            s.position += *part.position * weight;
            s.positionWeight += weight;
        }
        if (part.rotation) {
            s.rotation += Aligned(*part.rotation, below->rotation) * weight;
            s.rotationWeight += weight;
        }
        if (part.scale) {
            s.scale += *part.scale * weight;
            s.scaleWeight += weight;
        }
    }
}

void PoseBlender::EndLayer() {
    const float lw = layerWeight_;
    for (const auto& [path, s] : layer_) {
        Values& v = current_.at(path);
        if (s.positionWeight > 0.0f) {
            // Weights summing below 1 are filled up from below, those above 1 averaged. A value of
            // 8 at weight 0.25 over 4 gives 2 + 4 × 0.75 = 5, and a layer weight of 0.5 then moves
            // 4 to 4.5.
            const glm::vec3 mine =
                (s.position + v.position * std::max(0.0f, 1.0f - s.positionWeight)) / std::max(1.0f, s.positionWeight);
            v.position += (mine - v.position) * lw;
            v.hasPosition = true;
        }
        if (s.rotationWeight > 0.0f) {
            // Needs no division by the weight, as AsQuat normalises the sum.
            const glm::vec4 sum = s.rotation + AsVec(v.rotation) * std::max(0.0f, 1.0f - s.rotationWeight);
            const glm::quat mine = AsQuat(sum);
            v.rotation = glm::normalize(glm::slerp(v.rotation, mine, lw));
            v.hasRotation = true;
        }
        if (s.scaleWeight > 0.0f) {
            const glm::vec3 mine =
                (s.scale + v.scale * std::max(0.0f, 1.0f - s.scaleWeight)) / std::max(1.0f, s.scaleWeight);
            v.scale += (mine - v.scale) * lw;
            v.hasScale = true;
        }
    }
    layer_.clear();
}

void PoseBlender::Apply() {
    for (const auto& [path, v] : current_) {
        SceneObject* target = Resolve(path);
        if (target == nullptr) continue;
        Transform& t = target->GetTransform();
        // Values no layer animated stay as the transform has them.
        if (v.hasPosition) t.SetLocalPosition(v.position);
        if (v.hasRotation) t.SetLocalRotation(v.rotation);
        if (v.hasScale) t.SetLocalScale(v.scale);
    }
}

}  // namespace dp
