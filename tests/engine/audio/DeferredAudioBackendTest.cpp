// The device opening on a worker: what is asked for meanwhile reaches it, or is dropped
// where a late sound would be wrong.
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "engine/audio/DeferredAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"

namespace dp {
namespace {

// 441 samples at 44100 per second are 10 ms, enough for a voice to exist; the silent device is not
// advanced in these tests, so none runs out.
AudioClipPtr Clip(const char* name) { return std::make_shared<const AudioClip>(name, 44100, std::vector<float>(441, 0.1f)); }

// A device that opens when the test says so.
struct Gate {
    std::promise<void> open;
    // Taken from the promise above, which must therefore be declared first. It is shared so that
    // each opener can hold a copy.
    std::shared_future<void> opened = open.get_future().share();
    DeferredAudioBackend::Opener Opener() {
        // The opener blocks its worker until the test sets the promise, which makes the time
        // before opening as long as the test needs.
        return [f = opened] {
            f.wait();
            return std::unique_ptr<AudioBackend>(std::make_unique<SilentAudioBackend>());
        };
    }
};

// Poll is called over and over because the device arrives on another thread. The limit is 2000
// tries with 1 ms sleeps, so a device that never opens fails the test and does not hang it.
void WaitUntilOpen(DeferredAudioBackend& backend) {
    for (int i = 0; i < 2000 && backend.Opened() == nullptr; ++i) {
        backend.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(backend.Opened(), nullptr);
}

TEST(DeferredAudioBackend, VoicesAskedForWhileOpeningReachTheDeviceOrAreDroppedWhenStale) {
    Gate gate;
    DeferredAudioBackend backend(gate.Opener());
    const AudioClipPtr music = Clip("music");
    const AudioClipPtr splash = Clip("splash");
    const AudioClipPtr stale = Clip("stale");
    const AudioClipPtr stopped = Clip("stopped");
    EXPECT_EQ(backend.Name(), "opening");
    const VoiceId musicVoice = backend.StartVoice(music, 0.5f, true);
    const VoiceId staleVoice = backend.StartVoice(stale, 1.0f, false);
    ASSERT_NE(musicVoice, 0u) << "the game is told it plays";
    ASSERT_NE(staleVoice, 0u);
    // The music loop waits however long it takes; a one-shot older than the limit does not.
    std::this_thread::sleep_for(std::chrono::duration<double>(DeferredAudioBackend::kLateOneShotSeconds + 0.05));
    // Asked for after the sleep, so this one-shot is still young when the device opens, unlike
    // stale.
    EXPECT_NE(backend.StartVoice(splash, 0.8f, false), 0u);
    const VoiceId stoppedVoice = backend.StartVoice(stopped, 1.0f, true);
    backend.StopVoice(stoppedVoice);
    backend.SetVoiceVolume(musicVoice, 0.25f);
    backend.SetPaused(true);
    // Music, stale and splash. The stopped voice left the queue at once, but stale still counts,
    // as its age is judged only when the device is there.
    EXPECT_EQ(backend.QueuedVoiceCount(), 3u);
    EXPECT_EQ(backend.StartVoice(nullptr, 1.0f, false), 0u) << "nothing to play: not queued";

    gate.open.set_value();
    WaitUntilOpen(backend);
    // The cast holds because the gate's opener makes a SilentAudioBackend.
    auto& device = *static_cast<SilentAudioBackend*>(backend.Opened());
    EXPECT_EQ(backend.Name(), "silent");
    EXPECT_EQ(backend.QueuedVoiceCount(), 0u);
    EXPECT_TRUE(device.Paused()) << "a pause asked for meanwhile holds";
    // Of the three queued voices only music and splash are started, in the order they were asked
    // for.
    ASSERT_EQ(device.LiveVoiceCount(), 2u);
    const auto voices = device.LiveVoices();
    EXPECT_EQ(voices[0].clip, music);
    EXPECT_TRUE(voices[0].loop);
    EXPECT_FLOAT_EQ(voices[0].volume, 0.25f) << "the volume set while queued";
    EXPECT_EQ(voices[1].clip, splash);
    EXPECT_EQ(device.CountPlaying(*stale), 0u);
    EXPECT_EQ(device.CountPlaying(*stopped), 0u);

    // The ids handed out while waiting keep working, and new voices go straight through.
    backend.SetVoiceVolume(musicVoice, 0.75f);
    // musicVoice was given out before the device had any voices, so the wrapper has to translate
    // it to the device's own id.
    EXPECT_FLOAT_EQ(device.LiveVoices()[0].volume, 0.75f);
    backend.StopVoice(musicVoice);
    EXPECT_EQ(device.CountPlaying(*music), 0u);
    // Uses the clip of the dropped voice on purpose, so that stopping the old id would be noticed
    // if it reached this voice.
    const VoiceId direct = backend.StartVoice(stale, 1.0f, false);
    ASSERT_NE(device.FindVoice(direct), nullptr);
    backend.StopVoice(staleVoice);   // dropped earlier: must not stop another voice
    EXPECT_NE(device.FindVoice(direct), nullptr);
}

TEST(DeferredAudioBackend, ClosingBeforeTheDeviceArrivesWaitsForTheWorker) {
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    // Declared before the backend because the worker writes to it and it has to outlive that
    // thread.
    std::atomic<bool> workerDone{false};
    auto backend = std::make_unique<DeferredAudioBackend>([opened, &workerDone] {
        opened.wait();
        // Gives reset() time to begin while the worker is still busy; an early return would then
        // leave workerDone false.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        workerDone = true;
        return std::unique_ptr<AudioBackend>(std::make_unique<SilentAudioBackend>());
    });
    backend->StartVoice(Clip("music"), 1.0f, true);
    open.set_value();
    // The destructor has to join the worker, whatever is still queued.
    backend.reset();
    EXPECT_TRUE(workerDone) << "the worker must be finished before its backend is gone";
}

}  // namespace
}  // namespace dp
