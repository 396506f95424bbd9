#pragma once
// A play from the main menu into the first level that changes the state dump when any of its
// lines is lost or moved: menus, swimming, a jump, focus loss letting go of a held key, the
// pause panel, background and minimising.
#include <fstream>
#include <sstream>
#include <string>

namespace dp::test {

inline const char* kRecordedPlay =
    "2.5 press StartGame\n3.0 press SelectLevel_0\n3.5 press LoadNextScene\n"
    "9.0 key down w\n9.3 key down space\n9.4 key up space\n9.6 stick left 0.7 0.2\n"
    "10.0 focus lost\n10.1 focus gained\n10.3 key down d\n10.6 key up d\n10.8 stick left 0 0\n"
    "11.0 press Pause_btn\n11.5 press Resume_btn\n12.0 background\n12.4 foreground\n12.6 minimise\n12.9 restore\n"
    "13.0 key down a\n13.5 key up a\n13.6 mouse move 400 300\n13.7 mouse down left 400 300\n"
    "13.8 mouse up left 410 300\n";

// The recording with the first line ending in `tail` moved one frame of `dt` later, or with
// every such line removed.
inline std::string Altered(const std::string& recording, const std::string& tail, bool remove, double dt) {
    std::istringstream in(recording);
    std::string out;
    bool done = false;
    for (std::string line; std::getline(in, line);) {
        const bool hit = (remove || !done) && line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
        if (hit) {
            done = true;
            if (remove) continue;
            const auto space = line.find(' ');
            std::ostringstream moved;
            moved.precision(17);
            moved << std::stod(line.substr(0, space)) + dt << line.substr(space);
            line = moved.str();
        }
        out += line + "\n";
    }
    return done ? out : std::string();
}

}  // namespace dp::test
