// The mixer channels behind audio sources: a source that is gone gives its channel back, so scene
// reloads (which remake every source) do not keep growing the mixer; a muted source plays on at no
// volume.

#if SNAKE_HAS_WINDOW

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/audio.h"
#include "core/engine.h"
#include "platform/sdl_audio.h"
#include "platform/sprite_atlas.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// A tenth of a second of silence as 16-bit mono PCM.
void WriteSilentWav(const fs::path& file) {
    const std::uint32_t rate = 44100, samples = rate / 10, bytes = samples * 2;
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (std::uint32_t i = 0; i < samples; ++i) u16(0);
}

// The clip "blip" in a folder of its own: tests run side by side, and one rewriting the clip while
// another loads it would leave the other without a sound.
struct ClipFolder : testing_support::TempDir {
    ClipFolder() { WriteSilentWav(*this / "blip.wav"); }
};

// Asks for the sound device that plays into nothing; it must come before the device is opened.
struct DummyDriver {
    DummyDriver() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

// That device, serving an engine.
class SdlAudio : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(audio.open());
        engine.SetAudio(&audio);
    }
    void TearDown() override { engine.SetAudio(nullptr); }

    DummyDriver driver;
    ClipFolder dir;
    platform::LogSink log;
    platform::SdlAudio audio{dir.path(), log};
    core::Engine engine;
};

TEST_F(SdlAudio, SourcesThatAreGoneGiveTheirMixerChannelsBack) {
    for (int reload = 0; reload < 5; ++reload) {
        std::vector<core::GameObject*> owners;
        for (int i = 0; i < 4; ++i) {
            core::GameObject& o = engine.Spawn("speaker");
            o.AddComponent<core::AudioSource>().clip = "blip";
            owners.push_back(&o);
        }
        engine.Frame(1.0 / 60.0);
        for (core::GameObject* o : owners) o->GetComponent<core::AudioSource>()->Play();
        EXPECT_EQ(audio.channelsInUse(), 4u);
        for (core::GameObject* o : owners) engine.Remove(*o);
        engine.Frame(1.0 / 60.0);
        EXPECT_EQ(audio.channelsInUse(), 0u) << "after reload " << reload;
    }
}

// The built music loop ships as Ogg Vorbis: it decodes to exactly its 19.2 seconds (8 bars at 100
// beats a minute), so it loops without a gap, and the game's sources play it by its name.
TEST(SdlAudioMusic, TheMusicLoopIsOggVorbisOfItsExactLengthAndPlaysByName) {
    const DummyDriver driver;
    const fs::path ogg = platform::GeneratedAssetDir() / "music_loop.ogg";
    ASSERT_TRUE(fs::is_regular_file(ogg));
    EXPECT_EQ(testing_support::ReadFile(ogg).substr(0, 4), "OggS");
    EXPECT_FALSE(fs::exists(platform::GeneratedAssetDir() / "music_loop.wav"));

    platform::LogSink log;
    std::vector<std::string> lines;
    log.Connect([&lines](const std::string& line) { lines.push_back(line); });
    platform::SdlAudio audio(platform::GeneratedAssetDir(), log);
    ASSERT_TRUE(audio.open());
    Mix_Chunk* decoded = Mix_LoadWAV(ogg.string().c_str());
    ASSERT_NE(decoded, nullptr) << Mix_GetError();
    const Uint32 frameBytes = 2 * 2;  // the game's mixer: 16-bit stereo at 44.1 kHz
    EXPECT_EQ(decoded->alen, 846720u * frameBytes);
    Mix_FreeChunk(decoded);

    core::Engine engine;
    engine.SetAudio(&audio);
    core::GameObject& o = engine.Spawn("music");
    auto& music = o.AddComponent<core::AudioSource>();
    music.clip = "music_loop";
    music.loop = true;
    engine.Frame(1.0 / 60.0);
    music.Play();
    EXPECT_EQ(audio.channelsInUse(), 1u);
    EXPECT_EQ(Mix_Playing(0), 1);
    EXPECT_EQ(lines, std::vector<std::string>{}) << "no clip failed to load";
    engine.SetAudio(nullptr);
}

// The sound setting mutes music that is already playing: it must go on silently, where it was.
TEST_F(SdlAudio, MutingSilencesAChannelWithoutStoppingIt) {
    core::GameObject& o = engine.Spawn("speakers");
    auto& music = o.AddComponent<core::AudioSource>();
    music.clip = "blip";
    music.loop = true;
    music.volume = 0.5f;
    auto& effect = o.AddComponent<core::AudioSource>();
    effect.clip = "blip";
    engine.Frame(1.0 / 60.0);
    // A fresh device hands out mixer channels from 0 in the order the sources first play.
    music.Play();
    const int half = MIX_MAX_VOLUME / 2;
    EXPECT_EQ(Mix_Volume(0, -1), half);
    music.SetMute(true);
    EXPECT_EQ(Mix_Playing(0), 1) << "muting does not stop the music";
    EXPECT_EQ(Mix_Volume(0, -1), 0);
    effect.SetMute(true);
    effect.Play();
    EXPECT_EQ(Mix_Volume(1, -1), 0) << "a sound played while muted is not heard";
    music.SetMute(false);
    EXPECT_EQ(Mix_Playing(0), 1);
    EXPECT_EQ(Mix_Volume(0, -1), half) << "unmuted at the source's own volume";
    engine.Remove(o);
    engine.Frame(1.0 / 60.0);
}

// The pause holds the music where it is and lets it go on from there; muting and pausing are
// separate switches, whichever comes first.
TEST_F(SdlAudio, APausedChannelHoldsItsPlaceWhateverTheMuteDoes) {
    // The mixer marks a pause with the tick count, and takes a count of 0 for none.
    SDL_Delay(2);
    // Each pass plays on two fresh mixer channels: 0 and 1, then 2 and 3.
    for (const bool muteFirst : {true, false}) {
        SCOPED_TRACE(muteFirst ? "muted, then paused" : "paused, then muted");
        const int channel = muteFirst ? 0 : 2;
        core::GameObject& o = engine.Spawn("speakers");
        auto& music = o.AddComponent<core::AudioSource>();
        music.clip = "blip";
        music.loop = true;
        auto& effect = o.AddComponent<core::AudioSource>();
        effect.clip = "blip";
        effect.loop = true;
        engine.Frame(1.0 / 60.0);
        music.Play();
        if (muteFirst) music.SetMute(true);
        music.SetPaused(true);
        if (!muteFirst) music.SetMute(true);
        EXPECT_EQ(Mix_Paused(channel), 1);
        EXPECT_EQ(Mix_Playing(channel), 1) << "held, not stopped";
        effect.Play();
        EXPECT_EQ(Mix_Paused(channel + 1), 0) << "another source plays on";
        music.SetMute(false);
        EXPECT_EQ(Mix_Paused(channel), 1) << "unmuting does not let a paused sound go on";
        music.SetPaused(false);
        EXPECT_EQ(Mix_Paused(channel), 0);
        EXPECT_EQ(Mix_Playing(channel), 1);
    }
}

}  // namespace

#endif
