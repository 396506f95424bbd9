/*
 * Works out the data folder from where the executable lies: DefaultDataRoot gets the path from
 * /proc and DataRootFor weighs it against the built-in layout and the disk.
 */
#include "app/InstallPaths.h"

#include <system_error>

namespace dp::app {

namespace {

// Compares whole path elements, so /b/build2/x gives ../build2/x and is not within /b/build. Only
// dir is resolved on disk; file must come with its symlinks resolved.
bool IsWithin(const std::filesystem::path& file, const std::filesystem::path& dir) {
    if (dir.empty()) return false;
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::weakly_canonical(dir, ec);
    if (ec) return false;
    const std::filesystem::path relative = file.lexically_normal().lexically_relative(base);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

DataRootLayout BuiltLayout() {
    return {DP_INSTALLED_DATA_FROM_BIN, DP_BUILD_DIR, DP_SOURCE_DATA_DIR};
}

std::filesystem::path DataRootFor(const std::filesystem::path& executable, const DataRootLayout& layout) {
    const std::filesystem::path installed = (executable.parent_path() / layout.fromExecutable).lexically_normal();
    std::error_code ec;
    // With the error code, a missing or unreadable folder counts as absent and does not throw.
    if (std::filesystem::is_directory(installed / "ads", ec)) return installed;
    if (IsWithin(executable, layout.buildDir)) return layout.sourceData;
    return installed;
}

std::filesystem::path ExecutablePath() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self;
}

std::filesystem::path DefaultDataRoot() {
    const std::filesystem::path self = ExecutablePath();
    // Without /proc the build's own data is the one place known to exist.
    if (self.empty()) return BuiltLayout().sourceData;
    return DataRootFor(self, BuiltLayout());
}

}  // namespace dp::app
