/*
 * Reads the mediation SDK's key and ad-unit ids, and the direct network's id lists, from a JSON
 * file. LoadFile fetches the text and Parse checks it section by section, with ReadId for single
 * values and ReadIdList for lists. The first bad entry throws a SettingsError that Parse turns
 * into a Failure, so half-filled settings are never returned.
 */
#include "sdk/ads/AdUnitSettings.h"

#include <fstream>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "sdk/ads/ReadDataFile.h"

namespace dp::sdk {

namespace {

using nlohmann::json;

// Carries a finished message from the readers to the catch in Parse.
struct SettingsError {
    std::string what;
};

// Messages name the entry, never its value: the value is an id or the key.
std::string ReadId(const json& section, const char* key, const std::string& where) {
    // The type is tested before the conversion, so a number or null ends in this message and not
    // in a library exception.
    if (!section.contains(key) || !section[key].is_string() || section[key].get<std::string>().empty())
        throw SettingsError{where + "." + key + ": expected a non-empty text"};
    return section[key].get<std::string>();
}

std::vector<std::string> ReadIdList(const json& section, const char* key, const std::string& where) {
    const std::string entry = where + "." + key;
    if (!section.contains(key) || !section[key].is_array() || section[key].empty())
        throw SettingsError{entry + ": expected a non-empty list of ids"};
    std::vector<std::string> ids;
    for (const json& id : section[key]) {
        // ids.size() equals the index of the element being checked, so a bad third id is reported
        // as "[2]".
        if (!id.is_string() || id.get<std::string>().empty())
            throw SettingsError{entry + "[" + std::to_string(ids.size()) + "]: expected a non-empty text"};
        ids.push_back(id.get<std::string>());
    }
    return ids;
}

}  // namespace

// Flattens the key and the ids into one list, mediation first, with repeats kept. A field added to
// the settings must be added here as well, or callers will not see it.
std::vector<std::string> AdUnitSettings::AllSecrets() const {
    std::vector<std::string> all = {mediation.sdkKey, mediation.interstitial, mediation.rewarded,
                                    mediation.banner, mediation.mrec,         mediation.appOpen};
    for (const auto* list : {&direct.interstitial, &direct.rewarded, &direct.rewardedInterstitial, &direct.appOpen,
                             &direct.banner, &direct.mrec}) {
        all.insert(all.end(), list->begin(), list->end());
    }
    return all;
}

Result<AdUnitSettings> AdUnitSettings::Parse(std::string_view jsonText, std::string_view source) {
    const std::string where(source);
    const json root = json::parse(jsonText, nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return Failure{where + ": not a JSON object"};
    try {
        AdUnitSettings settings;
        // A missing section becomes null and fails the object check below, so both sections are
        // required, as is each entry read from them.
        const json& mediation = root.value("mediation", json());
        if (!mediation.is_object()) throw SettingsError{where + ": mediation: expected an object"};
        // Prefix for the readers' messages, giving for example "ads.json: mediation.banner:
        // expected a non-empty text".
        const std::string m = where + ": mediation";
        settings.mediation.sdkKey = ReadId(mediation, "sdk_key", m);
        settings.mediation.interstitial = ReadId(mediation, "interstitial", m);
        settings.mediation.rewarded = ReadId(mediation, "rewarded", m);
        settings.mediation.banner = ReadId(mediation, "banner", m);
        settings.mediation.mrec = ReadId(mediation, "mrec", m);
        settings.mediation.appOpen = ReadId(mediation, "app_open", m);

        const json& direct = root.value("direct", json());
        if (!direct.is_object()) throw SettingsError{where + ": direct: expected an object"};
        const std::string d = where + ": direct";
        // Ids keep the order they have in the file.
        settings.direct.interstitial = ReadIdList(direct, "interstitial", d);
        settings.direct.rewarded = ReadIdList(direct, "rewarded", d);
        settings.direct.rewardedInterstitial = ReadIdList(direct, "rewarded_interstitial", d);
        settings.direct.appOpen = ReadIdList(direct, "app_open", d);
        settings.direct.banner = ReadIdList(direct, "banner", d);
        settings.direct.mrec = ReadIdList(direct, "mrec", d);
        return settings;
    } catch (const SettingsError& error) {
        return Failure{error.what};
    }
}

Result<AdUnitSettings> AdUnitSettings::LoadFile(const std::filesystem::path& path) {
    const Result<std::string> text = ReadAdDataFile(path);
    if (!text) return Failure{text.error()};
    return Parse(*text, path.string());
}

}  // namespace dp::sdk
