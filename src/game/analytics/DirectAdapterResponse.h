#pragma once
// What the direct ad network says about the adapter that served a paid impression: the ad
// source's name and identifier. The analytics event manager reports them as the network and
// ad-unit names of the impression.

#include <string>

namespace dp::game {

struct DirectAdapterResponse {
    std::string adSourceName;  // e.g. "AdMob Network"
    std::string adSourceId;
};

}  // namespace dp::game
