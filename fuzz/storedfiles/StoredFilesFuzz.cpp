// Puts arbitrary bytes where the stored consent answer or a remote-config record lives
// (the first byte picks which) and opens it as a start of the game does: the reader keeps
// a good file, and sets a bad one aside with one reason, never throwing.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "sdk/consent/ConsentStore.h"
#include "sdk/remoteconfig/RemoteConfigStore.h"

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path made = std::filesystem::temp_directory_path() / ("dp-fuzz-stored-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        return made;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using dp::fuzz::Check;
    if (size == 0) return 0;
    const bool consent = (data[0] & 1) == 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::filesystem::path& folder = Folder();
    const char* name = consent ? "consent.json" : dp::sdk::RemoteConfigStore::kActiveFileName;
    const std::filesystem::path file = folder / name;
    std::filesystem::path aside = file;
    aside += ".damaged";
    std::error_code ec;
    std::filesystem::remove(aside, ec);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    if (consent) {
        const dp::sdk::ConsentStore store(folder);
        const auto read = store.Read();
        if (read) {
            Check(read->has_value());  // the file is there, so a read gives its answer
        } else {
            Check(dp::fuzz::OneLine(read.error()));
            Check(!std::filesystem::exists(file) && std::filesystem::exists(aside));   // set aside, kept
        }
    } else {
        const dp::sdk::RemoteConfigStore store(folder);
        const auto loaded = store.LoadActive();
        if (loaded) {
            Check(loaded->has_value());  // the file is there, so a read gives its values
        } else {
            Check(dp::fuzz::OneLine(loaded.error()));
            Check(!std::filesystem::exists(file) && std::filesystem::exists(aside));
        }
    }
    std::filesystem::remove(file, ec);
    return 0;
}
