#pragma once

// The temporary files this process is writing, so that an interrupted run
// (SIGINT, SIGTERM) removes them before it ends. A signal handler may read
// this list: it is the one piece of process-wide state, kept in fixed slots
// that need neither a lock nor memory of their own.
namespace tempfiles {

// Remembers `path`, which the caller keeps alive and unchanged until it
// calls forget with the number returned. Returns -1 when every slot is taken
// (the file is then simply not removed by a signal).
int remember(const char* path);

// Forgets the file of `slot` (-1: nothing to forget).
void forget(int slot);

// Removes every file remembered now. Safe inside a signal handler.
void removeAll();

}  // namespace tempfiles
