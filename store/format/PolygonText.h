#pragma once

#include <cstddef>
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
// The same, telling passed(n) about every megabyte that the first n bytes of
// text are in the tree and will not be looked at again: their memory can go
// back to the system while the rest is read.
void parsePolygonText(std::string_view text, PolygonTree& tree, const std::function<void(std::size_t)>& passed);

} // namespace quorvel
