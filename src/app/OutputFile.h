#pragma once
// The files a run writes where a flag tells it to (--dump-state, --record, --screenshot).
// One rule for all of them: the name is a regular file, or a new name in a writable folder.
// A symbolic link, a FIFO, a device or a folder is refused before the run starts, so a
// device node or a link is never replaced by a file and a FIFO never holds up the run.

#include <filesystem>
#include <string>
#include <string_view>

#include "base/Result.h"

namespace dp::app {

// Whether `file` may be written; the reason is one line naming the flag and the file.
Result<> CheckOutputFile(const std::filesystem::path& file, std::string_view flag);

// Writes `bytes` as the whole of `file`, or nothing: into a new file beside it that is then
// renamed over it (keeping the old file's permissions). A name that has since become
// something other than a regular file is left as it is. On failure no file is left behind.
Result<> WriteWholeFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace dp::app
