#include "core/file/PolygonFile.h"

#include "core/file/FileDescriptor.h"
#include "core/file/FileFailures.h"
#include "core/file/SafeReplace.h"
#include "core/file/WholeFile.h"
#include "store/format/PolygonText.h"

#include <cerrno>
#include <cstddef>
#include <string_view>

namespace quorvel {

void SavePolygonFile(const std::string& path, const PolygonTree& tree)
{
    replaceFile(path, [&path, &tree](int fd) {
        writePolygonText(tree, [fd, &path](std::string_view piece) {
            if (!writeAll(fd, piece))
                throw cannotWriteFile(path, errno);
        });
    });
}

void LoadPolygonFile(const std::string& path, PolygonTree& tree) { PolygonFileReading(path).replaceTree(tree); }

// Read whole before the tree is touched, so a file that cannot be read
// leaves the tree as it was.
PolygonFileReading::PolygonFileReading(const std::string& path) : bytes_(readPlainFileForOnePass(path)) {}

// Each megabyte read into the tree goes back to the system, so the file and
// the tree made of it are never both whole in memory.
void PolygonFileReading::replaceTree(PolygonTree& tree)
{
    parsePolygonText(bytes_.view(), tree, [this](std::size_t passed) { bytes_.releaseBefore(passed); });
}

} // namespace quorvel
