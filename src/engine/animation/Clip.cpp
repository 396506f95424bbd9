/*
 * Turns stored key tracks into pose values at one normalised time. The Add methods sort and store
 * the keys, so Segment can count on a non-empty list in time order. Sample then clamps the time,
 * evaluates the vector tracks, then the rotation tracks, and runs the pose function last. When two
 * tracks share a part and channel, the one added later wins.
 */
#include "engine/animation/Clip.h"

#include <algorithm>

#include "engine/math/Rotation.h"

namespace dp {
namespace {

template <class Key>
void SortKeys(std::vector<Key>& keys) {
    // Stable, so keys sharing a time keep their given order: two keys at 0.5 make a jump, the
    // first ending one segment and the second starting the next.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

// Index i of the segment [i, i+1] holding t, and the fraction along it; keys non-empty.
template <class Key>
std::pair<std::size_t, float> Segment(const std::vector<Key>& keys, float t) {
    if (keys.size() == 1 || t <= keys.front().time) return {0, 0.0f};
    if (t >= keys.back().time) return {keys.size() - 1, 0.0f};
    // Finds the first key past t. With keys at 0, 0.5 and 1 and t = 0.6 that is the key at 1, so i
    // = 1 and the fraction is 0.1 / 0.5 = 0.2.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    const std::size_t i = static_cast<std::size_t>(it - keys.begin()) - 1;
    const float span = keys[i + 1].time - keys[i].time;
    return {i, span > 0.0f ? (t - keys[i].time) / span : 1.0f};
}

glm::vec3 SampleVector(const std::vector<VectorKey>& keys, Interpolation mode, float t) {
    const auto [i, u] = Segment(keys, t);
    if (u <= 0.0f || i + 1 >= keys.size()) return keys[i].value;
    const glm::vec3& p1 = keys[i].value;
    const glm::vec3& p2 = keys[i + 1].value;
    if (mode == Interpolation::Linear) return p1 + (p2 - p1) * u;
    // At either end of the track the end key stands in for the missing neighbour. The curve can
    // overshoot its keys: 0, 1, 1, 0 gives 1.125 midway between the two ones.
    const glm::vec3& p0 = i > 0 ? keys[i - 1].value : p1;
    const glm::vec3& p3 = i + 2 < keys.size() ? keys[i + 2].value : p2;
    const float u2 = u * u;
    const float u3 = u2 * u;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u3);
}

glm::quat SampleRotation(const std::vector<RotationKey>& keys, Interpolation mode, float t) {
    const auto [i, u] = Segment(keys, t);
    if (u <= 0.0f || i + 1 >= keys.size()) return keys[i].value;
    const float w = mode == Interpolation::Smooth ? u * u * (3.0f - 2.0f * u) : u;
    return glm::normalize(glm::slerp(keys[i].value, keys[i + 1].value, w));
}

}  // namespace

// A length of zero or less becomes 1, so players can divide by it.
Clip::Clip(std::string name, float lengthSeconds)
    : name_(std::move(name)), lengthSeconds_(lengthSeconds > 0.0f ? lengthSeconds : 1.0f) {}

Clip& Clip::AddPositionTrack(std::string part, std::vector<VectorKey> keys, Interpolation mode) {
    if (keys.empty()) return *this;
    SortKeys(keys);
    vectorTracks_.push_back({std::move(part), Channel::Position, std::move(keys), mode});
    return *this;
}

Clip& Clip::AddScaleTrack(std::string part, std::vector<VectorKey> keys, Interpolation mode) {
    if (keys.empty()) return *this;
    SortKeys(keys);
    vectorTracks_.push_back({std::move(part), Channel::Scale, std::move(keys), mode});
    return *this;
}

Clip& Clip::AddRotationTrack(std::string part, std::vector<RotationKey> keys, Interpolation mode) {
    if (keys.empty()) return *this;
    SortKeys(keys);
    // SampleRotation hands back a key's value unchanged at the ends, and slerp expects unit
    // quaternions.
    for (auto& k : keys) k.value = glm::normalize(k.value);
    rotationTracks_.push_back({std::move(part), std::move(keys), mode});
    return *this;
}

Clip& Clip::AddEulerTrack(std::string part, std::vector<VectorKey> degreeKeys, Interpolation mode) {
    std::vector<RotationKey> keys;
    keys.reserve(degreeKeys.size());
    // Interpolation runs on the quaternions and slerp takes the shorter way round, so a turn of
    // 180 degrees or more needs keys in between.
    for (const auto& k : degreeKeys) keys.push_back({k.time, QuatFromEuler(k.value)});
    return AddRotationTrack(std::move(part), std::move(keys), mode);
}

Clip& Clip::SetPoseFunction(PoseFunction fn) {
    poseFunction_ = std::move(fn);
    return *this;
}

void Clip::Sample(float normalisedTime, Pose& out) const {
    const float t = std::clamp(normalisedTime, 0.0f, 1.0f);
    for (const auto& track : vectorTracks_) {
        const glm::vec3 v = SampleVector(track.keys, track.mode, t);
        if (track.channel == Channel::Position)
            out.SetPosition(track.part, v);
        else
            out.SetScale(track.part, v);
    }
    for (const auto& track : rotationTracks_) out.SetRotation(track.part, SampleRotation(track.keys, track.mode, t));
    if (poseFunction_) poseFunction_(t, out);
}

}  // namespace dp
