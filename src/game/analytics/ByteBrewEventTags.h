/*
 * Holds event, placement and parameter names as compile-time text that is read without an
 * instance. ByteBrewManager copies LEVEL_ID, LEVEL_AD, REWARDEDAD and INTERSTIALAD into strings
 * while it builds its events. Code refers to the identifier but the service receives the value,
 * and the two often differ. Renaming an identifier therefore leaves the sent data alone, while
 * editing a value starts a new name on the receiving side.
 */
#pragma once
// Tag strings of the analytics event manager: ad-detail event names, ad placements and the
// constant event and parameter names. Part of the analytics wire format; spelled as the
// dashboards expect them, misspellings included.

#include <string_view>

namespace dp::game {

class ByteBrewEventTags {
public:
    ByteBrewEventTags() = delete;

    // Ad-detail events and placements.
    static constexpr std::string_view MAIN_MENU_AD_DETAIL = "mainmenu_ad_detail";
    static constexpr std::string_view GAME_PLAY_AD_DETAIL = "gameplay_ad_detail";
    static constexpr std::string_view ENVIRONMENT = "environment";
    static constexpr std::string_view MAIN_MENU = "main_menu";
    static constexpr std::string_view GAME_PLAY = "game_play";
    static constexpr std::string_view FIRST_SCREEN = "first_screen";
    // The identifier gives no hint of the value here, so search for the text when tracing a
    // placement back from a dashboard.
    static constexpr std::string_view SPONSER_SCREEN_ONE = "pre_gameplay_adOne";
    static constexpr std::string_view SPONSER_SCREEN_TWO = "pre_gameplay_adTwo";
    static constexpr std::string_view TOP_BAR = "topbarAd";
    static constexpr std::string_view FREE_COINS_AD = "freeCoin_Rewarded";
    static constexpr std::string_view FREE_DOUBLE_COINS_AD = "freeDoubleCoinsShop";
    static constexpr std::string_view UNLOCK_EVERYTHING = "mainemenu_unlockEverything";
    static constexpr std::string_view CAR_SELECTION = "carSelection";
    static constexpr std::string_view WEATHER_SELECTION = "weatherSelection";
    static constexpr std::string_view LEVEL_SELECTION = "levelSelection";
    static constexpr std::string_view MODE_SELECTION = "modeSelection";
    static constexpr std::string_view LEVEL = "level";
    static constexpr std::string_view MODE = "mode";

    // Constant event and parameter names.
    static constexpr std::string_view LEVEL_START_KEY = "level_start";
    static constexpr std::string_view LEVEL_COMPLETE_KEY = "level_complete";
    static constexpr std::string_view LEVEL_FAILED_KEY = "level_failed";
    // Key for the level text, CurrentLevelNo + 100, in ByteBrewManager's ad events and in its
    // "level_ad" totals.
    static constexpr std::string_view LEVEL_ID = "level_ID";
    // Name of the event that carries the impression totals, sent by LogTotalAdsEventGamePlay.
    static constexpr std::string_view LEVEL_AD = "level_ad";
    static constexpr std::string_view time = "time";
    static constexpr std::string_view PAUSE_AD = "pause_ad";
    static constexpr std::string_view FAILED_AD = "failed_ad";
    static constexpr std::string_view REVIVE_AD = "revive_ad";
    static constexpr std::string_view COMPLETE_AD = "complete_ad";
    static constexpr std::string_view COMPLETE_AD_1 = "complete_ad_1";
    static constexpr std::string_view Vehcile_Unlock_AD = "vehicle";
    static constexpr std::string_view MODESTRATEGY = "modestrayegy";
    // SendAdType uses this as the event name for reward ads and INTERSTIALAD for interstitials;
    // other ad types get no custom event there.
    static constexpr std::string_view REWARDEDAD = "RewardedAd";
    static constexpr std::string_view INTERSTIALAD = "InterstialAd";
    static constexpr std::string_view REWARDEDADINTERSTIALAD = "RewardedAdInterstialAd";
    static constexpr std::string_view TIMER_COINS_PANEL = "timer_coins_panel";
    static constexpr std::string_view CROSS_TIMER_COINS_PANEL = "cross_timer_coins_panel";
};

}  // namespace dp::game
