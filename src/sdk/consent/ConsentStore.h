#pragma once
// The player's consent answer kept in a small JSON file in the data directory. Writes go
// to a temporary file that is synced and renamed over the old one, so a crash leaves
// either the old answer or the new one, never half a file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/Result.h"
#include "sdk/consent/ConsentTypes.h"

namespace dp::sdk {

class ConsentStore {
public:
    explicit ConsentStore(std::filesystem::path dataDirectory);

    const std::filesystem::path& FilePath() const { return path_; }

    // A consent answer is a few bytes; anything much larger is damage.
    static constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

    // No choice when there is no file. A present file that is not usable fails, saying why,
    // and is renamed to "consent.json.damaged".
    Result<std::optional<ConsentChoice>> Read() const;
    Result<> Write(ConsentChoice choice) const;
    Result<> Erase() const;

private:
    std::filesystem::path path_;
};

}  // namespace dp::sdk
