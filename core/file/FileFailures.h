#pragma once

#include "store/Failure.h"

#include <string>

namespace quorvel {

// The failures of file access, each naming the file as the user chose it.
// Thrown by the caller: throw cannotOpenFile(path);

// "Cannot open file <path>": the file cannot be read.
Failure cannotOpenFile(const std::string& path);
// "Cannot create file <path>": nothing could be written, nothing was.
Failure cannotCreateFile(const std::string& path);
// "Cannot create file <path>: not a regular file": a pipe, device or the
// like where a file is to be made.
Failure notARegularFile(const std::string& path);
// "Cannot write file <path>: <reason>": writing failed on the way, error being
// the errno value that says why.
Failure cannotWriteFile(const std::string& path, int error);

} // namespace quorvel
