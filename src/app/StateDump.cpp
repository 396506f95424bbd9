/*
 * Builds a JSON text from a world and an optional key-value store, and can write it to a file.
 * DumpState walks the hierarchy from each root through CollectActive, which fills one shared
 * Collected with paths and rounded positions. The ordered JSON objects keep keys as they were
 * added, so the order of positions follows the walk.
 */
#include "app/StateDump.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "app/OutputFile.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"

namespace dp::app {

namespace {

// Millimetres: fine enough to tell where things are, coarse enough that float noise in the
// last bits does not show. Negative zero is written as zero.
double Millimetres(float value) {
    const double rounded = std::round(static_cast<double>(value) * 1000.0) / 1000.0;
    // -0.0002 rounds to -0.0, which compares equal to 0.0 and so comes back as plain zero.
    return rounded == 0.0 ? 0.0 : rounded;
}

// Both start as empty containers, so a world with no active objects gives [] and {} rather than
// null.
struct Collected {
    nlohmann::json objects = nlohmann::json::array();
    nlohmann::ordered_json positions = nlohmann::ordered_json::object();
};

void CollectActive(const SceneObject& object, const std::string& parentPath, Collected& out) {
    // Returning here leaves out the whole subtree, not just this object.
    if (!object.ActiveInHierarchy() || object.IsDestroyPending()) return;
    const std::string path = parentPath.empty() ? object.Name() : parentPath + "/" + object.Name();
    out.objects.push_back(path);
    const Transform& t = object.GetTransform();
    // Siblings may share a name; later ones get "#2", "#3", ... so none is lost.
    std::string key = path;
    // Two roots named Fish give the keys Fish and Fish#2, while the objects array lists Fish
    // twice. Children are passed the plain path, so their repeats are numbered on their own.
    for (int n = 2; out.positions.contains(key); ++n) key = path + "#" + std::to_string(n);
    const glm::vec3 p = t.Position();
    out.positions[key] = {Millimetres(p.x), Millimetres(p.y), Millimetres(p.z)};
    for (int i = 0; i < t.ChildCount(); ++i) CollectActive(t.GetChild(i).GetObject(), path, out);
}

}  // namespace

std::string DumpState(const World& world, const KeyValueStore* store) {
    nlohmann::ordered_json dump;
    dump["scene"] = world.ActiveSceneName();
    dump["frame"] = world.GetTime().FrameCount();
    dump["timeScale"] = world.GetTime().TimeScale();
    dump["paused"] = world.ApplicationPaused();
    Collected collected;
    for (const SceneObject* root : world.RootObjects()) CollectActive(*root, "", collected);
    dump["objects"] = std::move(collected.objects);
    dump["positions"] = std::move(collected.positions);
    nlohmann::ordered_json entries = nlohmann::ordered_json::object();
    // Without a store the dump still has a "store" key, holding an empty object.
    if (store != nullptr) {
        for (const KeyValueStore::Entry& e : store->Entries())
            std::visit([&](const auto& v) { entries[e.key] = v; }, e.value);
    }
    dump["store"] = std::move(entries);
    return dump.dump(2) + "\n";
}

Result<> WriteStateDump(const std::filesystem::path& file, const World& world, const KeyValueStore* store) {
    if (Result<> written = WriteWholeFile(file, DumpState(world, store)); !written)
        return Failure{"state dump: " + written.error()};
    return {};
}

}  // namespace dp::app
