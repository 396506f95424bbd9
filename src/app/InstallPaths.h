#pragma once
// Where an installed game keeps its data, found from the executable's own path so the whole
// installed tree can move (a staged install, a package unpacked anywhere). A build run from
// its build folder uses the source tree's data/ instead; an installed copy never does, so a
// broken install cannot pass for a good one on the machine that built it.

#include <filesystem>

namespace dp::app {

struct DataRootLayout {
    std::filesystem::path fromExecutable;  // the data folder relative to the executable's folder
    std::filesystem::path buildDir;        // the build tree the executable was made in
    std::filesystem::path sourceData;      // that build's source tree's data/
};

// The layout this executable was built with.
DataRootLayout BuiltLayout();

// The data folder for an executable at `executable` (an absolute path): the installed one
// when it holds ads/, else the source tree's when the executable lies in its build tree,
// else the installed one (which the run's error then names).
std::filesystem::path DataRootFor(const std::filesystem::path& executable, const DataRootLayout& layout);

// This process's executable, symlinks resolved; empty when the system will not say.
std::filesystem::path ExecutablePath();

// DataRootFor this executable with the layout it was built with.
std::filesystem::path DefaultDataRoot();

}  // namespace dp::app
