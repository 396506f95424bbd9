/*
 * Turns TOML text into a Settings value, or into a message naming the source and the problem.
 * LoadSettings reads the file and passes its text to ParseSettings, which puts any error through
 * OneLine. The main work is in ParseSettingsText: a Reader copies values over the defaults, then
 * some results are checked against narrower limits. The first problem found decides the message,
 * and no partly filled Settings is returned.
 */
#include "app/Settings.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include <toml++/toml.h>

#include "base/FileRead.h"
#include "base/Text.h"

namespace dp::app {

namespace {

// Copies values out of a parsed table and keeps the first error, after which later reads change
// nothing. It holds the table by reference, so the table must outlive it.
class Reader {
public:
    Reader(const toml::table& root, std::string source) : root_(root), source_(std::move(source)) {}

    // Leaves `out` at its default when the key is absent. The type of `out` picks the accepted
    // type and range.
    template <class T>
    void Read(const char* section, const char* key, T& out) {
        // Must have the same "section.key" form that CheckUnknown builds, or a valid key would be
        // reported as unknown.
        known_.insert(std::string(section) + "." + key);
        if (!error_.empty()) return;
        const toml::node* node = root_.at_path(std::string(section) + "." + key).node();
        if (node == nullptr) return;
        if constexpr (std::is_same_v<T, bool>) {
            if (auto v = node->value_exact<bool>()) { out = *v; return; }
            Fail(section, key, "true or false");
        } else if constexpr (std::is_same_v<T, int>) {
            // The range is checked on the 64-bit value, before the cast could cut it. So msaa = -1
            // is refused here, and the unset default of -1 is reached only by leaving the key out.
            if (auto v = node->value_exact<int64_t>(); v && *v >= 0 && *v <= 100000) { out = static_cast<int>(*v); return; }
            Fail(section, key, "a whole number from 0");
        } else if constexpr (std::is_same_v<T, float>) {
            // Unlike the exact reads, this one also takes a whole number: master_volume = 1 gives
            // 1.0f. NaN fails both comparisons.
            if (auto v = node->value<double>(); v && *v >= 0.0 && *v <= 1.0) { out = static_cast<float>(*v); return; }
            Fail(section, key, "a number from 0 to 1");
        } else {
            if (auto v = node->value_exact<std::string>()) { out = *v; return; }
            Fail(section, key, "a string");
        }
    }

    // Keys the file has that nobody asked for.
    void CheckUnknown() {
        // Needs every Read to have run first, since they fill known_. An earlier type error takes
        // precedence.
        if (!error_.empty()) return;
        for (const auto& [section, node] : root_) {
            const toml::table* table = node.as_table();
            // A plain value at the top level: with window = 5 the window reads find nothing, and
            // window itself is reported here.
            if (table == nullptr) {
                error_ = source_ + ": unknown key " + Quoted(section.str());
                return;
            }
            for (const auto& [key, value] : *table) {
                const std::string path = std::string(section.str()) + "." + std::string(key.str());
                if (!known_.contains(path)) {
                    error_ = source_ + ": unknown key " + Quoted(path);
                    return;
                }
            }
        }
    }

    const std::string& Error() const { return error_; }

private:
    void Fail(const char* section, const char* key, const char* wanted) {
        error_ = source_ + ": " + section + "." + key + " must be " + wanted;
    }

    const toml::table& root_;
    std::string source_;
    std::set<std::string> known_;
    std::string error_;
};

Result<Settings> ParseSettingsText(const std::string& text, const std::string& sourceName) {
    toml::table root;
    try {
        root = toml::parse(text, sourceName);
    } catch (const toml::parse_error& e) {
        std::ostringstream line;
        line << sourceName << ":" << e.source().begin.line << ": " << e.description();
        return Failure{line.str()};
    }
    Settings s;
    // Settings keeps a bool where the file has a word, so the default goes through the word: with
    // the key absent, false becomes "gl" and then false again.
    std::string api = s.gles ? "gles" : "gl";
    Reader r(root, sourceName);
    r.Read("window", "width", s.windowWidth);
    r.Read("window", "height", s.windowHeight);
    r.Read("window", "fullscreen", s.fullscreen);
    r.Read("window", "vsync", s.vsync);
    r.Read("window", "frame_cap", s.frameCap);
    r.Read("window", "pause_on_focus_loss", s.pauseOnFocusLoss);
    r.Read("graphics", "api", api);
    r.Read("graphics", "font", s.fontPath);
    r.Read("graphics", "msaa", s.msaaSamples);
    r.Read("graphics", "texture_filter", s.textureFilter);
    r.Read("graphics", "min_render_scale", s.minRenderScale);
    r.Read("audio", "enabled", s.audioEnabled);
    r.Read("audio", "master_volume", s.masterVolume);
    r.Read("audio", "music_volume", s.musicVolume);
    r.Read("audio", "effects_volume", s.effectsVolume);
    r.Read("ads", "profile", s.adsProfile);
    r.Read("services", "remote_config", s.remoteConfigSource);
    r.Read("services", "analytics_collector", s.analyticsCollector);
    r.Read("paths", "data_root", s.dataRoot);
    r.Read("consent", "region", s.consentRegion);
    r.CheckUnknown();
    if (!r.Error().empty()) return Failure{r.Error()};
    if (api != "gl" && api != "gles") return Failure{sourceName + ": graphics.api must be \"gl\" or \"gles\""};
    s.gles = api == "gles";
    if (!s.textureFilter.empty() && s.textureFilter != "trilinear" && s.textureFilter != "bilinear")
        return Failure{sourceName + ": graphics.texture_filter must be \"trilinear\" or \"bilinear\""};
    // Reader has already held this to 0..1, so 0.3 gets through there and is refused here.
    if (s.minRenderScale < 0.5f)
        return Failure{sourceName + ": graphics.min_render_scale must be a number from 0.5 to 1"};
    if (s.consentRegion != "eea" && s.consentRegion != "other")
        return Failure{sourceName + ": consent.region must be \"eea\" or \"other\""};
    if (s.windowWidth < 320 || s.windowHeight < 240)
        return Failure{sourceName + ": window.width and window.height must be at least 320 x 240"};
    return s;
}

}  // namespace

Result<Settings> ParseSettings(const std::string& text, const std::string& sourceName) {
    Result<Settings> result = ParseSettingsText(text, sourceName);
    if (!result) return Failure{OneLine(result.error())};
    return result;
}

Result<Settings> LoadSettings(const std::filesystem::path& file) {
    Result<std::string> read = ReadFileBounded(file.string(), kMaxSettingsFileBytes);
    if (!read) return Failure{"cannot read settings file: " + read.error()};
    return ParseSettings(*read, file.string());
}

std::filesystem::path DefaultSettingsFile() {
    const std::filesystem::path name = std::filesystem::path("dolphin-park") / "settings.toml";
    // An empty or relative value is not absolute and falls through to HOME.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / name;
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return std::filesystem::path(home) / ".config" / name;
    return {};
}

}  // namespace dp::app
