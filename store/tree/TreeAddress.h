#pragma once

#include "store/storage/WordReader.h"

namespace quorvel {

// Where a node or a child list lies in the tree's storage: a 32-bit word
// address, which the storage's reading half resolves (WordReader.h).
using TreeAddress = WordAddress;
// No node or list lies at 0.
inline constexpr TreeAddress kNoTreeAddress = kNoWordAddress;

} // namespace quorvel
