#pragma once
// The player's language: message catalogues compiled from po/*.po at build time (GNU .mo files,
// read here so the browser build, whose libc has no gettext, reads them the same way), the
// languages the game speaks and how a run picks one.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/sprite.h"

namespace core {

// One compiled catalogue: msgid (with "context\x04" in front for a msgctxt) -> translation.
class Catalogue {
public:
    // Empty `problem` on success; otherwise why the bytes are not a catalogue, and nothing is kept.
    static Catalogue Parse(std::string_view bytes, std::string& problem);
    // Reads a .mo file; `problem` names the file when it cannot be read or parsed.
    static Catalogue Load(const std::filesystem::path& file, std::string& problem);

    // Null when the catalogue has no entry for the message (the header entry "" is never found).
    const std::string* Find(std::string_view context, std::string_view msgid) const;
    // Every key, as Find would be asked for it ("context\x04msgid" for messages with a context).
    std::vector<std::string> Keys() const;
    std::size_t size() const { return entries_.size(); }

private:
    std::map<std::string, std::string, std::less<>> entries_;
};

// The languages with a catalogue, by code: "en" and "zh_CN".
struct LanguageInfo {
    const char* code;
    const char* nativeName;  // what the language picker shows, in the language itself
};
const std::vector<LanguageInfo>& Languages();

// The supported language a locale name stands for ("zh_CN.UTF-8", "zh-Hans-CN", "en_GB@euro",
// "C"), or empty when none does. Traditional Chinese has no catalogue and stands for none.
std::string MatchLanguage(std::string_view locale);

// The language the system asks for, from LANGUAGE (a colon-separated list, tried in order), then
// LC_ALL, LC_MESSAGES and LANG: the first variable that is set decides, as gettext does, and a
// language without a catalogue falls back to English. `getenv` is the environment to read.
std::string SystemLanguage(const std::function<const char*(const char*)>& getenv);

// The language this run speaks; texts without an entry are shown as written (the English source).
class Translator {
public:
    // Where the compiled catalogues are (<folder>/<code>.mo).
    // Safe to call before main (the build tree's tests set it from a static initialiser).
    static void SetFolder(std::filesystem::path folder);
    static const std::filesystem::path& Folder();
    // The language the device asks for (SystemLanguage on the desktop, the browser's language on
    // the web); "follow the system" in Settings means this one.
    static void SetSystemLanguage(std::string code) { system_ = std::move(code); }
    static const std::string& SystemLanguageCode() { return system_; }

    // Switches to `code`, loading its catalogue. On failure the previous language stays and
    // `problem` says why; asking for the language already in use does nothing.
    static bool Use(const std::string& code, std::string& problem);
    // Tests and tools: a catalogue made in memory.
    static void UseCatalogue(const std::string& code, Catalogue catalogue);
    static const std::string& Code() { return code_; }

    static std::string Tr(std::string_view msgid) { return TrC({}, msgid); }
    static std::string TrC(std::string_view context, std::string_view msgid);
    // The picture to show for `sprite` in this language: the one the catalogue names for it under
    // the context "picture" (a caption drawn at build time, once per language), else itself.
    static SpriteId Picture(SpriteId sprite);

private:
    static inline std::string system_ = "en";
    static inline std::string code_ = "en";
    static inline bool loaded_ = false;  // code_'s catalogue came from the folder
    static inline Catalogue catalogue_;
    static inline std::unordered_map<std::uint32_t, SpriteId> pictures_;  // looked up once per language
};

// Short forms for the game's texts; xgettext finds the messages by these names (po/CMakeLists.txt).
inline std::string Tr(std::string_view msgid) { return Translator::Tr(msgid); }
inline std::string TrC(std::string_view context, std::string_view msgid) { return Translator::TrC(context, msgid); }
// Marks a message for the catalogues where it is defined and translated later, where it is shown.
#define N_(text) text

}  // namespace core
