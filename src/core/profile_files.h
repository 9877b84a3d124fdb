#pragma once
// Files of the player's profile (progress, its lock, the log) are nobody else's: folders are made
// 0700 and files 0600, and a symbolic link at a file's own name is never followed, since it could
// point anywhere, even at a file the game would then create.

#include <filesystem>
#include <string>

namespace core {

// Creates `folder` and every missing folder above it with mode 0700; a folder that already exists
// keeps its mode. Empty on success, else why not.
std::string MakePrivateFolder(const std::filesystem::path& folder);

// open(2) with `flags` for a file of the profile: a file it creates is 0600, a symbolic link at the
// last component is refused, and an existing file of ours loses any permission for others. -1 on
// failure, with `why` saying why in a few words.
int OpenPrivateFile(const std::filesystem::path& file, int flags, std::string& why);

// Why `file` must not be opened as a file of the profile: a symbolic link, or a FIFO, socket or
// device, whose reading could hang the game. Empty when it is absent, a file or a folder.
std::string UnsafeToOpen(const std::filesystem::path& file);

// What a refused symbolic link is called in a message.
inline constexpr const char* kSymlinkRefused = "it is a symbolic link, which the game does not follow";

}  // namespace core
