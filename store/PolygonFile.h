#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quorvel {

class PolygonTree;

// The polygon file (*.plg): one line per node in pre-order, each made of one TAB
// per level of depth, the label's bytes as they are, and CR LF. No header, no
// byte-order mark, nothing after the last line; an empty tree is an empty file.

// Writes the tree in that layout, handing the bytes to sink in pieces of about
// 64 KiB (a line longer than that goes in one piece). Walks the tree without
// recursion, so any depth is fine.
void writePolygonText(const PolygonTree& tree, const std::function<void(std::string_view)>& sink);
// The whole file as one string.
std::string formatPolygonText(const PolygonTree& tree);

// Replaces the whole tree by the tree the text describes. Lines end at CR, LF or
// NUL; one CR and then one LF are skipped after a line, and a NUL ends the text.
// A line's level is its count of leading TABs and SPACEs; the first line is
// top-level whatever its level, and each later line may go at most one level
// deeper than the line before it. A deeper one fails with
// "Invalid level (L) for item "label"", the lines before it staying in the tree.
// Observers hear one reset for the whole replacement, also when it fails.
void parsePolygonText(std::string_view text, PolygonTree& tree);

// Saves the tree to path. The bytes go to a new file beside the target, which
// replaces the target only once it is complete and on disk, so a failed save
// never leaves a half-written file: the old one stays as it was. A symbolic
// link is followed to the file it names, and a replaced file keeps its mode.
// Fails with "Cannot create file <path>" before anything is written when the
// file cannot be created or written to (a read-only file or folder, a folder,
// a missing folder), and with "Cannot write file <path>: <reason>" when the
// writing fails on the way (a full disk, a file-size limit, an I/O error).
void SavePolygonFile(const std::string& path, const PolygonTree& tree);

// Reads the whole file at path in one piece, then replaces the tree by
// parsePolygonText. Fails with "Cannot open file <path>" when the file cannot
// be read (and "Not enough memory to read file <path>" when it does not fit);
// the tree is then left as it was.
void LoadPolygonFile(const std::string& path, PolygonTree& tree);

} // namespace quorvel
