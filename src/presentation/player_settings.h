#pragma once
// The settings beyond sound and vibration, each in a preference key of its own. A value the game
// never writes (a hand-edited save) reads as the key's default, and the log says so once.
//
//   "Language"       int    0 = follow the system, 1 + index into core::Languages() = that language
//   "MusicVolume"    float  0 ... 1, default 1 (the background music)
//   "EffectsVolume"  float  0 ... 1, default 1 (every other source)
//   "FullScreen"     int    0 or 1, default 0 (the desktop's window)
//   "ReduceFlashing" int    0 or 1, default 0 (the sprint's full-screen glow softened)
//   "NoLastReplay"   int    0 or 1, default 0 (1: the window keeps no replays/last.replay)

#include <string>

#include "core/log.h"

namespace PlayerSettings {

inline constexpr const char* kLanguageKey = "Language";
inline constexpr const char* kMusicVolumeKey = "MusicVolume";
inline constexpr const char* kEffectsVolumeKey = "EffectsVolume";
inline constexpr const char* kFullScreenKey = "FullScreen";
inline constexpr const char* kReduceFlashingKey = "ReduceFlashing";
inline constexpr const char* kNoLastReplayKey = "NoLastReplay";
// The sliders move in tenths.
inline constexpr float kVolumeStep = 0.1f;

// Where the one line about a bad stored value goes; null: nowhere.
void UseLog(core::Log* log);

int GetLanguage();
void SetLanguage(int choice);
float GetMusicVolume();
void SetMusicVolume(float volume);  // clamped to 0 ... 1 and kept to whole steps
float GetEffectsVolume();
void SetEffectsVolume(float volume);
int GetFullScreen();
void SetFullScreen(int on);
int GetReduceFlashing();
void SetReduceFlashing(int on);
int GetNoLastReplay();
void SetNoLastReplay(int off);

// The language a choice of "Language" stands for; 0 (follow the system) gives `system`.
std::string LanguageCode(int choice, const std::string& system);

}  // namespace PlayerSettings
