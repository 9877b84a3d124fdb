#pragma once
// Scene data: the JSON files under assets/, read through the engine's data reader (core/data_file.h).

#include <filesystem>
#include <string>

#include "core/data_file.h"

namespace scenes {

using core::DataError;
using core::DataFile;

// The folder the game's data files are read from (assets/ of the source tree unless overridden).
std::filesystem::path AssetDir();
void SetAssetDir(std::filesystem::path dir);

// Reads and parses assets/<relative>; throws DataError with the file (and line on a syntax error).
DataFile LoadData(const std::string& relative);

}  // namespace scenes
