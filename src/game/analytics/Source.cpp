/*
 * Keeps one running total per kind of source, reachable as a writable slot or as a list of names
 * and values.
 */
#include "game/analytics/Source.h"

namespace dp::game {

void Source::ResetData() { *this = Source{}; }

// The pointer aims into this object, so it must not outlive it.
int* Source::Counter(Sources type) {
    switch (type) {
        case Sources::Tea_Break: return &Tea_Break;
        case Sources::RewardedAd: return &RewardedAd;
        case Sources::CashierTable: return &CashierTable;
        case Sources::MonitorTable: return &MonitorTable;
        case Sources::UsherTable: return &UsherTable;
        case Sources::CashPack: return &CashPack;
    }
    return nullptr;
}

// The values are copies, so a later ResetData leaves the returned list unchanged.
std::array<std::pair<std::string_view, int>, 6> Source::Counters() const {
    return {{{"Tea_Break", Tea_Break},
             {"RewardedAd", RewardedAd},
             {"CashierTable", CashierTable},
             {"MonitorTable", MonitorTable},
             {"UsherTable", UsherTable},
             {"CashPack", CashPack}}};
}

}  // namespace dp::game
