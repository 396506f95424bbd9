#pragma once
// A JSON picture of a world at one moment, for scripted runs and their checks:
//   { "scene": ..., "frame": ..., "timeScale": ..., "paused": ...,
//     "objects": [ "Canvas/PauseMenu/Resume_btn", ... ],   active objects, hierarchy paths,
//                                                          depth first in creation order
//     "positions": { "Dolphin": [x, y, z], ... },          world position of each of them,
//                                                          in millimetres; a repeated path
//                                                          gets "#2", "#3", ...
//     "store": { "key": value, ... } }                     the key-value store, sorted by key
// Nothing machine- or run-dependent goes in (no clock readings, no paths, no addresses),
// so the same flags and inputs give byte-identical files.

#include <filesystem>
#include <string>

#include "base/Result.h"

namespace dp {
class World;
class KeyValueStore;
}  // namespace dp

namespace dp::app {

std::string DumpState(const World& world, const KeyValueStore* store);
// Writes the whole dump or nothing (OutputFile.h).
Result<> WriteStateDump(const std::filesystem::path& file, const World& world, const KeyValueStore* store);

}  // namespace dp::app
