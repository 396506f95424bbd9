#pragma once
// The player's consent answer kept in a small JSON file in the data directory. Writes go
// to a temporary file that is synced and renamed over the old one, so a crash leaves
// either the old answer or the new one, never half a file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "sdk/consent/ConsentTypes.h"

namespace dp::sdk {

class ConsentStore {
public:
    explicit ConsentStore(std::filesystem::path dataDirectory);

    const std::filesystem::path& FilePath() const { return path_; }

    // A consent answer is a few bytes; anything much larger is damage.
    static constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

    struct ReadResult {
        std::optional<ConsentChoice> choice;  // none when there is no file or it is unreadable
        // Why a present file was not usable (it is then renamed to "consent.json.damaged");
        // empty otherwise.
        std::string problem;
    };
    ReadResult Read() const;
    // Returns an empty string on success, otherwise what went wrong.
    std::string Write(ConsentChoice choice) const;
    std::string Erase() const;

private:
    std::filesystem::path path_;
};

}  // namespace dp::sdk
