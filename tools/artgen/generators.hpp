// Entry points of each sprite family; each writes its PNGs into `out` and
// appends the written file names to `written` (used for the contact sheet).
#pragma once

#include "manifest.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace artgen {

using Written = std::vector<std::string>;

void generateSkins(const std::vector<SkinDef>& skins, const std::filesystem::path& out, Written& written);
void generateGrounds(const std::vector<GroundDef>& grounds, const std::filesystem::path& out, Written& written);
void generateFoods(const std::vector<FoodDef>& foods, const std::filesystem::path& out, Written& written);
void generatePowerups(const std::filesystem::path& out, Written& written);
void generateUi(const std::filesystem::path& out, Written& written);
// The desktop icon at the usual sizes, as `theme`/NxN/apps/snake-arena.png (a hicolor theme folder).
void generateIcons(const std::filesystem::path& theme, Written& written);

// Shared by skins (shop icon) and the logo: paints `sprite` centred at (x,y),
// rotated so its top faces `heading` (radians, 0 = +x), scaled to `size` px.
void paintSprite(cairo_t* cr, cairo_surface_t* sprite, double x, double y, double heading, double size);

}  // namespace artgen
