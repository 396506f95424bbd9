#pragma once
// The settings file (TOML), every key optional; README lists each with its default.
//
//   [window]    width, height, fullscreen, vsync, frame_cap, pause_on_focus_loss
//   [graphics]  api ("gl" or "gles"), font, msaa, texture_filter, min_render_scale
//   [audio]     enabled, master_volume, music_volume, effects_volume
//   [ads]       profile
//   [services]  remote_config (URL or file path), analytics_collector (URL)
//   [paths]     data_root (the game's data folder: ad profiles, ad units)
//   [consent]   region ("eea": the consent form is asked for; "other": not)

#include <filesystem>
#include <optional>
#include <string>

#include "base/Result.h"
#include "engine/render/gl/FontAtlas.h"

namespace dp::app {

struct Settings {
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
    bool vsync = true;
    int frameCap = 60;               // frames per second when vsync is off or unavailable; 0: no cap
    // Losing focus pauses the game as a phone's background does; off for runs that share a
    // screen with other windows (tests, benchmarks, recording). Minimising always pauses.
    bool pauseOnFocusLoss = true;
    bool gles = false;               // OpenGL ES 3.0 context
    std::string fontPath = kDefaultFontPath;
    int msaaSamples = -1;            // unset: off on a software rasteriser, 4 on a GPU
    // "trilinear" or "bilinear" (the nearest mip level only); empty: bilinear on a software
    // rasteriser, trilinear on a GPU.
    std::string textureFilter;
    float minRenderScale = 0.5f;     // 0.5..1: the 3D scene's resolution may drop this far when frames run late
    bool audioEnabled = true;
    float masterVolume = 1.0f;       // 0..1
    float musicVolume = 0.8f;
    float effectsVolume = 1.0f;
    std::string adsProfile = "normal";
    std::string remoteConfigSource;  // empty: none (defaults of the switch record)
    std::string analyticsCollector;  // empty: events stay in the data directory's files
    std::string dataRoot;            // empty: the data folder the build was made from
    std::string consentRegion = "other";  // "eea" or "other"
};

// Reads a settings file over the defaults. A missing file is an error (it was asked for);
// unknown keys and wrong types are errors so a typo is not silently ignored. The error is one
// line naming the file and the key.
Result<Settings> LoadSettings(const std::filesystem::path& file);

// Where the settings live when no --settings is given: $XDG_CONFIG_HOME/dolphin-park/settings.toml
// (an absolute XDG_CONFIG_HOME only, as the XDG rules say), else ~/.config/dolphin-park/settings.toml;
// empty without either. The file need not exist.
std::filesystem::path DefaultSettingsFile();
Result<Settings> ParseSettings(const std::string& text, const std::string& sourceName);

}  // namespace dp::app
