#pragma once
// The game's levels and dolphins as authored in data/levels/levels.json and
// data/dolphins/dolphins.json, read into plain records the scene builders turn into
// scene objects. A designer adds a level by adding an entry; the file's order is the
// level index.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "base/Result.h"

namespace dp::game {

// An object of a later kind (fish thrower, ball, goal, pins, hoop, chaser) carried as
// layout: its type, where it stands, and the rest of its entry for its own builder.
struct ActorLayout {
    std::string type;
    glm::vec3 position{0.0f};
    nlohmann::json extra;
};

struct LevelRecord {
    std::string name;
    std::string kind;
    std::string taskDescription;
    std::int32_t taskCount = 0;
    bool underwater = false;
    glm::vec3 playerSpawn{0.0f};
    glm::vec3 instructorSpawn{0.0f};
    std::vector<glm::vec3> tasks;             // plain "Task" objects
    std::optional<glm::vec3> destination;     // a "Destination" object
    std::vector<ActorLayout> actors;
    // Where the intro camera stands and what it looks at, when the level wants its own view
    // of the trainer and the objective rather than the one beside the trainer.
    struct View {
        glm::vec3 eye{0.0f};
        glm::vec3 lookAt{0.0f};
    };
    std::optional<View> introView;
};

struct DolphinRecord {
    std::string name;
    int colourScheme = 0;
    std::int32_t price = 0;
};

// Both fail with a line naming the offending entry when the text is not valid level
// (dolphin) data. A level needs a name, an instruction and a task
// count of at least 1.
Result<std::vector<LevelRecord>> ParseLevelData(std::string_view json);
Result<std::vector<DolphinRecord>> ParseDolphinData(std::string_view json);

// The data files as they were when the game was built.
std::string_view BuiltInLevelsJson();
std::string_view BuiltInDolphinsJson();

}  // namespace dp::game
