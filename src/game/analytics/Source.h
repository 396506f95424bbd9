#pragma once
// Accumulated economy sources of the analytics event manager. The counter names are sent
// as text in the economy reports, so they are part of the wire format.

#include <array>
#include <string_view>
#include <utility>

namespace dp::game {

enum class Sources { Tea_Break = 0, RewardedAd = 1, CashierTable = 2, MonitorTable = 3, UsherTable = 4, CashPack = 5 };

class Source {
public:
    int Tea_Break = 0;
    int RewardedAd = 0;
    int CashierTable = 0;
    int MonitorTable = 0;
    int UsherTable = 0;
    int CashPack = 0;

    void ResetData();

    // The counter that `type` names; nullptr for a value outside the enumeration.
    int* Counter(Sources type);
    // Name and value of every counter, in declaration order.
    std::array<std::pair<std::string_view, int>, 6> Counters() const;
};

}  // namespace dp::game
