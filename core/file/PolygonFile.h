#pragma once

#include <string>

namespace quorvel {

class PolygonTree;

// The polygon file (*.plg) on disk; its bytes are those of
// store/PolygonText.h.

// Saves the tree to path through replaceFile (core/file/SafeReplace.h): the
// bytes go to a new file beside the target, which replaces the target only
// once it is complete and on disk, so a failed save never leaves a
// half-written file: the old one stays as it was. A symbolic link is followed
// to the file it names, and a replaced file keeps its mode. Fails with
// "Cannot create file <path>" before anything is written when the file cannot
// be created or written to (a read-only file or folder, a folder, a missing
// folder), and with "Cannot write file <path>: <reason>" when the writing
// fails on the way (a full disk, a file-size limit, an I/O error).
void SavePolygonFile(const std::string& path, const PolygonTree& tree);

// Reads the whole file at path in one piece, then replaces the tree by
// parsePolygonText. Fails with "Cannot open file <path>" when the file cannot
// be read (and "Not enough memory to read file <path>" when it does not fit);
// the tree is then left as it was.
void LoadPolygonFile(const std::string& path, PolygonTree& tree);

} // namespace quorvel
