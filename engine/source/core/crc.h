// CRC-32 (reflected, polynomial 0xEDB88320) as a running value.
#pragma once

#include "platform/types.h"

/// Continues crc over length bytes. No inversion is applied: start from 0xFFFFFFFF and invert the
/// final value to get the standard CRC-32 (what zip archives store).
U32 calculateCRC(const void* buffer, S32 length, U32 crc = 0xFFFFFFFFu);
