#pragma once

#include <sys/stat.h>

namespace quorvel {

// Gives the new file open as to everything the old file (open as from, old its
// status) has that says who may do what with it: its owner, its group, its
// extended attributes (its ACL, system.posix_acl_access, among them; user.*,
// security labels) and its mode, in an order that never lets anyone more in
// on the way than the old file does. False when any of them cannot be given
// (another user's file, a group the user is not in, an attribute the user may
// not set): the caller then keeps the old file and writes over it instead.
bool giveAttributesOf(int from, const struct stat& old, int to);

} // namespace quorvel
