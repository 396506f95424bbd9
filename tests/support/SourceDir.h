#pragma once
// The source tree the tests were built from, where the game's data lives. DP_SOURCE_DIR
// overrides it (a moved checkout, a packaged build); otherwise the tree CMake configured.

#include <cstdlib>
#include <filesystem>

namespace dp::test {

inline std::filesystem::path SourceDir() {
    if (const char* dir = std::getenv("DP_SOURCE_DIR"); dir != nullptr && *dir != '\0') return dir;
#ifdef DP_TEST_SOURCE_DIR
    return DP_TEST_SOURCE_DIR;
#else
    return {};
#endif
}

}  // namespace dp::test
