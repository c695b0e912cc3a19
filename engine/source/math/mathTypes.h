// The console types of the math value types: how scripts and persistent fields read and write them as text.
#pragma once

#include "console/dynamicTypes.h"
#include "math/mPoint.h"

DefineConsoleType(TypePoint2I, Point2I)
DefineConsoleType(TypePoint2F, Point2F)
DefineConsoleType(TypePoint3F, Point3F)
DefineConsoleType(TypePoint4F, Point4F)
DefineConsoleType(TypeRectI, RectI)
DefineConsoleType(TypeRectF, RectF)
DefineConsoleType(TypeMatrixPosition, MatrixF)
DefineConsoleType(TypeMatrixRotation, MatrixF)
DefineConsoleType(TypeBox3F, Box3F)

/// The text of a Point3F as TypePoint3F reads it (a console return buffer).
const char* toConsoleString(const Point3F& point);
/// Sets a Point3F from one text as TypePoint3F does; always true.
bool fromConsoleString(Point3F& point, const char* text);
