// The message catalogues: the .mo reader, how a run picks its language, and that English and
// Simplified Chinese each hold every text a player can see.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "core/catalogue.h"
#include "scenes/data.h"

namespace {

// A compiled catalogue as msgfmt lays one out, in either byte order.
std::string MoFile(const std::map<std::string, std::string>& entries, bool bigEndian = false) {
    // The layout is a header of seven 32-bit words, a table of key lengths and offsets, the same
    // table for the translations, then the strings. The strings are gathered in `blob` first
    // because the tables need their offsets.
    std::string out;
    const auto word = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            // The first byte out is the lowest for little-endian (shift 0) and the highest for
            // big-endian (shift 24).
            const int shift = bigEndian ? 24 - 8 * i : 8 * i;
            out.push_back(static_cast<char>((v >> shift) & 0xff));
        }
    };
    const auto n = static_cast<std::uint32_t>(entries.size());
    // The header takes 28 bytes and each table entry 8. Two entries put the key table at 28, the
    // translations at 44 and the strings at 60.
    const std::uint32_t originals = 28, translations = originals + 8 * n, strings = translations + 8 * n;
    // The magic number goes through `word` like all the rest, so its own byte order tells a reader
    // how to read the file.
    word(0x950412de);
    word(0);
    word(n);
    word(originals);
    word(translations);
    // The last two header words describe the optional hash table. Zero size means there is none.
    word(0);
    word(0);
    std::string blob;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> keys, values;
    // A .mo file needs its keys sorted, and iterating a `std::map` gives them in that order. The
    // stored length leaves out the closing NUL, but the NUL still counts toward the next offset.
    for (const auto& [k, v] : entries) {
        keys.push_back({static_cast<std::uint32_t>(k.size()), strings + static_cast<std::uint32_t>(blob.size())});
        blob += k + '\0';
    }
    // This walks the same map in the same order, so entry i of this table translates entry i of
    // the key table.
    for (const auto& [k, v] : entries) {
        values.push_back({static_cast<std::uint32_t>(v.size()), strings + static_cast<std::uint32_t>(blob.size())});
        blob += v + '\0';
    }
    for (const auto& [len, at] : keys) word(len), word(at);
    for (const auto& [len, at] : values) word(len), word(at);
    return out + blob;
}

std::string ReadFile(const std::filesystem::path& file) {
    // Binary mode keeps the bytes unchanged on platforms that would otherwise translate line ends.
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A load problem is recorded as a failure of the calling test, but the test goes on with whatever
// catalogue came back.
core::Catalogue Built(const std::filesystem::path& file) {
    std::string problem;
    core::Catalogue c = core::Catalogue::Load(file, problem);
    EXPECT_EQ(problem, "");
    return c;
}

TEST(Catalogue, ReadsEntriesWithAndWithoutContextInEitherByteOrder) {
    // The empty key holds the header, so three entries make two messages. The \x04 byte joins
    // context and message, and its escape ends at the N because that is no hex digit.
    const std::map<std::string, std::string> entries{{"", "Content-Type: text/plain; charset=UTF-8\n"},
                                                     {"PLAY", "开始"},
                                                     {std::string("shop\x04Not enough coins!"), "金币不足!"}};
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        std::string problem;
        const core::Catalogue c = core::Catalogue::Parse(MoFile(entries, bigEndian), problem);
        ASSERT_EQ(problem, "");
        EXPECT_EQ(c.size(), 2u) << "the header is no message";
        ASSERT_NE(c.Find({}, "PLAY"), nullptr);
        EXPECT_EQ(*c.Find({}, "PLAY"), "开始");
        ASSERT_NE(c.Find("shop", "Not enough coins!"), nullptr);
        EXPECT_EQ(*c.Find("shop", "Not enough coins!"), "金币不足!");
        EXPECT_EQ(c.Find({}, "Not enough coins!"), nullptr) << "a context keeps messages apart";
        // The file does have an entry under the empty key, but a lookup must not hand out the
        // header as a translation.
        EXPECT_EQ(c.Find({}, ""), nullptr);
    }
}

TEST(Catalogue, RefusesBytesThatAreNoCatalogueAndKeepsNothing) {
    // This file is 84 bytes long: 28 of header, 32 of tables and 24 of strings. The damaged copies
    // below each change or cut a few bytes of it.
    const std::string good = MoFile({{"PLAY", "开始"}, {"SHOP", "商店"}});
    std::string pointsOutside = good;
    // Skipping the 4-byte length lands on the low byte of the offset, which goes from 60 to 240,
    // past the end of the 84 bytes.
    pointsOutside[28 + 4] = static_cast<char>(0xf0);  // the first key's offset
    std::string tooMany = good;
    // Bytes 8 and 9 are the low half of the message count. It becomes 65535, whose key table alone
    // would need over 500,000 bytes.
    tooMany[8] = static_cast<char>(0xff);
    tooMany[9] = static_cast<char>(0xff);
    std::string laterRevision = good;
    // In little-endian order byte 6 starts the upper half of the revision word, which holds the
    // major number, so this makes it revision 1.0.
    laterRevision[6] = 1;
    // The cut at 14 bytes falls inside the fourth header word. Taking 3 bytes off the end leaves
    // both tables whole but breaks the last translation.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"a text file", "msgid \"PLAY\"\nmsgstr \"开始\"\n"},
        {"cut in the header", good.substr(0, 14)},
        {"cut in the strings", good.substr(0, good.size() - 3)},
        {"an offset past the end", pointsOutside},
        {"more messages than bytes", tooMany},
        {"an unknown major revision", laterRevision},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        std::string problem;
        const core::Catalogue c = core::Catalogue::Parse(bytes, problem);
        EXPECT_NE(problem, "");
        // No part of a damaged file may be kept, even where some of its entries could still be
        // read.
        EXPECT_EQ(c.size(), 0u);
    }
    std::string problem;
    core::Catalogue::Load("/nonexistent/zh_CN.mo", problem);
    EXPECT_NE(problem.find("/nonexistent/zh_CN.mo"), std::string::npos) << problem;
}

TEST(Language, LocaleNamesMatchTheLanguagesWithACatalogue) {
    // Case, the choice of hyphen or underscore, and any encoding or modifier make no difference.
    // Traditional Chinese names match nothing instead of falling back to Simplified, and an empty
    // result means no match, which differs from "en".
    const std::pair<const char*, const char*> cases[] = {
        {"zh_CN.UTF-8", "zh_CN"}, {"zh_CN", "zh_CN"},   {"zh", "zh_CN"},      {"zh-CN", "zh_CN"},
        {"zh-Hans-CN", "zh_CN"},  {"ZH_sg.gb2312", "zh_CN"}, {"zh_TW.UTF-8", ""}, {"zh-Hant", ""},
        {"en_GB@euro", "en"},     {"en-US", "en"},      {"C", "en"},          {"POSIX", "en"},
        {"C.UTF-8", "en"},        {"fr_FR.UTF-8", ""},  {"", ""},
    };
    for (const auto& [locale, language] : cases) EXPECT_EQ(core::MatchLanguage(locale), language) << locale;
}

TEST(Language, TheFirstVariableSetDecidesAndLanguageListsAreTriedInOrder) {
    using Env = std::map<std::string, std::string>;
    // LC_ALL outranks LC_MESSAGES, which outranks LANG, and a filled LANGUAGE comes before them.
    // Once a variable decides, later ones are not asked: with LANGUAGE "fr:de" the result is
    // English although LANG names Chinese.
    const std::pair<Env, const char*> cases[] = {
        {{}, "en"},
        {{{"LANG", "zh_CN.UTF-8"}}, "zh_CN"},
        {{{"LC_MESSAGES", "zh_SG"}, {"LANG", "en_US.UTF-8"}}, "zh_CN"},
        {{{"LC_ALL", "en_US.UTF-8"}, {"LC_MESSAGES", "zh_CN"}}, "en"},
        {{{"LC_ALL", "de_DE.UTF-8"}, {"LANG", "zh_CN.UTF-8"}}, "en"},  // German has no catalogue: English
        {{{"LANGUAGE", "fr:zh_CN:en"}, {"LANG", "en_US"}}, "zh_CN"},
        {{{"LANGUAGE", "fr:de"}, {"LANG", "zh_CN"}}, "en"},
        {{{"LANGUAGE", ""}, {"LC_ALL", "zh_CN.UTF-8"}}, "zh_CN"},  // set but empty counts as unset
        {{{"LANG", "zh-CN.UTF-8"}}, "zh_CN"},                     // as the browser build's libc sets it
    };
    for (const auto& c : cases) {
        const Env& env = c.first;
        const char* language = c.second;
        // This stands in for `getenv`: null means unset, while a variable set to nothing gives an
        // empty string. The pointer stays valid because `env` outlives the call.
        const auto get = [&env](const char* name) -> const char* {
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        };
        std::string shown;
        for (const auto& [k, v] : env) shown += k + "=" + v + " ";
        EXPECT_EQ(core::SystemLanguage(get), language) << shown;
    }
}

// Every text a screen, the HUD or the advert card shows, from the scene data.
std::set<std::string> SceneTexts() {
    std::set<std::string> texts;
    // "X 100" is dropped by the first test and "+100" by the second, as it has no letter. A text
    // such as "X 2 more" is kept, because something other than digits follows the "X ".
    const auto shown = [](const std::string& t) {
        // Numbers and prices ("X 100", "+100") are no words to translate.
        if (t.size() > 2 && t[0] == 'X' && t[1] == ' ' && t.find_first_not_of("0123456789", 2) == std::string::npos) return false;
        return t.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") != std::string::npos;
    };
    // A `std::function` is used so that the lambda can call itself. It descends through objects
    // and arrays to any depth, and the set folds repeated texts into one.
    const std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
        if (node.is_object()) {
            if (node.contains("text") && node["text"].is_string() && shown(node["text"])) texts.insert(node["text"]);
            for (const auto& [k, v] : node.items()) {
                // Whatever lies under a "notes" key is left out, so texts there need no
                // translation.
                if (k != "notes") walk(v);
            }
        } else if (node.is_array()) {
            for (const auto& v : node) walk(v);
        }
    };
    const std::filesystem::path assets = scenes::AssetDir();
    for (const auto& entry : std::filesystem::directory_iterator(assets / "screens")) {
        walk(nlohmann::json::parse(ReadFile(entry.path())));
    }
    const nlohmann::json hud = nlohmann::json::parse(ReadFile(assets / "hud.json"));
    // These captions, like the headlines below, sit under keys other than "text", so the walk
    // would not pick them up.
    texts.insert(hud["coins"]["caption"]["bank"].get<std::string>());
    texts.insert(hud["coins"]["caption"]["match"].get<std::string>());
    // Named, so the parsed file outlives the loop over a part of it.
    const nlohmann::json ads = nlohmann::json::parse(ReadFile(assets / "ads.json"));
    for (const auto& creative : ads["house"]["creatives"]) {
        texts.insert(creative["headline"].get<std::string>());
    }
    return texts;
}

TEST(Catalogues, EnglishAndChineseEachHoldEveryMessageTheGameShows) {
    const std::filesystem::path dir(SNAKE_CATALOGUE_DIR);
    // The code's messages, and the texts of the pages the game ships (collected from the pages).
    const std::pair<const char*, core::Catalogue> collected[] = {{"the code's", Built(SNAKE_CODE_MESSAGES)},
                                                                  {"the pages'", Built(SNAKE_PAGE_MESSAGES)}};
    const std::set<std::string> scene = SceneTexts();
    // Without these checks an empty collection would let the loops below pass without comparing
    // anything.
    for (const auto& [whose, messages] : collected) ASSERT_GT(messages.size(), 0u) << whose;
    ASSERT_GT(scene.size(), 0u);
    std::map<std::string, std::set<std::string>> keys;
    for (const char* language : {"en", "zh_CN"}) {
        SCOPED_TRACE(language);
        const core::Catalogue c = Built(dir / (std::string(language) + ".mo"));
        for (const auto& [whose, messages] : collected) {
            for (const std::string& key : messages.Keys()) {
                // A key such as "shop\x04Not enough coins!" is split into the context "shop" and
                // the message after the separator. A key with no separator has an empty context.
                const std::size_t eot = key.find('\x04');
                const std::string context = eot == std::string::npos ? "" : key.substr(0, eot);
                const std::string msgid = eot == std::string::npos ? key : key.substr(eot + 1);
                const std::string* found = c.Find(context, msgid);
                // An entry with an empty translation counts as missing, just like an absent one.
                EXPECT_TRUE(found && !found->empty()) << whose << " \"" << msgid << "\" (context \"" << context << "\")";
            }
        }
        for (const std::string& text : scene) {
            // Scene texts are looked up without a context, so an entry that exists only under some
            // context does not satisfy this.
            const std::string* found = c.Find({}, text);
            EXPECT_TRUE(found && !found->empty()) << "the scene data's \"" << text << "\"";
        }
        for (const std::string& k : c.Keys()) keys[language].insert(k);
    }
    // The keys are compared whole, context included. This also catches a message that only one
    // language has and that none of the collected sources asked for.
    EXPECT_EQ(keys["en"], keys["zh_CN"]) << "both catalogues hold the same messages";
}

// The texts the game had before it spoke two languages stay exactly as they were in Chinese.
TEST(Catalogues, ChineseKeepsTheGamesOwnTextsAndEnglishReadsNaturally) {
    const std::filesystem::path dir(SNAKE_CATALOGUE_DIR);
    const core::Catalogue zh = Built(dir / "zh_CN.mo");
    const core::Catalogue en = Built(dir / "en.mo");
    // One English message has two Chinese wordings, told apart only by context. Merging the
    // contexts would lose one of them.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"continue", "金币 不足", "Not enough coins!"},
        {"shop", "金币不足!", "Not enough coins!"},
    };
    for (const auto& [context, chinese, english] : cases) {
        ASSERT_NE(zh.Find(context, "Not enough coins!"), nullptr) << context;
        EXPECT_EQ(*zh.Find(context, "Not enough coins!"), chinese);
        ASSERT_NE(en.Find(context, "Not enough coins!"), nullptr) << context;
        EXPECT_EQ(*en.Find(context, "Not enough coins!"), english);
    }
}

TEST(Translator, ShowsTheSourceTextWhereTheCatalogueHasNoneAndKeepsTheLanguageOnAFailedSwitch) {
    std::string problem;
    // The translator's folder and language are static state shared by the whole program, so the
    // test sets both itself and ends on an empty English catalogue.
    core::Translator::SetFolder(SNAKE_CATALOGUE_DIR);
    ASSERT_TRUE(core::Translator::Use("zh_CN", problem)) << problem;
    EXPECT_EQ(core::Tr("PLAY"), "开始");
    EXPECT_EQ(core::Tr("Viper"), "Viper") << "a bot's name is no message";
    EXPECT_EQ(core::TrC("shop", "Not enough coins!"), "金币不足!");
    // The language is loaded before it replaces the current one: after the failure both the code
    // and the translations are still Chinese.
    EXPECT_FALSE(core::Translator::Use("xx", problem));
    EXPECT_NE(problem.find("xx.mo"), std::string::npos) << problem;
    EXPECT_EQ(core::Translator::Code(), "zh_CN");
    EXPECT_EQ(core::Tr("PLAY"), "开始");
    // An empty catalogue has no entries, so `Tr` gives back the source text itself.
    core::Translator::UseCatalogue("en", {});
    EXPECT_EQ(core::Tr("PLAY"), "PLAY");
}

}  // namespace

namespace {

// Captions drawn into pictures come once per language: the catalogue names each language's picture,
// and the art tools draw every picture a catalogue names.
TEST(Translator, PicturesWithCaptionsComeOncePerLanguage) {
    const std::filesystem::path dir(SNAKE_CATALOGUE_DIR);
    std::string problem;
    core::Translator::SetFolder(dir);
    ASSERT_TRUE(core::Translator::Use("zh_CN", problem)) << problem;
    const core::SpriteId logo = core::Sprites::Intern("ui_logo");
    EXPECT_EQ(core::Sprites::Name(core::Translator::Picture(logo)), "ui_logo_zh_CN");
    EXPECT_EQ(core::Translator::Picture(core::Sprites::Intern("ui_coin")), core::Sprites::Intern("ui_coin"))
        << "a picture without words is the same in every language";
    // A default sprite id comes back unchanged, so callers may pass a sprite that was never set.
    EXPECT_EQ(core::Translator::Picture(core::SpriteId{}), core::SpriteId{});
    core::Translator::UseCatalogue("en", {});
    EXPECT_EQ(core::Translator::Picture(logo), logo);

    const std::filesystem::path generated = dir.parent_path();
    // The checks above need only the catalogues. Those below need the drawn pictures, so without
    // them the test is skipped from here on instead of failing.
    if (!std::filesystem::exists(generated / "ui_logo.png")) GTEST_SKIP() << "the art was not drawn in this build";
    for (const char* language : {"en", "zh_CN"}) {
        const core::Catalogue c = Built(dir / (std::string(language) + ".mo"));
        for (const std::string& key : c.Keys()) {
            // `rfind` with position 0 matches only at the start of the key, so this keeps just the
            // entries in the "picture" context.
            if (key.rfind("picture\x04", 0) != 0) continue;
            // The prefix is 8 bytes, seven letters and the separator, so what remains is the
            // sprite's name. The key came from this same catalogue, so the lookup finds an entry.
            const std::string picture = *c.Find("picture", key.substr(8));
            EXPECT_TRUE(std::filesystem::exists(generated / (picture + ".png"))) << language << ": " << picture;
        }
    }
}

}  // namespace
