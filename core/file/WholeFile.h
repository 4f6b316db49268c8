#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel {

// Whole files read in one piece, the way the program's loads read them. Both
// fail with "Not enough memory to read file <path>" when the bytes do not fit.

// The bytes of the plain file at path, as many as it holds when opened (fewer
// when it shrinks meanwhile). Fails with "Cannot open file <path>" when it
// cannot be opened and for anything but a plain file (a folder, a pipe, a
// device), and with "Stream read error" when a read fails.
std::vector<std::uint8_t> readPlainFile(const std::string& path);

// The bytes at path until they end: a plain file, or a pipe or device read
// until it closes (a named pipe nobody writes to reads as empty at once).
// Fails with "Cannot open file <path>" when it cannot be opened or a read
// fails (as for a folder).
std::vector<std::uint8_t> readFileToEnd(const std::string& path);

} // namespace quorvel
