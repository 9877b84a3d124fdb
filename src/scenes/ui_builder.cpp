#include "scenes/ui_builder.h"

#include <string_view>

namespace scenes {

core::GameObject& Screen::Object(const std::string& name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) Missing(name, "is missing");
    return *it->second;
}

void Screen::Missing(const std::string& name, const std::string& what) const {
    throw DataError(file_ + ": the object \"" + name + "\" the game needs " + what);
}

class ScreenBuilder {
public:
    ScreenBuilder(core::Engine& engine, Screen& out) : engine_(engine), out_(out) {}

    void Nodes(const DataFile& file, const std::string& path, core::GameObject& parent) {
        const nlohmann::json& list = file.Array(path);
        for (std::size_t i = 0; i < list.size(); ++i) Node(file, list[i], path + "[" + std::to_string(i) + "]", parent);
    }

private:
    // Reads one node through a DataFile of its own, so errors name the node's place in the file.
    void Node(const DataFile& file, const nlohmann::json& json, const std::string& where, core::GameObject& parent) {
        if (!json.is_object()) file.Fail(where, "expected an object");
        const std::string key = Flat(where);
        const DataFile node(file.file(), nlohmann::json{{key, json}});
        const auto at = [&](const char* field) { return key + "." + field; };
        if (!node.Has(at("repeat"))) {
            Build(node, key, node.String(at("name")), {0.0f, 0.0f}, parent);
            return;
        }
        // A row of like widgets: copies named name0, name1, ... each `step` further along.
        const int count = node.Count(at("repeat.count"));
        if (count < 1 || count > 64) node.Fail(at("repeat.count"), "must be from 1 to 64");
        const core::Vec2 step = node.Pair(at("repeat.step"));
        for (int k = 0; k < count; ++k) {
            Build(node, key, node.String(at("name")) + std::to_string(k), step * static_cast<float>(k), parent);
        }
    }

    void Build(const DataFile& node, const std::string& key, const std::string& name, core::Vec2 shift,
               core::GameObject& parent) {
        const auto at = [&](const char* field) { return key + "." + field; };
        if (name.empty()) node.Fail(at("name"), "must not be empty");
        if (out_.byName_.count(name)) node.Fail(at("name"), "\"" + name + "\" is used twice in this file");
        const std::string type = node.Has(at("type")) ? node.String(at("type")) : "group";

        core::GameObject& o = engine_.Create(name, &parent);
        core::Widget* w = nullptr;
        if (type == "group") {
            w = &o.AddComponent<core::Widget>();
        } else if (type == "image") {
            w = &Image(o.AddComponent<core::Image>(), node, key);
        } else if (type == "button") {
            // A button is drawn by its own picture and bound to "owner.name".
            Image(o.AddComponent<core::Image>(), node, key);
            auto& b = o.AddComponent<core::Button>();
            b.action = node.String(at("owner")) + "." + name;
            if (node.Bool(at("click"), false)) b.alsoAction = "SoundManager.clickSource.Play";
            if (node.Has(at("keys"))) {
                for (const nlohmann::json& k : node.Array(at("keys"))) {
                    if (!k.is_string()) node.Fail(at("keys"), "holds key names");
                    b.shortcutKeys.push_back(k.get<std::string>());
                }
            }
            w = &b;
        } else if (type == "label") {
            w = &Label(o.AddComponent<core::Label>(), node, key);
        } else {
            node.Fail(at("type"), "unknown widget type \"" + type + "\" (group, image, label, button)");
        }
        Layout(*w, node, key, shift);
        if (type == "button") Layout(*o.GetComponent<core::Image>(), node, key, shift);
        out_.byName_[name] = &o;
        if (node.Has(at("children"))) Nodes(node, at("children"), o);
        if (!node.Bool(at("active"), true)) o.SetActive(false);
    }

    static std::string Flat(const std::string& where) {
        std::string k = where;
        for (char& c : k) {
            if (c == '.') c = '>';
        }
        return k;
    }

    static void Layout(core::Widget& w, const DataFile& node, const std::string& key, core::Vec2 shift) {
        const auto at = [&](const char* field) { return key + "." + field; };
        if (node.Has(at("anchor"))) {
            w.anchorMin = w.anchorMax = w.pivot = node.Pair(at("anchor"));
        } else if (node.Has(at("anchorMin")) || node.Has(at("anchorMax"))) {
            w.anchorMin = node.Pair(at("anchorMin"));
            w.anchorMax = node.Pair(at("anchorMax"));
        }
        if (node.Has(at("pivot"))) w.pivot = node.Pair(at("pivot"));
        w.offset = (node.Has(at("offset")) ? node.Pair(at("offset")) : core::Vec2(0.0f, 0.0f)) + shift;
        w.size = node.Has(at("size")) ? node.Pair(at("size")) : core::Vec2(0.0f, 0.0f);
        w.raycastTarget = w.raycastTarget || node.Bool(at("raycast"), false);
    }

    static core::Image& Image(core::Image& img, const DataFile& node, const std::string& key) {
        const auto at = [&](const char* field) { return key + "." + field; };
        if (node.Has(at("sprite"))) img.sprite = core::Sprites::Intern(node.String(at("sprite")));
        img.color = node.Has(at("color")) ? node.Color(at("color")) : core::Rgba{1, 1, 1, 1};
        img.nineSlice = node.Float(at("nineSlice"), 0.0f);
        if (node.Has(at("fill"))) {
            const std::string fill = node.String(at("fill"));
            if (fill == "horizontal") img.fill = core::FillMode::Horizontal;
            else if (fill == "radial") img.fill = core::FillMode::Radial;
            else node.Fail(at("fill"), "expected \"horizontal\" or \"radial\"");
        }
        return img;
    }

    static core::Label& Label(core::Label& label, const DataFile& node, const std::string& key) {
        const auto at = [&](const char* field) { return key + "." + field; };
        if (node.Has(at("text"))) label.text = node.String(at("text"));
        label.fontSize = node.Has(at("fontSize")) ? node.Positive(at("fontSize")) : 28.0f;
        label.color = node.Has(at("color")) ? node.Color(at("color")) : core::Rgba{1, 1, 1, 1};
        label.bold = node.Bool(at("bold"), false);
        label.shadow = node.Bool(at("shadow"), true);
        if (node.Has(at("align"))) {
            const std::string align = node.String(at("align"));
            if (align == "left") label.align = core::TextAlign::Left;
            else if (align == "right") label.align = core::TextAlign::Right;
            else if (align == "center") label.align = core::TextAlign::Center;
            else node.Fail(at("align"), "expected \"left\", \"center\" or \"right\"");
        }
        return label;
    }

    core::Engine& engine_;
    Screen& out_;
};

void BuildWidgets(core::Engine& engine, const DataFile& data, const std::string& path, core::GameObject& parent,
                  Screen& out) {
    ScreenBuilder(engine, out).Nodes(data, path, parent);
}

Screen BuildScreen(core::Engine& engine, const std::string& file) {
    const DataFile data = LoadData("screens/" + file);
    Screen screen(data.file());
    core::GameObject& canvas = engine.Create(data.String("canvas.name"));
    auto& c = canvas.AddComponent<core::Canvas>();
    c.sortOrder = data.Int("canvas.sortOrder");
    screen.root = &canvas;
    screen.byName_[canvas.name()] = &canvas;
    BuildWidgets(engine, data, "widgets", canvas, screen);
    const bool active = data.Bool("canvas.active", true);
    engine.Place(canvas);
    // Switched off after placing, so every widget has woken once, as a scene's objects do.
    if (!active) canvas.SetActive(false);
    return screen;
}

}  // namespace scenes
