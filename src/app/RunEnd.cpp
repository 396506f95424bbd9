/*
 * Decides when a run is over and turns its end into an exit code.
 */
#include "app/RunEnd.h"

#include <cstdio>

#include "app/Autoplay.h"
#include "app/ErrorLine.h"
#include "app/StateDump.h"
#include "engine/core/World.h"

namespace dp::app {

bool RunLimitReached(const Options& options, long framesDone, double loopSeconds) {
    // Either limit ends the run; an unset one is skipped.
    if (options.frames && framesDone >= *options.frames) return true;
    // The 1e-9 lets a sum of frame times that rounds just under the limit still count as reached.
    return options.seconds && loopSeconds + 1e-9 >= *options.seconds;
}

int FinishRun(const Options& options, const World& world, const KeyValueStore* store) {
    ReportAutoplay(world);
    if (options.dumpStateFile.empty()) return 0;
    if (Result<> written = WriteStateDump(options.dumpStateFile, world, store); !written) {
        PrintErrorLine(written.error());
        return 2;
    }
    return 0;
}

}  // namespace dp::app
