#include "core/file/PolygonFile.h"

#include "core/file/FileDescriptor.h"
#include "core/file/FileFailures.h"
#include "core/file/SafeReplace.h"
#include "core/file/WholeFile.h"
#include "store/PolygonText.h"

#include <cerrno>
#include <cstdint>
#include <string_view>
#include <vector>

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

void LoadPolygonFile(const std::string& path, PolygonTree& tree)
{
    // Read whole before the tree is touched, so a file that cannot be read
    // leaves the tree as it was.
    const std::vector<std::uint8_t> bytes = readPlainFile(path);
    parsePolygonText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), tree);
}

} // namespace quorvel
