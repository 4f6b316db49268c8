/*
 * Builds each message around the caller's path and returns the Failure without throwing it.
 */
#include "core/file/FileFailures.h"

#include <system_error>

namespace quorvel {

Failure cannotOpenFile(const std::string& path) { return Failure("Cannot open file " + path); }

Failure cannotCreateFile(const std::string& path) { return Failure("Cannot create file " + path); }

Failure notARegularFile(const std::string& path)
{
    return Failure("Cannot create file " + path + ": not a regular file");
}

Failure cannotWriteFile(const std::string& path, int error)
{
    // With the error passed in by value, building these strings cannot change the errno being
    // reported.
    return Failure("Cannot write file " + path + ": " + std::generic_category().message(error));
}

} // namespace quorvel
