#pragma once
// --autoplay: the self-playing bot (game/bot) installed in a run, and what it reports.
//
// Reports go to stdout, one line each:
//   every level outcome as it is seen:
//     autoplay: level 3 won, try 1, 23.40 s, 1170 frames
//   (game seconds and frames from the level's loading to its completion or failure menu)
//   and at exit one JSON line:
//     {"autoplay":{"levels_won":12,"levels_lost":0,"won_first_try":12,"mean_level_seconds":25.1,
//      "frames":15000,"first_level":{"vm_rss_kb":..,"vm_hwm_kb":..},"first_round":{...},"end":{...},
//      "level_end_rss_kb":[..]}}
//   where first_level is the process's resident memory when the first level ended (what a
//   level costs once its scene, sounds and programs are in), first_round when the last
//   level was first won (null when no round was finished), end is at exit and
//   level_end_rss_kb is the resident memory as each level ended, in order: a leak shows as
//   a rise level after level.

#include <optional>

#include "app/Options.h"

namespace dp {
class World;
}

namespace dp::app {

struct ProcessMemory {
    long vmRssKb = -1;  // resident now
    long vmHwmKb = -1;  // resident at most so far
};

// VmRSS and VmHWM from /proc/self/status; -1 where the system does not say.
ProcessMemory ReadProcessMemory();

// Adds the bot to the world with the level limit
// of the options and the per-level lines.
void InstallAutoplay(World& world, const Options& options);

// The summary line, when the run has the bot.
void ReportAutoplay(const World& world);

}  // namespace dp::app
