/*
 * Holds the one asset folder, "assets" until SetAssetDir replaces it; a change affects only the
 * LoadData calls that come after it.
 */
#include "scenes/data.h"

namespace scenes {

namespace {
std::filesystem::path& assetDir() {
    static std::filesystem::path dir = "assets";
    return dir;
}
}  // namespace

std::filesystem::path AssetDir() { return assetDir(); }
void SetAssetDir(std::filesystem::path dir) { assetDir() = std::move(dir); }

DataFile LoadData(const std::string& relative) { return core::ReadDataFile(AssetDir() / relative); }

}  // namespace scenes
