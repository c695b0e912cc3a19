// General-purpose byte hashes: the 32-bit lookup2 hash and its 64-bit counterpart over 24-byte blocks.
#pragma once

#include "platform/types.h"

/// The 32-bit lookup2 hash of length bytes, started from initval. The engine's tables pass 0.
U32 hashBytes(const void* bytes, U32 length, U32 initval);

/// The 64-bit hash of length bytes over 24-byte blocks, started from level. The shader cache passes 0.
U64 hashBytes64(const void* bytes, U64 length, U64 level);
