// The profiler's block markers: code brackets the work it wants measured with a named block
// ("class_operation"), and the profiler keeps a call tree of their times. The profiler is not built yet,
// so a block measures nothing.
#pragma once

/// Measures the enclosing scope as the block `name` (an identifier).
#define PROFILE_SCOPE(name) ((void)0)
