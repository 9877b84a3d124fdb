#pragma once
// Checks for text that comes from outside the game (scripts, the store's file): UTF-8 validity and
// a printable form of arbitrary bytes for messages.

#include <string>
#include <string_view>

namespace core {

// True when `text` is well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates or
// code points past U+10FFFF.
bool IsValidUtf8(std::string_view text);

// `text` with every byte that is not printable ASCII written as \xNN, cut to about `limit` bytes,
// so a message can quote any key or line without breaking the terminal or the log.
std::string Printable(std::string_view text, std::size_t limit = 80);

// How deeply `text` nests [ and { outside JSON strings, so a parser that recurses once per level
// can be kept from outside input that nests without bound.
int JsonNestingDepth(std::string_view text);

}  // namespace core
