#pragma once
// The fetched and active value sets on disk, one JSON file each in the data directory.
// Every save writes a temporary file and renames it over the old one, so a crash leaves
// either the old file or the new one, never half of one.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace dp::sdk {

struct StoredValues {
    std::map<std::string, std::string> values;
    std::int64_t fetchedAtMs = 0;  // UTC milliseconds of the fetch that produced them
};

class RemoteConfigStore {
public:
    static constexpr const char* kFetchedFileName = "remoteconfig-fetched.json";
    static constexpr const char* kActiveFileName = "remoteconfig-active.json";

    explicit RemoteConfigStore(std::filesystem::path dataDirectory);

    // Empty when the file does not exist; error text when it exists but cannot be read.
    std::optional<StoredValues> LoadFetched(std::string* error) const;
    std::optional<StoredValues> LoadActive(std::string* error) const;
    bool SaveFetched(const StoredValues& values, std::string* error) const;
    bool SaveActive(const StoredValues& values, std::string* error) const;

    const std::filesystem::path& Directory() const { return directory_; }

private:
    std::optional<StoredValues> Load(const char* fileName, std::string* error) const;
    bool Save(const char* fileName, const StoredValues& values, std::string* error) const;

    std::filesystem::path directory_;
};

}  // namespace dp::sdk
