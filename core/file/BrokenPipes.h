#pragma once

namespace quorvel {

// Makes a write into a pipe whose reader has gone fail with EPIPE, which the
// writer reports as any failed write ("Cannot write file …: Broken pipe"),
// instead of the kernel ending the process by SIGPIPE, which in the editor
// would take the unsaved tree with it. Each program calls it first thing in
// main, before any thread starts, so that it holds for every thread.
void ignoreBrokenPipes() noexcept;

} // namespace quorvel
