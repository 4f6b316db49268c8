#pragma once

// The file library (core/file/): the file access everything shares, the
// polygon file's load and save, the failure messages and their text. It uses
// only store/.

#include "core/file/WholeFile.h"

#include <string>

namespace quorvel {

class PolygonTree;

// The polygon file (*.plg) on disk; its bytes are those of
// store/format/PolygonText.h.

// Saves the tree to path through replaceFile (core/file/SafeReplace.h), which
// says how the old file is kept safe and when it is written in place. Fails
// with "Cannot create file <path>" before anything is written when the file
// cannot be created or written to, and with "Cannot write file <path>:
// <reason>" when the writing fails on the way (a full disk, a file-size limit,
// an I/O error); the old file then stays as it was.
void SavePolygonFile(const std::string& path, const PolygonTree& tree);

// Reads the whole regular file at path in one piece (readPlainFileForOnePass
// of core/file/WholeFile.h), then replaces the tree by parsePolygonText. Fails
// with "Cannot open file <path>" when the file cannot be opened or is no
// regular file (a folder, a pipe, a device); the tree is then left as it was.
void LoadPolygonFile(const std::string& path, PolygonTree& tree);

// LoadPolygonFile in its two parts, for a caller that sets the old tree aside
// only once the file is read: reading fails as LoadPolygonFile does, and
// replaceTree then replaces a tree as it does. Once only.
class PolygonFileReading {
public:
    explicit PolygonFileReading(const std::string& path);
    void replaceTree(PolygonTree& tree);

private:
    OnePassBytes bytes_;
};

} // namespace quorvel
