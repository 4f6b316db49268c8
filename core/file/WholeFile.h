#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel {

// The bytes of the regular file at path, as many as it holds when opened
// (fewer when it shrinks meanwhile, never more when it grows): how the program
// reads its pictures and polygon files. Fails with "Cannot open file <path>"
// when it cannot be opened and for anything but a regular file (a folder, a
// pipe, a device: these have no size and may never end), with "Not enough
// memory to read file <path>" when the bytes do not fit, and with "Stream read
// error" when a read fails.
std::vector<std::uint8_t> readPlainFile(const std::string& path);

} // namespace quorvel
