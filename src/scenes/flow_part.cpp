#include <cctype>
#include <cstdio>

#include "core/catalogue.h"
#include "flow/game_manager.h"
#include "scenes/data.h"
#include "presentation/shop_manager.h"
#include "scenes/scene_parts.h"
#include "scenes/snake_templates.h"

namespace scenes {

namespace {

// A file's absolute address, percent-encoded, so a folder with spaces still makes one address.
std::string FileAddress(const std::filesystem::path& file) {
    std::string url = "file://";
    for (unsigned char c : std::filesystem::absolute(file).lexically_normal().string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            url += hex;
        }
    }
    return url;
}

// An https address as it stands; anything else names a page shipped under assets/, opened by its
// file address. A shipped page comes in every other language too, written at build time beside
// that language's catalogue (<catalogues>/<language>/<page>), and opens in the language shown.
std::string PageAddress(const DataFile& data, const std::string& field, GameManager& gm) {
    const std::string value = data.String(field);
    if (value.rfind("https://", 0) == 0) return value;
    if (value.empty() || value.find("://") != std::string::npos || value.front() == '/' || value.find("..") != std::string::npos) {
        data.Fail(field, "expected an https address or a page under assets/ (a relative path without ..)");
    }
    const std::string address = FileAddress(AssetDir() / value);
    for (const core::LanguageInfo& language : core::Languages()) {
        if (std::string_view(language.code) == "en") continue;
        gm.translatedPages[{address, language.code}] = FileAddress(core::Translator::Folder() / language.code / value);
    }
    return address;
}

}  // namespace

void BuildFlowPart(SceneContext& ctx) {
    core::Engine& engine = ctx.engine;

    core::GameObject& controller = engine.Create("GameManager");
    auto& gm = controller.AddComponent<GameManager>();
    const DataFile links = LoadData("links.json");
    gm.privacyPolicyAddress = PageAddress(links, "privacyPolicy", gm);
    gm.termsAddress = PageAddress(links, "terms", gm);
    gm.moreGamesAddress = PageAddress(links, "moreGames", gm);
    gm.rateUsAddress = PageAddress(links, "rateUs", gm);
    engine.Place(controller);

    core::GameObject& shopObject = engine.Create("ShopManager");
    auto& shop = shopObject.AddComponent<ShopManager>();
    // The skin templates are data holders only; kept off so nothing of theirs runs or draws.
    core::GameObject& skins = engine.Create("SkinTemplates", &shopObject);
    skins.SetActive(false);
    shop._snakeTemplates = BuildSkinTemplates(engine, skins);
    engine.Place(shopObject);
}

}  // namespace scenes
