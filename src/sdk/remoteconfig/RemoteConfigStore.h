#pragma once
// The fetched and active value sets on disk, one JSON file each in the data directory.
// Every save writes a temporary file and renames it over the old one, so a crash leaves
// either the old file or the new one, never half of one.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "base/Result.h"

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

    // No values when the file does not exist; a failure when it exists but cannot be read.
    Result<std::optional<StoredValues>> LoadFetched() const;
    Result<std::optional<StoredValues>> LoadActive() const;
    Result<> SaveFetched(const StoredValues& values) const;
    Result<> SaveActive(const StoredValues& values) const;

    const std::filesystem::path& Directory() const { return directory_; }

private:
    Result<std::optional<StoredValues>> Load(const char* fileName) const;
    Result<> Save(const char* fileName, const StoredValues& values) const;

    std::filesystem::path directory_;
};

}  // namespace dp::sdk
