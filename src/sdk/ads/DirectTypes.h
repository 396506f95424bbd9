#pragma once
// Records of the direct ad-network SDK.

#include <cstdint>
#include <map>
#include <string>

namespace dp::sdk {

struct DirectAdError {
    int code = 0;
    std::string message;
    std::string domain;
};

enum class DirectAdValuePrecision { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };

// A paid impression.
struct DirectAdValue {
    std::int64_t valueMicros = 0;  // millionths of the currency unit
    std::string currencyCode;
    DirectAdValuePrecision precision = DirectAdValuePrecision::Unknown;
};

struct DirectReward {
    std::string type;
    double amount = 0.0;
};

// A load request. The game sends one without options; keywords and extras are here for
// completeness and are not interpreted by the local SDK.
struct DirectAdRequest {
    std::map<std::string, std::string> extras;
};

}  // namespace dp::sdk
