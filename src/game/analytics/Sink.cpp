/*
 * Keeps one running total per kind of sink, reachable as a writable slot or as a list of names and
 * values.
 */
#include "game/analytics/Sink.h"

namespace dp::game {

// Assigning a fresh object restores the member initialisers, so a counter added later is reset as
// well.
void Sink::ResetData() { *this = Sink{}; }

int* Sink::Counter(Sinks type) {
    switch (type) {
        case Sinks::BuyCashierTable: return &BuyCashierTable;
        case Sinks::BuyMonitorTable: return &BuyMonitorTable;
        case Sinks::BuyUsherTableTable: return &BuyUsherTableTable;
        case Sinks::BuyBench: return &BuyBench;
        case Sinks::UpGradeRoom: return &UpGradeRoom;
    }
    return nullptr;
}

std::array<std::pair<std::string_view, int>, 5> Sink::Counters() const {
    return {{{"BuyCashierTable", BuyCashierTable},
             {"BuyMonitorTable", BuyMonitorTable},
             {"BuyUsherTableTable", BuyUsherTableTable},
             {"BuyBench", BuyBench},
             {"UpGradeRoom", UpGradeRoom}}};
}

}  // namespace dp::game
