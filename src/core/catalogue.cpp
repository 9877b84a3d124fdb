/*
 * Turns compiled message catalogues into a sorted map and answers text and picture lookups from
 * it. Bytes pass from Load through Parse into a Catalogue, which Translator::Use then installs as
 * the one language the whole program shares. A problem string left non-empty means failure, and
 * the caller gets an empty catalogue or keeps the language it had. Choosing a language is
 * separate: SystemLanguage picks the environment variable and MatchLanguage turns each locale name
 * in it into a supported code.
 */
#include "core/catalogue.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace core {

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
// The same four bytes in reverse. Word reads the lowest byte first, so this value shows up when
// the file was written highest byte first and each word needs swapping.
constexpr std::uint32_t kSwappedMagic = 0xde120495;
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;  // ours are a few kilobytes

std::uint32_t Swap(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
}

class MoReader {
public:
    MoReader(std::string_view bytes, bool swapped) : bytes_(bytes), swapped_(swapped) {}

    bool Word(std::size_t at, std::uint32_t& out) const {
        // Testing `at` first keeps the subtraction from wrapping, and subtracting avoids `at + 4`,
        // which could overflow for a large offset.
        if (at > bytes_.size() || bytes_.size() - at < 4) return false;
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes_[at + static_cast<std::size_t>(i)]);
        out = swapped_ ? Swap(v) : v;
        return true;
    }

    // The string a table entry (length, offset) at `at` points to.
    bool String(std::size_t at, std::string_view& out) const {
        std::uint32_t length = 0, offset = 0;
        if (!Word(at, length) || !Word(at + 4, offset)) return false;
        // In a 100-byte file, a string at offset 90 may be at most 9 bytes long.
        if (offset > bytes_.size() || bytes_.size() - offset <= length) return false;  // room for the NUL too
        out = bytes_.substr(offset, length);
        return true;
    }

private:
    std::string_view bytes_;
    bool swapped_;
};

// Changes ASCII letters only, so the result does not depend on the C locale in force.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

Catalogue Catalogue::Parse(std::string_view bytes, std::string& problem) {
    problem.clear();
    std::uint32_t magic = 0;
    // The byte order is unknown until the magic number is read, so this first read is unswapped.
    if (!MoReader(bytes, false).Word(0, magic) || (magic != kMagic && magic != kSwappedMagic)) {
        problem = "not a compiled message catalogue (no .mo magic number)";
        return {};
    }
    const MoReader mo(bytes, magic == kSwappedMagic);
    std::uint32_t revision = 0, count = 0, originals = 0, translations = 0;
    if (!mo.Word(4, revision) || !mo.Word(8, count) || !mo.Word(12, originals) || !mo.Word(16, translations)) {
        problem = "the catalogue's header is cut short";
        return {};
    }
    // Only the upper 16 bits are checked; a file that differs in the lower 16 is still read.
    if ((revision >> 16) != 0) {
        problem = "catalogue format revision " + std::to_string(revision >> 16) + " is not known";
        return {};
    }
    // A message takes one 8-byte row in each of the two tables, so a 160-byte file can hold 10 at
    // most. This also bounds the loop below before it starts.
    if (count > bytes.size() / 16) {
        problem = "the catalogue claims " + std::to_string(count) + " messages, more than its size can hold";
        return {};
    }
    Catalogue c;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string_view key, value;
        // A row is a 4-byte length and a 4-byte offset: row 3 of a table at 28 starts at 52.
        if (!mo.String(originals + 8u * static_cast<std::size_t>(i), key) ||
            !mo.String(translations + 8u * static_cast<std::size_t>(i), value)) {
            problem = "message " + std::to_string(i) + " points outside the catalogue";
            return {};
        }
        if (key.empty()) continue;  // the header entry
        // Plural forms follow the first form after a NUL; the game's texts have none, so the first
        // form is the text.
        key = key.substr(0, key.find('\0'));
        value = value.substr(0, value.find('\0'));
        // The key keeps its context prefix, as Find expects. If a key occurs twice, the first
        // entry stays.
        c.entries_.emplace(std::string(key), std::string(value));
    }
    return c;
}

Catalogue Catalogue::Load(const std::filesystem::path& file, std::string& problem) {
    std::error_code ec;
    // The size is checked before reading, so an oversized file is never pulled into memory.
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        problem = file.string() + ": cannot read the catalogue (" + ec.message() + ")";
        return {};
    }
    if (size > kMaxFileBytes) {
        problem = file.string() + ": the catalogue is larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        problem = file.string() + ": cannot read the catalogue";
        return {};
    }
    Catalogue c = Parse(bytes, problem);
    if (!problem.empty()) problem = file.string() + ": " + problem;
    return c;
}

// Builds the key as the file stores it: context "picture" and msgid "logo" become "picture", the
// byte 4, then "logo". The pointer refers into this catalogue and must not be kept once the
// catalogue is replaced.
const std::string* Catalogue::Find(std::string_view context, std::string_view msgid) const {
    std::string key;
    if (!context.empty()) {
        key.reserve(context.size() + 1 + msgid.size());
        key.append(context).push_back('\x04');
    }
    key.append(msgid);
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

std::vector<std::string> Catalogue::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const auto& [key, value] : entries_) keys.push_back(key);
    return keys;
}

// MatchLanguage spells these codes out itself, so a language added here needs a branch there as
// well.
const std::vector<LanguageInfo>& Languages() {
    static const std::vector<LanguageInfo> list{{"en", "English"}, {"zh_CN", "简体中文"}};
    return list;
}

// For example, "zh-Hans-CN" becomes "zh_hans_cn", which splits into "zh" and "hans_cn" and gives
// "zh_CN". A missing '.' or '@' is found at npos, the largest value, so the smaller of the two
// positions is still the right cut.
std::string MatchLanguage(std::string_view locale) {
    // Drop the encoding and modifier ("zh_CN.UTF-8@x"), and read '-' (browsers, BCP 47) as '_'.
    locale = locale.substr(0, std::min(locale.find('.'), locale.find('@')));
    std::string name = Lower(locale);
    std::replace(name.begin(), name.end(), '-', '_');
    if (name == "c" || name == "posix") return "en";
    const std::string language = name.substr(0, name.find('_'));
    if (language == "en") return "en";
    if (language == "zh") {
        // A longer name has '_' at index 2 here, so the rest starts at 3; a bare "zh_" gives an
        // empty rest.
        const std::string rest = name.size() > 2 ? name.substr(3) : "";
        if (rest.empty() || rest == "cn" || rest == "sg" || rest.rfind("hans", 0) == 0) return "zh_CN";
        return {};  // zh_TW, zh_HK, zh_Hant...: Traditional Chinese
    }
    return {};
}

std::string SystemLanguage(const std::function<const char*(const char*)>& getenv) {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(variable);
        // A variable set to nothing counts as unset, and the next one is tried.
        if (!value || !*value) continue;
        std::string_view list(value);
        while (!list.empty()) {
            const std::size_t colon = list.find(':');
            const std::string match = MatchLanguage(list.substr(0, colon));
            if (!match.empty()) return match;
            list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        }
        // With LANGUAGE="fr:de" this gives English even when LANG is "zh_CN.UTF-8"; later
        // variables are not asked.
        return "en";
    }
    return "en";
}

namespace {
// A local static is built at its first use, so a static initialiser in another source file can set
// the folder whatever the initialisation order.
std::filesystem::path& CatalogueFolder() {
    static std::filesystem::path folder;
    return folder;
}
}  // namespace

void Translator::SetFolder(std::filesystem::path folder) { CatalogueFolder() = std::move(folder); }
const std::filesystem::path& Translator::Folder() { return CatalogueFolder(); }

bool Translator::Use(const std::string& code, std::string& problem) {
    problem.clear();
    // The code starts as "en" with an empty catalogue, so comparing codes alone would keep the
    // first Use("en") from loading anything.
    if (loaded_ && code == code_) return true;
    Catalogue c = Catalogue::Load(Folder() / (code + ".mo"), problem);
    if (!problem.empty()) return false;
    UseCatalogue(code, std::move(c));
    // Must follow UseCatalogue, which clears the flag.
    loaded_ = true;
    return true;
}

void Translator::UseCatalogue(const std::string& code, Catalogue catalogue) {
    code_ = code;
    catalogue_ = std::move(catalogue);
    // These answers came from the previous catalogue.
    pictures_.clear();
    loaded_ = false;
}

// An empty translation counts as none, so the source text is shown instead of a blank.
std::string Translator::TrC(std::string_view context, std::string_view msgid) {
    const std::string* found = catalogue_.Find(context, msgid);
    return found && !found->empty() ? *found : std::string(msgid);
}

}  // namespace core

namespace core {

SpriteId Translator::Picture(SpriteId sprite) {
    if (!sprite) return sprite;
    // The sprite itself goes in first as the answer, so a picture without a translation is
    // remembered too and the catalogue is searched once for it.
    auto [it, added] = pictures_.try_emplace(sprite.value, sprite);
    if (added) {
        if (const std::string* name = catalogue_.Find("picture", Sprites::Name(sprite)); name && !name->empty()) {
            it->second = Sprites::Intern(*name);
        }
    }
    return it->second;
}

}  // namespace core
