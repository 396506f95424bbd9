#include "app/StateDump.h"

#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"

namespace dp::app {

namespace {

void CollectActive(const SceneObject& object, const std::string& parentPath, nlohmann::json& out) {
    if (!object.ActiveInHierarchy() || object.IsDestroyPending()) return;
    const std::string path = parentPath.empty() ? object.Name() : parentPath + "/" + object.Name();
    out.push_back(path);
    const Transform& t = object.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) CollectActive(t.GetChild(i).GetObject(), path, out);
}

}  // namespace

std::string DumpState(const World& world, const KeyValueStore* store) {
    nlohmann::ordered_json dump;
    dump["scene"] = world.ActiveSceneName();
    dump["frame"] = world.GetTime().FrameCount();
    dump["timeScale"] = world.GetTime().TimeScale();
    dump["paused"] = world.ApplicationPaused();
    nlohmann::json objects = nlohmann::json::array();
    for (const SceneObject* root : world.RootObjects()) CollectActive(*root, "", objects);
    dump["objects"] = std::move(objects);
    nlohmann::ordered_json entries = nlohmann::ordered_json::object();
    if (store != nullptr) {
        for (const KeyValueStore::Entry& e : store->Entries())
            std::visit([&](const auto& v) { entries[e.key] = v; }, e.value);
    }
    dump["store"] = std::move(entries);
    return dump.dump(2) + "\n";
}

bool WriteStateDump(const std::filesystem::path& file, const World& world, const KeyValueStore* store,
                    std::string* error) {
    const std::string text = DumpState(world, store);
    std::filesystem::path temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out || !(out << text) || !out.flush()) {
            *error = "cannot write state dump " + file.string();
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        *error = "cannot write state dump " + file.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace dp::app
