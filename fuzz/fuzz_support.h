#pragma once
// What the fuzz targets share: a scratch folder of their own for the run, and a stream that drops
// what it is given (the targets' output is not what is being tested; their crashes are).

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>

namespace fuzz_support {

// A fresh folder under $TMPDIR (or /tmp) for this process, removed when the process exits.
inline const std::filesystem::path& Scratch() {
    // Never destroyed, so the exit handler below can still read it.
    static const std::filesystem::path* dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        auto* d = new std::filesystem::path(std::filesystem::path(tmp && *tmp ? tmp : "/tmp") /
                                            ("snake-fuzz-" + std::to_string(::getpid())));
        std::filesystem::remove_all(*d);
        std::filesystem::create_directories(*d);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Scratch(), ec);
        });
        return d;
    }();
    return *dir;
}

class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

inline std::ostream& Discard() {
    static NullBuffer buffer;
    static std::ostream stream(&buffer);
    return stream;
}

}  // namespace fuzz_support
