#pragma once
// Scene data: JSON files under assets/, read once and checked field by field. Every error names the
// file and the field, so a bad edit is found at once.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "core/math.h"

namespace scenes {

class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A JSON document with its file name, for error messages.
class DataFile {
public:
    DataFile(std::string file, nlohmann::json json) : file_(std::move(file)), json_(std::move(json)) {}

    const std::string& file() const { return file_; }
    const nlohmann::json& json() const { return json_; }

    // The value at a dotted path such as "snake.rotatingSpeed"; throws DataError naming the file and
    // field when it is missing or of the wrong type.
    float Float(const std::string& path) const;
    int Int(const std::string& path) const;
    bool Bool(const std::string& path) const;
    std::string String(const std::string& path) const;
    const nlohmann::json& Array(const std::string& path) const;
    const nlohmann::json& Object(const std::string& path) const;
    bool Has(const std::string& path) const;
    // Same with a default when the field is absent (a present field of the wrong type still fails).
    float Float(const std::string& path, float fallback) const;
    int Int(const std::string& path, int fallback) const;
    bool Bool(const std::string& path, bool fallback) const;
    // Checked numbers: greater than 0, at least 0, a count of at least 0.
    float Positive(const std::string& path) const;
    float NonNegative(const std::string& path) const;
    int Count(const std::string& path) const;
    // Two numbers, such as a size or an anchor.
    core::Vec2 Pair(const std::string& path) const;
    // A colour as 3 or 4 numbers (r, g, b[, a]) in 0..1; alpha defaults to 1.
    core::Rgba Color(const std::string& path) const;

    [[noreturn]] void Fail(const std::string& path, const std::string& what) const;

private:
    const nlohmann::json* Find(const std::string& path) const;
    const nlohmann::json& Need(const std::string& path) const;

    std::string file_;
    nlohmann::json json_;
};

// The folder the game's data files are read from (assets/ of the source tree unless overridden).
std::filesystem::path AssetDir();
void SetAssetDir(std::filesystem::path dir);

// Reads and parses assets/<relative>; throws DataError with the file (and line on a syntax error).
DataFile LoadData(const std::string& relative);

}  // namespace scenes
