#pragma once
// The way a player swims a level laid out with lane ropes: round each rope's open end in
// the order the level lists them, then on to the goal. A rope's "to" end is the open one
// (its "from" end is tied to the pool's wall); each end is rounded by way of a point beside
// the end buoy on the near side and one on the far side, so a straight swim between the
// points clears the buoy.

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "game/scenes/LevelData.h"

namespace dp::test {

inline std::vector<glm::vec3> CourseRoundTheRopes(const game::LevelRecord& level, glm::vec3 start, glm::vec3 goal) {
    constexpr float kBeyond = 1.8f;  // past the end buoy
    constexpr float kWide = 1.8f;    // to either side of the rope's line
    auto flat = [](const nlohmann::json& p) {
        return glm::vec3(p.at(0).get<float>(), 0.0f, p.at(2).get<float>());
    };
    std::vector<glm::vec3> course;
    glm::vec3 at{start.x, 0.0f, start.z};
    for (const game::ActorLayout& actor : level.actors) {
        if (actor.type != "rope") continue;
        const glm::vec3 from = flat(actor.extra.at("from"));
        const glm::vec3 end = flat(actor.extra.at("to"));
        const glm::vec3 along = glm::normalize(end - from);
        const glm::vec3 side{-along.z, 0.0f, along.x};
        const float ours = glm::dot(at - from, side) >= 0.0f ? 1.0f : -1.0f;
        course.push_back(end + along * kBeyond + side * (ours * kWide));
        course.push_back(end + along * kBeyond - side * (ours * kWide));
        at = course.back();
    }
    for (glm::vec3& point : course) point.y = goal.y;
    course.push_back(goal);
    return course;
}

}  // namespace dp::test
