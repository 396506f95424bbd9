#pragma once
// Synthesised music and sound effects. Every clip is mono float PCM at kSoundSampleRate,
// peaks within -1..1, and is the same on every run (noise comes from fixed seeds).
// Music loops are a whole number of bars long and wrap seamlessly: notes that ring past
// the end continue at the start, so the seam is as smooth as any other sample pair.

#include <cstddef>

#include "engine/audio/AudioClip.h"
#include "game/gameplay/MusicVolumes.h"

namespace dp::game {

inline constexpr int kSoundSampleRate = 44100;

struct MusicLoopShape {
    int beatsPerMinute;
    int beatsPerBar;
    int bars;
    int SamplesPerBeat() const { return kSoundSampleRate * 60 / beatsPerMinute; }
    int Samples() const { return SamplesPerBeat() * beatsPerBar * bars; }
};

inline constexpr MusicLoopShape kMenuMusicShape{120, 4, 8};
inline constexpr MusicLoopShape kGameplayMusicShape{140, 4, 8};
inline constexpr MusicLoopShape kUnderwaterMusicShape{75, 4, 4};

// Lengths of the effects, so a lazy clip knows its length before it is made.
inline constexpr float kButtonClickSeconds = 0.08f;
inline constexpr float kWaterSplashSeconds = 0.9f;
inline constexpr float kEatSeconds = 0.35f;
inline constexpr float kDamageSeconds = 0.45f;
inline constexpr float kBallKickSeconds = 0.3f;
inline constexpr float kBowlingSeconds = 1.6f;
inline constexpr float kHealSeconds = 0.95f;
inline constexpr float kCoinSeconds = 0.4f;
inline constexpr float kLevelCompleteSeconds = 2.4f;
inline constexpr float kGameOverSeconds = 1.9f;
inline std::size_t EffectSamples(float seconds) {
    return static_cast<std::size_t>(seconds * static_cast<float>(kSoundSampleRate));
}

// The music is made to one loudness (RMS, of full scale) as each screen plays it: the sound
// manager plays the menu and play music at volume 0.3 and the under-water music at 1, so
// each track is made that much louder or quieter and no screen's music stands out.
inline constexpr float kMusicHeardRms = 0.038f;  // about -28.4 dB

AudioClip MenuMusic();         // bright and bouncy
AudioClip GameplayMusic();     // faster, with drums
AudioClip UnderwaterMusic();   // slow, muffled pads and bubbles

AudioClip ButtonClickSound();
AudioClip WaterSplashSound();
AudioClip EatSound();
AudioClip DamageSound();
AudioClip BallKickSound();
AudioClip BowlingSound();      // a roll, then pins falling
AudioClip HealSound();
AudioClip CoinSound();
AudioClip LevelCompleteSound();   // fanfare
AudioClip GameOverSound();

enum class Sound {
    MenuMusic, GameplayMusic, UnderwaterMusic, ButtonClick, WaterSplash, Eat, Damage, BallKick, Bowling, Heal, Coin,
    LevelComplete, GameOver,
};
// The clip of `sound` as a lazy clip: its length at once, its samples made the first time
// they are asked for (see AudioClip).
AudioClipPtr LazySound(Sound sound);

}  // namespace dp::game
