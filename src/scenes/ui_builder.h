#pragma once
// Screens from data: a canvas and its widget tree described in a JSON file under assets/screens/,
// and a directory of the objects by name, so the scene assembly can hand them to the managers'
// fields the way an editor would.
//
// A node: {"name": "...", "type": "group|image|label|button", layout ("anchor" or "anchorMin" +
// "anchorMax", "pivot", "offset", "size"), "active", "children": [...]}; images and buttons take
// "sprite", "color", "nineSlice", "fill" ("horizontal" or "radial"), "raycast"; labels take "text",
// "fontSize", "color", "align", "bold", "shadow"; buttons take "owner" (the button is bound to the
// operation "owner.name"), "click" (also plays the click sound) and "keys" (keyboard shortcuts).
// Docs: docs/screens.md.

#include <string>
#include <unordered_map>
#include <vector>

#include "core/engine.h"
#include "core/ui.h"
#include "scenes/data.h"

namespace scenes {

class Screen {
public:
    explicit Screen(std::string file) : file_(std::move(file)) {}

    core::GameObject* root = nullptr;  // the canvas object

    core::GameObject& Object(const std::string& name) const;
    template <class T>
    T& Get(const std::string& name) const {
        T* c = Object(name).GetComponent<T>();
        if (!c) Missing(name, "has no such widget");
        return *c;
    }
    bool Has(const std::string& name) const { return byName_.count(name) != 0; }
    const std::string& file() const { return file_; }  // as error messages name it

    // Once the scene's managers have bound their operations: a button whose press would run no
    // operation (a renamed button, an unknown owner) is a scene-data error naming its field.
    void CheckBindings(const core::Engine& engine) const;

private:
    // What a button's press runs, and the field of the file that says so.
    struct Binding {
        std::string button, action, field;
    };

    friend class ScreenBuilder;
    friend Screen BuildScreen(core::Engine& engine, const std::string& file);
    [[noreturn]] void Missing(const std::string& name, const std::string& what) const;
    std::string file_;
    std::unordered_map<std::string, core::GameObject*> byName_;
    std::vector<Binding> bindings_;
};

// The first of `screens` that holds an object called `name`, or null.
inline const Screen* ScreenHolding(const std::vector<Screen>& screens, const std::string& name) {
    for (const Screen& s : screens) {
        if (s.Has(name)) return &s;
    }
    return nullptr;
}

// Builds assets/screens/<file>: its canvas (placed, on or off as the file says) and every widget.
Screen BuildScreen(core::Engine& engine, const std::string& file);
// Builds the widgets of `data` under `path` (a list of nodes) beneath `parent`, unplaced.
void BuildWidgets(core::Engine& engine, const DataFile& data, const std::string& path, core::GameObject& parent,
                  Screen& out);

}  // namespace scenes
