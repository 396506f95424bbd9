#pragma once
// What a platform's window tells the app about itself, beside the input it hands to the
// Input: closing, focus and minimising (each the app's own pause reason), a new size, and
// the window's own shortcuts. The SDL adapter makes these; scripted input and recordings
// carry the changes as lines of their own.

#include <cstdint>
#include <optional>

namespace dp {

enum class WindowChange : std::uint8_t { FocusLost, FocusGained, Minimised, Restored };

struct WindowSignal {
    bool input = false;                  // an input event (consumed, even if nothing was pushed)
    std::optional<WindowChange> change;  // focus or minimising
    bool close = false;                  // the player closed the window
    bool resized = false;                // the drawable size may have changed
    bool toggleFullscreen = false;       // F11 or Alt+Enter, not passed on as keys
    bool toggleHelp = false;             // F1 (also passed on as a key)
};

}  // namespace dp
