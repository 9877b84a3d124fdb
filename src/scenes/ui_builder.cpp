/*
 * Turns a JSON screen description into a canvas with its widget tree, and keeps a directory of the
 * objects by name. BuildScreen makes the canvas and passes the "widgets" list to ScreenBuilder,
 * which recurses from Nodes through Node and Build back to Nodes for children. On the way it
 * records each widget's name and each button's actions in the Screen. The canvas is placed once
 * the whole tree stands. CheckBindings compares the recorded actions with the engine's, so it has
 * to wait until the managers have bound theirs.
 */
#include "scenes/ui_builder.h"

#include <cstdio>
#include <string_view>

namespace scenes {

// Never yields null: Missing throws, so the iterator is valid when it is dereferenced.
core::GameObject& Screen::Object(const std::string& name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) Missing(name, "is missing");
    return *it->second;
}

// `what` ends the sentence, as in: the object "Title" the game needs is missing.
void Screen::Missing(const std::string& name, const std::string& what) const {
    throw DataError(file_ + ": the object \"" + name + "\" the game needs " + what);
}

// Stops at the first action nobody offers, so several wrong buttons come to light one at a time.
void Screen::CheckBindings(const core::Engine& engine) const {
    for (const Binding& b : bindings_) {
        if (engine.HasAction(b.action)) continue;
        // The Screen keeps no JSON, only the file's name; an empty DataFile under that name is
        // enough to report the field in the usual form.
        DataFile(file_, nlohmann::json()).Fail(b.field, "the button \"" + b.button + "\" runs \"" + b.action +
                                                            "\", which no manager of the scene offers (is the button's "
                                                            "name or its owner wrong?)");
    }
}

// The ranges of the layout fields, in screen pixels, as docs/screens.md lists them.
constexpr float kMaxOffset = 100000.0f;
constexpr float kMaxSize = 100000.0f;
// Counts repeated copies one by one, not the nodes written in the file.
constexpr std::size_t kMaxWidgets = 10000;

// Fills the Screen it is given, as its friend, and lives for a single BuildWidgets call.
class ScreenBuilder {
public:
    ScreenBuilder(core::Engine& engine, Screen& out) : engine_(engine), out_(out) {}

    // `copy` is the number of the repeated copy the nodes belong to, or -1 outside any repeat.
    void Nodes(const DataFile& file, const std::string& path, core::GameObject& parent, int copy = -1) {
        const nlohmann::json& list = file.Array(path);
        for (std::size_t i = 0; i < list.size(); ++i) Node(file, list[i], path + "[" + std::to_string(i) + "]", parent, copy);
    }

private:
    // Reads one node through a DataFile of its own, so errors name the node's place in the file.
    void Node(const DataFile& file, const nlohmann::json& json, const std::string& where, core::GameObject& parent,
              int copy) {
        // Checked first, as the fields below are looked up inside this value.
        if (!json.is_object()) file.Fail(where, "expected an object");
        // The node is wrapped under one key made from its whole path, so a field reads like
        // "widgets[2]>children[0].name" and an error shows the full place.
        const std::string key = Flat(where);
        const DataFile node(file.file(), nlohmann::json{{key, json}});
        const auto at = [&](const char* field) { return key + "." + field; };
        const std::string name = node.String(at("name"));
        // Only the repeated node itself gets the separator: with "_" copy 3 of "Slot" is "Slot_3",
        // while its child "Icon" becomes "Icon3".
        if (!node.Has(at("repeat"))) {
            // Inside a copy every name takes the copy's number, so the copies stay apart.
            Build(node, key, copy < 0 ? name : name + std::to_string(copy), {0.0f, 0.0f}, parent, copy);
            return;
        }
        // A copy carries a single number for names and pictures, so a second level would have none
        // of its own.
        if (copy >= 0) node.Fail(at("repeat"), "a repeated node cannot hold another repeat");
        // Like widgets: copies numbered from `from`, named name + separator + number; copy n sits
        // n steps along, or in a grid of `columns` with `rowStep` between rows.
        const int count = node.Int(at("repeat.count"), 1, 64);
        const core::Vec2 step = node.Pair(at("repeat.step"), -kMaxOffset, kMaxOffset);
        const int from = node.Has(at("repeat.from")) ? node.Count(at("repeat.from"), 1000) : 0;
        const std::string separator = node.Has(at("repeat.separator")) ? node.String(at("repeat.separator")) : "";
        // Zero columns means a plain line of copies.
        int columns = 0;
        core::Vec2 rowStep{0.0f, 0.0f};
        if (node.Has(at("repeat.columns"))) {
            columns = node.Int(at("repeat.columns"), 1, 64);
            rowStep = node.Pair(at("repeat.rowStep"), -kMaxOffset, kMaxOffset);
        }
        for (int n = from; n < from + count; ++n) {
            // The shift follows the number n, not the position in the loop: with `from` 1 the
            // first copy already sits one step along. In a grid of 4 columns, n = 6 gives column 2
            // and row 1, so a step of (100, 0) and a rowStep of (0, 50) shift it by (200, 50).
            const core::Vec2 shift = columns > 0 ? step * static_cast<float>(n % columns) + rowStep * static_cast<float>(n / columns)
                                                 : step * static_cast<float>(n);
            Build(node, key, name + separator + std::to_string(n), shift, parent, n);
        }
    }

    // Creates one object with its widget, then its children. `shift` goes to this widget alone;
    // children are laid out relative to it and must not be shifted again.
    void Build(const DataFile& node, const std::string& key, const std::string& name, core::Vec2 shift,
               core::GameObject& parent, int copy) {
        const auto at = [&](const char* field) { return key + "." + field; };
        if (name.empty()) node.Fail(at("name"), "must not be empty");
        // The directory is flat, so a name must be unique in the whole screen and not just among
        // siblings.
        if (out_.byName_.count(name)) node.Fail(at("name"), "\"" + name + "\" is used twice in this file");
        // The canvas has an entry too when BuildScreen runs this, so a size of 10001 means 10000
        // widgets are already there, and the next one fails.
        if (out_.byName_.size() > kMaxWidgets) node.Fail(at("name"), "the screen has more than " + std::to_string(kMaxWidgets) + " widgets");
        const std::string type = node.Has(at("type")) ? node.String(at("type")) : "group";

        core::GameObject& o = engine_.Create(name, &parent);
        core::Widget* w = nullptr;
        if (type == "group") {
            w = &o.AddComponent<core::Widget>();
        } else if (type == "image") {
            w = &Image(o.AddComponent<core::Image>(), node, key, copy);
        } else if (type == "button") {
            // A button is drawn by its own picture and bound to "owner.name".
            Image(o.AddComponent<core::Image>(), node, key, copy);
            auto& b = o.AddComponent<core::Button>();
            // Uses the final name, number included: copy 3 of "Slot" with owner "Shop" runs
            // "Shop.Slot_3", so each copy needs an operation of its own.
            b.action = node.String(at("owner")) + "." + name;
            out_.bindings_.push_back({name, b.action, at("owner")});
            // Recorded as a second binding, so a missing sound operation is reported at "click"
            // and not at "owner".
            if (node.Bool(at("click"), false)) {
                b.alsoAction = "SoundManager.clickSource.Play";
                out_.bindings_.push_back({name, b.alsoAction, at("click")});
            }
            if (node.Has(at("keys"))) {
                for (const nlohmann::json& k : node.Array(at("keys"))) {
                    // Tested before the conversion, whose own exception would not name the file or
                    // field.
                    if (!k.is_string()) node.Fail(at("keys"), "holds key names");
                    b.shortcutKeys.push_back(k.get<std::string>());
                }
            }
            w = &b;
        } else if (type == "label") {
            w = &Label(o.AddComponent<core::Label>(), node, key, copy);
        } else {
            // `w` is still null on this branch, so Fail must not return.
            node.Fail(at("type"), "unknown widget type \"" + type + "\" (group, image, label, button)");
        }
        Layout(*w, node, key, shift);
        // A button object carries two widgets, Image and Button, each with its own layout; giving
        // both the same one keeps the picture and the pressed area together.
        if (type == "button") Layout(*o.GetComponent<core::Image>(), node, key, shift);
        // Entered before the children are built, so a child that reuses its parent's name is
        // caught.
        out_.byName_[name] = &o;
        if (node.Has(at("children"))) Nodes(node, at("children"), o, copy);
        if (!node.Bool(at("active"), true)) o.SetActive(false);
    }

    // Dots separate the steps of a field path, so a path used as one key may not contain any:
    // "widgets[2].children[0]" becomes "widgets[2]>children[0]".
    static std::string Flat(const std::string& where) {
        std::string k = where;
        for (char& c : k) {
            if (c == '.') c = '>';
        }
        return k;
    }

    // The order matters: anchors come first, because the size check depends on them, and an
    // explicit pivot comes after "anchor", which sets one as well.
    static void Layout(core::Widget& w, const DataFile& node, const std::string& key, core::Vec2 shift) {
        const auto at = [&](const char* field) { return key + "." + field; };
        // Anchors and pivots are fractions of the parent and offsets may point anywhere. A size is
        // never negative, except along an axis the anchors stretch, where it insets the widget.
        if (node.Has(at("anchor"))) {
            // One pair serves as both anchors and pivot: [1, 0.5] pins the middle of the widget's
            // x = 1 edge to the same point of its parent.
            w.anchorMin = w.anchorMax = w.pivot = node.Pair(at("anchor"), 0.0f, 1.0f);
        } else if (node.Has(at("anchorMin")) || node.Has(at("anchorMax"))) {
            w.anchorMin = node.Pair(at("anchorMin"), 0.0f, 1.0f);
            w.anchorMax = node.Pair(at("anchorMax"), 0.0f, 1.0f);
        }
        if (node.Has(at("pivot"))) w.pivot = node.Pair(at("pivot"), 0.0f, 1.0f);
        w.offset = (node.Has(at("offset")) ? node.Pair(at("offset"), -kMaxOffset, kMaxOffset) : core::Vec2(0.0f, 0.0f)) + shift;
        // Called only after the anchors are final. With x anchors 0 and 1 a width of -40 is
        // accepted as an inset; with both at 0.5 it fails.
        const auto size = [&](const std::string& field) {
            const core::Vec2 v = node.Pair(field, -kMaxSize, kMaxSize);
            for (int axis = 0; axis < 2; ++axis) {
                if (v[axis] < 0.0f && w.anchorMin[axis] == w.anchorMax[axis]) {
                    node.Fail(field + (axis == 0 ? "[0]" : "[1]"),
                              "must not be negative (only a size along an axis the anchors stretch may be)");
                }
            }
            return v;
        };
        // Must come before the sizes are read: reversed anchors differ as well, so the size check
        // would take them for a stretched axis.
        for (int axis = 0; axis < 2; ++axis) {
            if (w.anchorMin[axis] > w.anchorMax[axis]) {
                node.Fail(at("anchorMin") + (axis == 0 ? "[0]" : "[1]"), "must not lie past anchorMax");
            }
        }
        w.size = node.Has(at("size")) ? size(at("size")) : core::Vec2(0.0f, 0.0f);
        // A phone's place for it, where the screen has a layout of its own for wide, short screens.
        if (node.Has(at("compact.offset"))) {
            // The copy's shift is added here too; otherwise repeated copies would all land on one
            // spot in the compact layout.
            w.compactOffset = node.Pair(at("compact.offset"), -kMaxOffset, kMaxOffset) + shift;
        }
        if (node.Has(at("compact.size"))) w.compactSize = size(at("compact.size"));
        // The file can only switch this on; "raycast": false does not undo a target the widget
        // already is.
        w.raycastTarget = w.raycastTarget || node.Bool(at("raycast"), false);
    }

    // In a copy, "{n}" in a picture or text stands for the copy's number and "{nn}" for it in two
    // digits, so each copy can show its own item.
    static std::string Numbered(std::string text, int copy) {
        // Outside a repeat the marks stay in the text as written.
        if (copy < 0) return text;
        char two[16];
        std::snprintf(two, sizeof two, "%02d", copy);
        // For copy 7, "skin_{nn}" becomes "skin_07" and "skin_{n}" becomes "skin_7". Two digits is
        // a minimum: copy 123 gives "123" for both.
        for (const auto& [mark, value] : {std::pair<std::string, std::string>{"{nn}", two}, {"{n}", std::to_string(copy)}}) {
            for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size())) {
                text.replace(at, mark.size(), value);
            }
        }
        return text;
    }

    // Without "sprite" or "fill" the image keeps its own defaults, while a missing colour is set
    // to opaque white.
    static core::Image& Image(core::Image& img, const DataFile& node, const std::string& key, int copy) {
        const auto at = [&](const char* field) { return key + "." + field; };
        if (node.Has(at("sprite"))) img.sprite = core::Sprites::Intern(Numbered(node.String(at("sprite")), copy));
        img.color = node.Has(at("color")) ? node.Color(at("color")) : core::Rgba{1, 1, 1, 1};
        img.nineSlice = node.Float(at("nineSlice"), 0.0f, 1000.0f, 0.0f);
        if (node.Has(at("fill"))) {
            const std::string fill = node.String(at("fill"));
            if (fill == "horizontal") img.fill = core::FillMode::Horizontal;
            else if (fill == "radial") img.fill = core::FillMode::Radial;
            else node.Fail(at("fill"), "expected \"horizontal\" or \"radial\"");
        }
        return img;
    }

    static core::Label& Label(core::Label& label, const DataFile& node, const std::string& key, int copy) {
        const auto at = [&](const char* field) { return key + "." + field; };
        if (node.Has(at("text"))) label.text = Numbered(node.String(at("text")), copy);
        label.fontSize = node.Float(at("fontSize"), 1.0f, 500.0f, 28.0f);
        // Zero lies below the range a file may give, so it marks a label without a compact size.
        label.compactFontSize = node.Float(at("compact.fontSize"), 1.0f, 500.0f, 0.0f);
        label.color = node.Has(at("color")) ? node.Color(at("color")) : core::Rgba{1, 1, 1, 1};
        label.bold = node.Bool(at("bold"), false);
        // Unlike bold, the shadow is on unless the file turns it off.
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

// Adds to what `out` already holds, so names must not clash with earlier widgets. CheckBindings
// reports under the file of `out`, even if `data` came from another.
void BuildWidgets(core::Engine& engine, const DataFile& data, const std::string& path, core::GameObject& parent,
                  Screen& out) {
    ScreenBuilder(engine, out).Nodes(data, path, parent);
}

Screen BuildScreen(core::Engine& engine, const std::string& file) {
    const DataFile data = LoadData("screens/" + file);
    Screen screen(data.file());
    core::GameObject& canvas = engine.Create(data.String("canvas.name"));
    auto& c = canvas.AddComponent<core::Canvas>();
    c.sortOrder = data.Int("canvas.sortOrder", -1000, 1000);
    if (data.Has("canvas.compactSize")) c.compactSize = data.Pair("canvas.compactSize", 1.0f, 100000.0f);
    screen.root = &canvas;
    // Lets Object find the canvas by name and stops a widget from taking that name.
    screen.byName_[canvas.name()] = &canvas;
    BuildWidgets(engine, data, "widgets", canvas, screen);
    // Read before placing, so a bad value fails while the canvas is still unplaced.
    const bool active = data.Bool("canvas.active", true);
    engine.Place(canvas);
    // Switched off after placing, so every widget has woken once, as a scene's objects do.
    if (!active) canvas.SetActive(false);
    // The Screen holds plain pointers and frees nothing, so its entries are good only while the
    // engine's objects exist.
    return screen;
}

}  // namespace scenes
