#pragma once
// Accumulated economy sinks of the analytics event manager. The counter names are sent as
// text in the economy reports, so they are part of the wire format.

#include <array>
#include <string_view>
#include <utility>

namespace dp::game {

enum class Sinks { BuyCashierTable = 0, BuyMonitorTable = 1, BuyUsherTableTable = 2, BuyBench = 3, UpGradeRoom = 4 };

class Sink {
public:
    int BuyCashierTable = 0;
    int BuyMonitorTable = 0;
    int BuyUsherTableTable = 0;
    int BuyBench = 0;
    int UpGradeRoom = 0;

    void ResetData();

    // The counter that `type` names; nullptr for a value outside the enumeration.
    int* Counter(Sinks type);
    // Name and value of every counter, in declaration order.
    std::array<std::pair<std::string_view, int>, 5> Counters() const;
};

}  // namespace dp::game
