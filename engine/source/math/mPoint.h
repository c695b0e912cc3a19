// All point types: Point2I, Point2F, Point2D, Point3F, Point3D, Point4F.
#pragma once

#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mPoint4.h"
