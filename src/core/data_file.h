#pragma once
// The game's data files: JSON read once and checked field by field, by the scene assembly and the
// house adverts' settings alike. Every error names the file and the field (and the line of a syntax
// error), so a bad edit is found at once.
//
// Every number is checked three ways before the game sees it: it is finite, it is of its type
// without wrapping (a whole number fits 32 bits, a float is a finite 32-bit float), and it lies in
// the field's own range, which the reader states and the file's "notes" document beside the field.
// A file is at most kMaxDataBytes long and nests at most kMaxDataDepth levels.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/math.h"

namespace core {

class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kMaxDataBytes = 4 * 1024 * 1024;
inline constexpr int kMaxDataDepth = 64;

// A JSON document with its file name, for error messages.
class DataFile {
public:
    DataFile(std::string file, nlohmann::json json) : file_(std::move(file)), json_(std::move(json)) {}

    const std::string& file() const { return file_; }
    const nlohmann::json& json() const { return json_; }

    // The value at a dotted path such as "snake.rotatingSpeed" ("list.0.name" steps into a list);
    // throws DataError naming the file and field when it is missing or of the wrong type. Numbers
    // are always read with their range.
    const nlohmann::json& Value(const std::string& path) const;
    bool Bool(const std::string& path) const;
    std::string String(const std::string& path) const;
    const nlohmann::json& Array(const std::string& path) const;
    const nlohmann::json& Object(const std::string& path) const;
    bool Has(const std::string& path) const;
    // Same with a default when the field is absent (a present field of the wrong type still fails).
    bool Bool(const std::string& path, bool fallback) const;
    // Numbers in the field's range, both ends included; with a default when the field is absent.
    float Float(const std::string& path, float min, float max) const;
    float Float(const std::string& path, float min, float max, float fallback) const;
    // A number kept at double precision, such as a delay in seconds.
    double Real(const std::string& path, double min, double max) const;
    int Int(const std::string& path, int min, int max) const;
    int Int(const std::string& path, int min, int max, int fallback) const;
    // One of `words`; the message lists them.
    std::string Word(const std::string& path, const std::vector<std::string>& words) const;
    // A count from 0 to `max`.
    int Count(const std::string& path, int max) const;
    // Two numbers, such as a size or an anchor; each within [min, max].
    Vec2 Pair(const std::string& path, float min, float max) const;
    // The same checks for a value the caller found itself (an entry of a list); `path` names it.
    float Number(const nlohmann::json& value, const std::string& path, float min, float max) const;
    int Whole(const nlohmann::json& value, const std::string& path, int min, int max) const;
    // A colour as 3 or 4 numbers (r, g, b[, a]) in 0..1; alpha defaults to 1.
    Rgba Color(const std::string& path) const;

    [[noreturn]] void Fail(const std::string& path, const std::string& what) const;

private:
    const nlohmann::json* Find(const std::string& path) const;
    double Checked(const nlohmann::json& value, const std::string& path, double min, double max, int digits) const;

    std::string file_;
    nlohmann::json json_;
};

// Reads and parses `path`; throws DataError with the file (and line on a syntax error).
DataFile ReadDataFile(const std::filesystem::path& path);

}  // namespace core
