/*
 * Estimates text size by counting decoded code points, not bytes, on each line.
 */
#include "engine/render/TextMetrics.h"

#include <algorithm>

#include "engine/render/Utf8.h"

namespace dp {

glm::vec2 ApproximateTextSize(std::string_view text, float fontSize) {
    if (text.empty() || fontSize <= 0.0f) return {0.0f, 0.0f};
    int lines = 1;
    int longest = 0;
    int current = 0;
    for (char32_t code : DecodeUtf8(text)) {
        if (code == U'\n') {
            ++lines;
            current = 0;
            continue;
        }
        longest = std::max(longest, ++current);
    }
    // "ab\nabcd" at size 20 has 4 characters in its longest line and 2 lines: 44 wide, 48 high.
    return {0.55f * fontSize * static_cast<float>(longest), kLineHeightFactor * fontSize * static_cast<float>(lines)};
}

}  // namespace dp
