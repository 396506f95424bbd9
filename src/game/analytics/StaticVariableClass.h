#pragma once
// Text constants shared by the gameplay and the analytics event manager: event and
// parameter names, spelled as the analytics backend expects them. No instances.

#include <string_view>

namespace dp::game {

class StaticVariableClass {
public:
    StaticVariableClass() = delete;

    static constexpr std::string_view level_Id = "level_ID";
    static constexpr std::string_view time = "time";
    static constexpr std::string_view environmentKey = "environment";
    static constexpr std::string_view levelStartKey = "level_start";
    static constexpr std::string_view levelCompleteKey = "level_complete";
    static constexpr std::string_view levelPauseKey = "level_pause";
    static constexpr std::string_view levelResumeKey = "level_resume";
    static constexpr std::string_view level_ad_detail = "level_ad_detail";
    static constexpr std::string_view level_ad = "level_ad";
    static constexpr std::string_view tutorial_step_complete = "tutorial_step_complete";
};

}  // namespace dp::game
