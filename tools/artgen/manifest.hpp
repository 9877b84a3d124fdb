// Loading and validation of the art manifests in assets/art/*.json.
#pragma once

#include "draw.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace artgen {

struct SkinDef {
    int id = 0;
    std::string name;
    bool premium = false;
    std::string pattern;
    int bodySprites = 1;
    std::vector<Rgb> colors;  // [0] base, [1] accent, [2] eye iris, [3..] pattern extras
};

struct GroundDef {
    int id = 0;
    std::string name;
    std::string style;
    std::vector<Rgb> colors;
};

struct FoodDef {
    int id = 0;
    std::string name;
    std::string style;
    int sprites = 0;
    std::vector<Rgb> colors;  // one main colour per sprite
};

// Each loader throws std::runtime_error("<file>: <field>: <problem>") on bad input.
std::vector<SkinDef> loadSkins(const std::filesystem::path& file);
std::vector<GroundDef> loadGrounds(const std::filesystem::path& file);
std::vector<FoodDef> loadFoods(const std::filesystem::path& file);

const std::vector<std::string>& skinPatterns();
const std::vector<std::string>& groundStyles();
const std::vector<std::string>& foodStyles();

}  // namespace artgen
