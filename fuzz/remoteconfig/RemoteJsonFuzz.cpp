// Feeds arbitrary bytes to the remote document reader: it must refuse or accept without
// crashing, and what it accepts must satisfy the reader's own promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "sdk/remoteconfig/RemoteJsonReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    dp::sdk::JsonReadLimits limits;
    limits.maxBytes = 64 * 1024;
    limits.maxDepth = 16;

    dp::Result<nlohmann::json> json = dp::sdk::ReadRemoteJson(text, limits);
    if (json.ok() == !json.error().empty()) std::abort();  // exactly one of value or reason
    if (json.ok()) (void)json->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

    dp::Result<std::map<std::string, std::string>> values = dp::sdk::ReadRemoteValues(text, limits);
    if (values.ok() && !(json.ok() && json->is_object())) std::abort();
    if (values.ok() && values->size() != json->size()) std::abort();
    return 0;
}
