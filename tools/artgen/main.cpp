// artgen: draws every sprite of the game from the manifests in assets/art.
//   artgen --manifests <dir> --out <dir> [--contact-sheet <file.png> [--only prefix,prefix]]
//   artgen --icons <dir>    (the desktop icon only, as a hicolor theme folder)
#include "generators.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

namespace fs = std::filesystem;
using namespace artgen;

namespace {

// Lays every generated image on a checkerboard with its name, so a human can review the set at a glance.
void contactSheet(const fs::path& dir, const Written& names, const fs::path& file) {
    const int cell = 150, cols = 12;
    // Rounds up so a partly filled last row gets its space: 25 names need (25 + 11) / 12 = 3 rows.
    int rows = static_cast<int>((names.size() + cols - 1) / cols);
    Canvas sheet(cols * cell, rows * cell);
    cairo_t* cr = sheet.cr();
    for (int y = 0; y < rows * cell; y += 10)
        for (int x = 0; x < cols * cell; x += 10) {
            double v = ((x / 10 + y / 10) % 2) ? 0.32 : 0.26;
            cairo_set_source_rgb(cr, v, v, v + 0.03);
            cairo_rectangle(cr, x, y, 10, 10);
            cairo_fill(cr);
        }
    for (size_t i = 0; i < names.size(); ++i) {
        int cx = static_cast<int>(i % cols) * cell, cy = static_cast<int>(i / cols) * cell;
        cairo_surface_t* img = cairo_image_surface_create_from_png((dir / names[i]).string().c_str());
        // Cairo reports a failed load through the surface's status rather than a null pointer. The
        // picture is then left out but its name is still printed, so the gap stands out on the
        // sheet.
        if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS) {
            double w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
            // Images shrink to fit a 130 by 125 box but are not enlarged here; a 512-pixel ground
            // gets the factor 0.24. Sprites up to 64 pixels in both directions instead fill half
            // the box, so a 32-pixel one is drawn at about 1.95 times its size.
            double s = std::min({130.0 / w, 125.0 / h, 1.0});
            if (w <= 64 && h <= 64) s = std::min(130.0 / w, 125.0 / h) * 0.5;  // show small sprites larger
            cairo_save(cr);
            cairo_translate(cr, cx + (cell - w * s) / 2, cy + 4 + (125 - h * s) / 2);
            cairo_scale(cr, s, s);
            cairo_set_source_surface(cr, img, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        cairo_surface_destroy(img);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 10);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_move_to(cr, cx + 3, cy + cell - 5);
        cairo_show_text(cr, names[i].c_str());
    }
    sheet.save(file);
}

// Exit code 2 marks a wrong command line, as opposed to 1 for a run that failed.
int usage() {
    std::cerr << "usage: artgen --manifests <dir> --out <dir> [--contact-sheet <file.png> [--only prefix,prefix]]\n"
                 "       artgen --icons <dir>\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path manifests, out, sheet, icons;
    std::string only;  // comma-separated name prefixes limiting the contact sheet
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Each option takes a value, so an argument in last place is an error whatever it says.
        // This also makes argv[++i] below stay within range. A repeated option keeps its last
        // value.
        if (i + 1 >= argc) return usage();
        if (a == "--manifests") manifests = argv[++i];
        else if (a == "--out") out = argv[++i];
        else if (a == "--contact-sheet") sheet = argv[++i];
        else if (a == "--only") only = argv[++i];
        else if (a == "--icons") icons = argv[++i];
        else return usage();
    }
    if (!icons.empty()) {
        // Icons are a separate mode that needs no manifests, so mixing it with the options of a
        // full run is refused.
        if (!manifests.empty() || !out.empty()) return usage();
        try {
            Written written;
            generateIcons(icons, written);
            std::printf("artgen: wrote %zu icons to %s\n", written.size(), icons.string().c_str());
            return 0;
        } catch (const std::exception& e) {
            std::cerr << "artgen: " << e.what() << "\n";
            return 1;
        }
    }
    if (manifests.empty() || out.empty()) return usage();
    try {
        // All manifests are read and checked before the output folder is created, so a mistake in
        // one of them stops the run before anything is written.
        auto skins = loadSkins(manifests / "skins.json");
        auto grounds = loadGrounds(manifests / "grounds.json");
        auto foods = loadFoods(manifests / "foods.json");
        fs::create_directories(out);
        Written written;
        // The order of these calls sets the order of the names, and with it the order of pictures
        // on the contact sheet.
        generateSkins(skins, out, written);
        generateGrounds(grounds, out, written);
        generateFoods(foods, out, written);
        generatePowerups(out, written);
        generateUi(out, written);
        // The game reads the same manifests; keep them next to the art it describes.
        for (const char* m : {"skins.json", "grounds.json", "foods.json"})
            fs::copy_file(manifests / m, out / m, fs::copy_options::overwrite_existing);
        if (!sheet.empty()) {
            Written shown;
            for (const std::string& n : written) {
                bool keep = only.empty();
                // Walks through the comma-separated prefixes until one matches. With "ground_,ui"
                // the first pass tests "ground_" and the second, starting at 8, tests "ui"; pos
                // then becomes 11, past the length of 10, and the loop ends.
                for (size_t pos = 0; !keep && pos <= only.size();) {
                    size_t end = only.find(',', pos);
                    if (end == std::string::npos) end = only.size();
                    std::string prefix = only.substr(pos, end - pos);
                    // Empty entries, as in "a,,b", are skipped because an empty prefix would match
                    // every name. rfind with position 0 looks only at the start of the name.
                    keep = !prefix.empty() && n.rfind(prefix, 0) == 0;
                    pos = end + 1;
                }
                if (keep) shown.push_back(n);
            }
            contactSheet(out, shown, sheet);
        }
        std::printf("artgen: wrote %zu images to %s\n", written.size(), out.string().c_str());
    } catch (const std::exception& e) {
        // Manifest errors already carry the file and field, so only the program name is added.
        std::cerr << "artgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
