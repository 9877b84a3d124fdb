/*
 * Turns snake.json into a plain SnakeData and returns templates, closures that build a snake or a
 * score text from their own copy of it. The file is therefore read when a template is made, not
 * for each clone. A snake is assembled from the root down: the root, the head, the brain on the
 * head, the links between them and finally the segments. Skins take another path, where a list
 * file is checked entry by entry and each entry becomes a child object. Bad data is reported
 * through DataFile::Fail with the path of the value, and the code after such a call relies on it
 * not returning.
 */
#include "scenes/snake_templates.h"

#include <cstdio>

#include "bots/ai.h"
#include "core/physics.h"
#include "core/render.h"
#include "snakes/piece.h"
#include "snakes/snake.h"
#include "snakes/snake_head.h"
#include "snakes/sprite_templates.h"

namespace scenes {

namespace {

constexpr const char* kSnakeFile = "snake.json";

struct Body {
    core::SpriteId sprite;
    float size = 1.0f;
    float triggerRadius = 0.5f;
};

// The size is a factor, not a length: a body of size 1.5 with a factor of 2 gets a glow of size 3.
// The height is an offset along the local y axis, negative to lie below the body.
struct Glow {
    core::SpriteId sprite;
    core::Rgba color;
    float sizeFactor = 2.0f;
    float height = -4.0f;
};

// ReadSnakeData assigns every field, so the initial values here matter only to a SnakeData made
// some other way.
struct SnakeData {
    float rotatingSpeed = 0.7f;
    int speedMultiplier = 2;
    float referenceScale = 0.79f;
    float objectScale = 1.0f;
    Body head, segment;
    float brainRadius = 4.0f;
    Glow glow;
    core::Rgba textColor;
    float textSize = 3.0f;
};

// Rejects an empty name at load, with its path, before it can be interned as a sprite.
core::SpriteId Sprite(const DataFile& d, const std::string& path) {
    const std::string name = d.String(path);
    if (name.empty()) d.Fail(path, "must name a sprite");
    return core::Sprites::Intern(name);
}

// Both lower bounds are above zero, so a body can neither vanish nor lose its trigger volume
// through the data.
Body ReadBody(const DataFile& d, const std::string& part) {
    return Body{Sprite(d, part + ".sprite"), d.Float(part + ".size", 0.01f, 100.0f),
                d.Float(part + ".triggerRadius", 0.01f, 20.0f)};
}

SnakeData ReadSnakeData() {
    const DataFile d = LoadData(kSnakeFile);
    SnakeData s;
    // The first two settings also pass a fallback, equal to the struct's initial value; the other
    // numbers pass only a range.
    s.rotatingSpeed = d.Float("snake.rotatingSpeed", 0.0f, 100.0f, 0.7f);
    s.speedMultiplier = d.Int("snake.speedMultiplier", 1, 10, 2);
    s.referenceScale = d.Float("snake.referenceScale", 0.01f, 10.0f);
    s.objectScale = d.Float("snake.objectScale", 0.1f, 10.0f);
    s.head = ReadBody(d, "head");
    s.segment = ReadBody(d, "segment");
    s.brainRadius = d.Float("brain.triggerRadius", 0.01f, 100.0f);
    s.glow.sprite = Sprite(d, "glow.sprite");
    s.glow.color = ParseColor(d, "glow.color", d.String("glow.color"));
    // This also discards any alpha written as the last two digits of the colour in the file.
    s.glow.color.a = 0.0f;  // glows start dark and light up with the sprint
    s.glow.sizeFactor = d.Float("glow.sizeFactor", 0.01f, 100.0f);
    s.glow.height = d.Float("glow.height", -1000.0f, 1000.0f);
    s.textColor = ParseColor(d, "scoreText.color", d.String("scoreText.color"));
    s.textSize = d.Float("scoreText.size", 0.01f, 100.0f);
    return s;
}

// The glow lies on a child far below the bodies, so every glow is drawn under every snake.
core::SpriteRenderer& AddGlow(core::Engine& engine, core::GameObject& owner, const Glow& glow, float bodySize) {
    core::GameObject& g = engine.Create("Glow", &owner);
    g.SetLocalPosition(core::Vec3(0.0f, glow.height, 0.0f));
    auto& r = g.AddComponent<core::SpriteRenderer>();
    r.sprite = glow.sprite;
    r.color = glow.color;
    r.size = bodySize * glow.sizeFactor;
    r.additive = true;
    return r;
}

// A piece's picture and its trigger volume.
core::SpriteRenderer& AddBody(core::GameObject& o, const Body& body) {
    auto& sprite = o.AddComponent<core::SpriteRenderer>();
    sprite.sprite = body.sprite;
    sprite.size = body.size;
    // A head always overlaps its own first segments, and only other snakes matter to it.
    o.AddComponent<core::TriggerCircle>(body.triggerRadius).ignoresOwnTree = true;
    return sprite;
}

// The segments behind the head: one array of parts that looks like the head's body and glow.
SnakeBody& AddSegments(core::GameObject& root, const SnakeData& s) {
    // Uses the same glow rule as AddGlow, body size times factor at the same height, so the glow
    // under the segments matches the one under the head.
    auto& body = root.AddComponent<SnakeBody>();
    body.body = {s.segment.sprite, core::Rgba{}, s.segment.size, false};
    body.glow = {s.glow.sprite, s.glow.color, s.segment.size * s.glow.sizeFactor, true};
    body.glowOffset = core::Vec3(0.0f, s.glow.height, 0.0f);
    body.triggerRadius = s.segment.triggerRadius;
    return body;
}

core::Template TextTemplate(const SnakeData& s) {
    // Captures the data by value because the template outlives the caller's SnakeData.
    return [s](core::Engine& engine) -> core::GameObject& {
        core::GameObject& text = engine.Create("ScoreText");
        auto& mesh = text.AddComponent<core::TextMesh>();
        mesh.color = s.textColor;
        mesh.size = s.textSize;
        // Each bite switches its own clone on.
        text.SetActive(false);
        return text;
    };
}

// Returns -1 for anything but a hex digit, which ParseColor takes as its sign to fail.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Accepts "#rrggbb" and also "#rrggbbaa"; without the last pair alpha stays 1. For example,
// "#ff8000" gives 1.0, about 0.502, 0.0 and alpha 1.0.
core::Rgba ParseColor(const DataFile& data, const std::string& path, const std::string& text) {
    // Both accepted lengths are odd, so after the '#' the digits come in full pairs and text[i +
    // 1] below stays inside the string.
    const bool shaped = (text.size() == 7 || text.size() == 9) && text[0] == '#';
    float channel[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 1; shaped && i < text.size(); i += 2) {
        const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) data.Fail(path, "\"" + text + "\" is not a colour \"#rrggbb\"");
        // i runs 1, 3, 5, 7, so i / 2 gives channels 0 to 3.
        channel[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    if (!shaped) data.Fail(path, "\"" + text + "\" is not a colour \"#rrggbb\"");
    return core::Rgba{channel[0], channel[1], channel[2], channel[3]};
}

core::Template ScoreTextTemplate() { return TextTemplate(ReadSnakeData()); }

// Data errors surface here, when the template is made, and not when a snake is spawned. The score
// text template is built from the same data, so the file is read once for both.
core::Template SnakeTemplate() {
    const SnakeData s = ReadSnakeData();
    core::Template text = TextTemplate(s);
    return [s, text](core::Engine& engine) -> core::GameObject& {
        core::GameObject& root = engine.Create("Snake");
        root.SetLocalScale(s.objectScale);
        auto& snake = root.AddComponent<Snake>();
        snake.rotatingSpeed = s.rotatingSpeed;
        snake.speedMultiplier = s.speedMultiplier;
        snake.referenceScale = s.referenceScale;
        snake.scoreTextEffect = text;

        core::GameObject& headObject = engine.Create("Head", &root);
        headObject.SetTag("Snake");
        headObject.SetLocalScale(s.referenceScale);  // what its first frame would set
        auto& head = headObject.AddComponent<SnakeHead>();
        head.spriteRenderer = &AddBody(headObject, s.head);
        // The glow is a child of the head, so it moves and scales with it.
        head.glow = &AddGlow(engine, headObject, s.glow, s.head.size);

        // The brain rides on the head; its own volume senses other snakes and its tag is neither
        // "Snake" nor "SnakePart", so heads ignore it.
        core::GameObject& brainObject = engine.Create("Brain", &headObject);
        auto& brain = brainObject.AddComponent<AI>();
        // Without ignoring its own tree, the brain would keep sensing the head it rides on and the
        // segments behind it.
        brainObject.AddComponent<core::TriggerCircle>(s.brainRadius).ignoresOwnTree = true;

        // The snake, head and brain point at each other with plain pointers. They all sit in one
        // object tree, so a part must not be removed alone while the others still use it.
        head.snakeParameters = &snake;
        head.aimodule = &brain;
        snake.SnakeHead = &head;
        snake.aiModule = &brain;

        // Last, so the segments follow the head after it has moved each frame.
        snake.body = &AddSegments(root, s);
        snake.body->snakeParameters = &snake;
        return root;
    };
}

// Returns the skins in file order, so a position in the result equals the skin's id.
std::vector<core::GameObject*> BuildSkinTemplates(core::Engine& engine, core::GameObject& parent, const std::string& file) {
    const DataFile d = LoadData(file);
    const nlohmann::json& list = d.Array("skins");
    if (list.empty() || list.size() > 100) d.Fail("skins", "must list from 1 to 100 skins");
    std::vector<core::GameObject*> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = "skins[" + std::to_string(i) + "]";
        const nlohmann::json& e = list[i];
        if (!e.is_object()) d.Fail(at, "expected an object");
        // Returns a reference into the loaded document, valid only while d lives.
        auto need = [&](const char* key) -> const nlohmann::json& {
            auto it = e.find(key);
            if (it == e.end()) d.Fail(at + "." + key, "missing");
            return *it;
        };
        const auto& id = need("id");
        // The integer test comes first, so Whole only sees a whole number, and its range of 0 to
        // 99 fits the limit of 100 skins. The third entry must carry id 2; a gap, duplicate or
        // reordering fails.
        if (!id.is_number_integer() || d.Whole(id, at + ".id", 0, 99) != static_cast<int>(i)) {
            d.Fail(at + ".id", "must be " + std::to_string(i) + ", the skin's place in the list");
        }
        const auto& name = need("name");
        if (!name.is_string()) d.Fail(at + ".name", "expected a string");
        if (!need("premium").is_boolean()) d.Fail(at + ".premium", "expected true or false");
        const auto& bodies = need("bodySprites");
        const int bodyCount = d.Whole(bodies, at + ".bodySprites", 1, 64);
        const auto& colors = need("colors");
        // An empty list is accepted and leaves the skin with an empty palette.
        if (!colors.is_array() || colors.size() > 16) d.Fail(at + ".colors", "expected a list of at most 16 colours");

        core::GameObject& skin = engine.Create(name.get<std::string>(), &parent);
        auto& sprites = skin.AddComponent<SpriteTemplates>();
        char prefix[32];
        // Sprite names follow from the position in the list: skin 3 uses "skin_03_head", then
        // "skin_03_body_0", "skin_03_body_1" and so on up to its body count. Moving a skin in the
        // file therefore changes the pictures it needs.
        std::snprintf(prefix, sizeof prefix, "skin_%02d_", static_cast<int>(i));
        sprites.snackHead = core::Sprites::Intern(std::string(prefix) + "head");
        for (int k = 0; k < bodyCount; ++k) {
            sprites.snackPart.push_back(core::Sprites::Intern(std::string(prefix) + "body_" + std::to_string(k)));
        }
        auto& palette = skin.AddComponent<ColorTemplate>();
        for (std::size_t c = 0; c < colors.size(); ++c) {
            // Names the exact colour in an error, such as "skins[2].colors[0]".
            const std::string cat = at + ".colors[" + std::to_string(c) + "]";
            if (!colors[c].is_string()) d.Fail(cat, "expected a colour \"#rrggbb\"");
            palette.colors.push_back(ParseColor(d, cat, colors[c].get<std::string>()));
        }
        out.push_back(&skin);
    }
    return out;
}

}  // namespace scenes
