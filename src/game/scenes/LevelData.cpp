/*
 * Turns JSON text into level and dolphin records, or into a Failure whose message says what is
 * wrong. Both parsers check the outer object and its list through ParseRoot, then read the entries
 * in order and stop at the first bad one, so a caller gets the whole list or an error, never a
 * part. An empty list is an error too. Optional fields that are absent keep the record's defaults,
 * except a dolphin's colour scheme, which falls back to its index.
 */
#include "game/scenes/LevelData.h"

#include <cmath>

#include "base/Text.h"

namespace dp::game {

namespace {

using nlohmann::json;

// Positions in the park are metres; anything beyond this is a typo, and a double beyond a
// float's range does not even convert.
constexpr double kMaxCoordinate = 100000.0;

// Writes each component as soon as it passes, so a false result can leave `out` half changed: [1,
// 2, "x"] has already set x and y. The callers drop the record on false.
bool ReadVec3(const json& value, glm::vec3& out) {
    if (!value.is_array() || value.size() != 3) return false;
    for (std::size_t i = 0; i < 3; ++i) {
        if (!value[i].is_number()) return false;
        const double v = value[i].get<double>();
        if (!std::isfinite(v) || std::fabs(v) > kMaxCoordinate) return false;
        out[static_cast<int>(i)] = static_cast<float>(v);
    }
    return true;
}

// A whole number within [low, high]; false for any other type or value.
bool ReadWhole(const json& value, long long low, long long high, long long& out) {
    // The library also reports unsigned values as integers, so this test has to come first.
    // Comparing before the cast keeps 18446744073709551615 from turning into -1. `high` must not
    // be negative, or its own cast would become a huge limit.
    if (value.is_number_unsigned()) {
        if (value.get<unsigned long long>() > static_cast<unsigned long long>(high)) return false;
        out = static_cast<long long>(value.get<unsigned long long>());
    } else if (value.is_number_integer()) {
        out = value.get<long long>();
    } else {
        // A number written with a fraction, even 5.0, is stored as floating point and refused
        // here.
        return false;
    }
    // `out` already holds the value when the range check fails, so use it only after a true
    // result.
    return out >= low && out <= high;
}

// Needs a fresh record: tasks and actors are appended to what `out` holds. On failure `out` is
// left partly filled.
Result<> ReadLevel(const json& entry, std::size_t index, LevelRecord& out) {
    const std::string where = "level " + std::to_string(index);
    if (!entry.is_object()) return Failure{where + ": not an object"};
    if (!entry.contains("name") || !entry["name"].is_string()) return Failure{where + ": missing \"name\""};
    out.name = entry["name"].get<std::string>();
    const std::string named = where + " (" + out.name + ")";
    if (!entry.contains("taskDescription") || !entry["taskDescription"].is_string() ||
        entry["taskDescription"].get<std::string>().empty())
        return Failure{named + ": missing \"taskDescription\""};
    out.taskDescription = entry["taskDescription"].get<std::string>();
    long long taskCount = 0;
    if (!entry.contains("taskCount") || !ReadWhole(entry["taskCount"], 1, 1000, taskCount))
        return Failure{named + ": \"taskCount\" must be a whole number from 1 to 1000"};
    out.taskCount = static_cast<std::int32_t>(taskCount);
    if (entry.contains("kind")) {
        if (!entry["kind"].is_string()) return Failure{named + ": \"kind\" must be text"};
        out.kind = entry["kind"].get<std::string>();
    }
    if (entry.contains("underwater")) {
        if (!entry["underwater"].is_boolean()) return Failure{named + ": \"underwater\" must be true or false"};
        out.underwater = entry["underwater"].get<bool>();
    }
    for (const char* key : {"playerSpawn", "instructorSpawn"}) {
        if (!entry.contains(key)) continue;
        // Wrapped in a string_view to compare the text; comparing the two pointers would not do
        // that.
        glm::vec3& target = std::string_view(key) == "playerSpawn" ? out.playerSpawn : out.instructorSpawn;
        if (!ReadVec3(entry[key], target)) return Failure{named + ": " + Quoted(key) + " must be [x, y, z] within 100000 m"};
    }
    if (entry.contains("tasks")) {
        if (!entry["tasks"].is_array()) return Failure{named + ": \"tasks\" must be a list of [x, y, z] within 100000 m"};
        for (const json& t : entry["tasks"]) {
            glm::vec3 p{0.0f};
            if (!ReadVec3(t, p)) return Failure{named + ": \"tasks\" must be a list of [x, y, z] within 100000 m"};
            out.tasks.push_back(p);
        }
    }
    if (entry.contains("destination")) {
        glm::vec3 p{0.0f};
        if (!ReadVec3(entry["destination"], p)) return Failure{named + ": \"destination\" must be [x, y, z] within 100000 m"};
        out.destination = p;
    }
    if (entry.contains("introView")) {
        const json& view = entry["introView"];
        LevelRecord::View v;
        // The order matters: both keys are known to exist before they are indexed, as a const json
        // object must not be indexed by a missing key. Equal points are refused because the view
        // direction, lookAt minus eye, would have no length.
        if (!view.is_object() || !view.contains("eye") || !view.contains("lookAt") || !ReadVec3(view["eye"], v.eye) ||
            !ReadVec3(view["lookAt"], v.lookAt) || v.eye == v.lookAt)
            return Failure{named + ": \"introView\" needs an \"eye\" and a different \"lookAt\", each [x, y, z] within 100000 m"};
        out.introView = v;
    }
    if (entry.contains("actors")) {
        if (!entry["actors"].is_array()) return Failure{named + ": \"actors\" must be a list"};
        for (const json& a : entry["actors"]) {
            ActorLayout actor;
            if (!a.is_object() || !a.contains("type") || !a["type"].is_string())
                return Failure{named + ": every actor needs a \"type\""};
            actor.type = a["type"].get<std::string>();
            if (a.contains("position") && !ReadVec3(a["position"], actor.position))
                return Failure{named + ": actor " + Quoted(actor.type) + " position must be [x, y, z] within 100000 m"};
            // Keeps the actor's whole JSON object, so settings particular to one type stay
            // readable later. Only type and position are checked here.
            actor.extra = a;
            out.actors.push_back(std::move(actor));
        }
    }
    return {};
}

Result<json> ParseRoot(std::string_view text, const char* listKey) {
    // With exceptions off, bad text comes back as a discarded value, which has to be tested before
    // anything else is asked of it.
    json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        return Failure{"not valid JSON"};
    }
    if (!root.is_object() || !root.contains(listKey) || !root[listKey].is_array()) {
        return Failure{std::string("expected an object with a \"") + listKey + "\" list"};
    }
    return root;
}

}  // namespace

Result<std::vector<LevelRecord>> ParseLevelData(std::string_view text) {
    Result<json> root = ParseRoot(text, "levels");
    if (!root) return Failure{root.error()};
    std::vector<LevelRecord> out;
    const json& list = (*root)["levels"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        LevelRecord level;
        // The index in the message counts from 0, so the first level is reported as "level 0".
        if (Result<> read = ReadLevel(list[i], i, level); !read) return Failure{read.error()};
        out.push_back(std::move(level));
    }
    if (out.empty()) {
        return Failure{"the \"levels\" list is empty"};
    }
    return out;
}

Result<std::vector<DolphinRecord>> ParseDolphinData(std::string_view text) {
    Result<json> root = ParseRoot(text, "dolphins");
    if (!root) return Failure{root.error()};
    std::vector<DolphinRecord> out;
    const json& list = (*root)["dolphins"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& d = list[i];
        const std::string where = "dolphin " + std::to_string(i);
        if (!d.is_object() || !d.contains("name") || !d["name"].is_string()) {
            return Failure{where + ": missing \"name\""};
        }
        DolphinRecord rec;
        rec.name = d["name"].get<std::string>();
        long long price = 0;
        if (!d.contains("price") || !ReadWhole(d["price"], 0, 1000000000, price)) {
            return Failure{where + " (" + rec.name + "): \"price\" must be a whole number of coins, 0 or more"};
        }
        // The limit of 1000000000 fits in 32 bits, whose largest signed value is 2147483647, so
        // the cast loses nothing.
        rec.price = static_cast<std::int32_t>(price);
        // Without a "colourScheme" the place in the list is used: the third dolphin gets scheme 2.
        // Numbers beyond the known colours are accepted here and clamped in AddDolphinModel.
        long long scheme = static_cast<long long>(i);
        if (d.contains("colourScheme") && !ReadWhole(d["colourScheme"], 0, 1000, scheme)) {
            return Failure{where + " (" + rec.name + "): \"colourScheme\" must be a whole number from 0 to 1000"};
        }
        rec.colourScheme = static_cast<int>(scheme);
        out.push_back(std::move(rec));
    }
    if (out.empty()) {
        return Failure{"the \"dolphins\" list is empty"};
    }
    return out;
}

}  // namespace dp::game
