/*
 * Counts each thread's open QuietMemoryScopes, so nested scopes stay quiet until the outermost one
 * closes.
 */
#include "media/quiet_memory.h"

namespace vorlindy {

namespace {
thread_local int quiet_depth = 0;
}  // namespace

QuietMemoryScope::QuietMemoryScope() { ++quiet_depth; }
QuietMemoryScope::~QuietMemoryScope() { --quiet_depth; }

bool MemoryLackIsQuiet() { return quiet_depth > 0; }

}  // namespace vorlindy
