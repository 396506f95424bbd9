#pragma once
// Synthesised music and sound effects. Every clip is mono float PCM at kSoundSampleRate,
// peaks within -1..1, and is the same on every run (noise comes from fixed seeds).
// Music loops are a whole number of bars long and wrap seamlessly: notes that ring past
// the end continue at the start, so the seam is as smooth as any other sample pair.

#include "engine/audio/AudioClip.h"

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

}  // namespace dp::game
