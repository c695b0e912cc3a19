// Constants of the math library, all in single precision unless the name says otherwise.
#pragma once

#include "platform/types.h"

constexpr F32 M_PI_F = 3.1415927f;
constexpr F32 M_2PI_F = 6.2831855f;
constexpr F32 M_HALFPI_F = 1.5707964f;
constexpr F32 M_1OVER_PI_F = 0.31830987f;
constexpr F64 M_PI_F64 = 3.14159265358979323846;
constexpr F64 M_2PI_F64 = 6.28318530717958647692;

/// Below this a vector or determinant counts as zero in the geometry helpers.
constexpr F32 POINT_EPSILON = 0.0001f;
