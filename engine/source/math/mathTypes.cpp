// The math console types. One text is scanned with the type's format (numbers that do not convert keep
// their old values); a brace list gives one text per component, each converted on its own.
#include "math/mathTypes.h"

#include "console/console.h"
#include "console/interpreter/scriptNumbers.h"
#include "math/mAngAxis.h"
#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mRect.h"

#include <initializer_list>

namespace
{
   constexpr U32 ReturnBufferSize = 256;

   // Declared apart from its definition to carry the format attribute, which lets the compiler
   // check the arguments (from the second on) against the format string.
   char* formatReturn(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
   char* formatReturn(const char* fmt, ...)
   {
      char* buffer = Con::getReturnBuffer(ReturnBufferSize);
      va_list args;
      va_start(args, fmt);
      dVsprintf(buffer, ReturnBufferSize, fmt, args);
      va_end(args);
      return buffer;
   }

   /// Numbers as script values print them (whole ones in integer form), separated by spaces.
   char* formatNumbers(std::initializer_list<F64> values)
   {
      // Reserves 32 bytes per number, its separating space included, plus one for the terminator:
      // 97 bytes for a Point3F. formatFloat is relied on to stay within that share.
      char* buffer = Con::getReturnBuffer(U32(32 * values.size() + 1));
      U32 length = 0;
      for (F64 value : values)
      {
         // A length of zero marks the first number, which gets no space in front.
         if (length)
            buffer[length++] = ' ';
         length += ScriptNumbers::formatFloat(buffer + length, value);
      }
      buffer[length] = 0;
      return buffer;
   }

   // Text that does not start with a number gives 0, so a brace list overwrites a component where
   // the one-text form would have kept its old value. Trailing characters are ignored: "12abc"
   // gives 12.
   F32 argToF32(const char* text) { return (F32)std::strtod(text, nullptr); }
}

//----------------------------------------------------------------------------- Point2I
ConsoleType(TypePoint2I, Point2I, "Point2I")

ConsoleGetType(TypePoint2I)
{
   const Point2I* p = static_cast<const Point2I*>(dptr);
   return formatReturn("%d %d", p->x, p->y);
}

// The argument count picks the form: one text holding both numbers, or one text per component.
// With another count the point is left as it was and only the message is printed.
ConsoleSetType(TypePoint2I)
{
   Point2I* p = static_cast<Point2I*>(dptr);
   if (argc == 1)
   {
      S32* const values[] = {&p->x, &p->y};
      dScanS32s(argv[0], values, 2);
   }
   else if (argc == 2)
      p->set(ScriptNumbers::textToS32(argv[0]), ScriptNumbers::textToS32(argv[1]));
   else
      Con::printf("Point2I must be set as { x, y } or \"x y\"");
}

//----------------------------------------------------------------------------- Point2F
ConsoleType(TypePoint2F, Point2F, "Point2F")

ConsoleGetType(TypePoint2F)
{
   const Point2F* p = static_cast<const Point2F*>(dptr);
   // Keeps three significant digits, unlike the formatNumbers types: 1234.5 is written as
   // "1.23e+03" and reads back as 1230.
   return formatReturn("%.3g %.3g", p->x, p->y);
}

// The scan stops at the first number that does not convert, so "5" sets x and leaves y alone.
ConsoleSetType(TypePoint2F)
{
   Point2F* p = static_cast<Point2F*>(dptr);
   if (argc == 1)
      dSscanf(argv[0], "%g %g", &p->x, &p->y);
   else if (argc == 2)
      p->set(argToF32(argv[0]), argToF32(argv[1]));
   else
      Con::printf("Point2F must be set as { x, y } or \"x y\"");
}

//----------------------------------------------------------------------------- Point3F
ConsoleType(TypePoint3F, Point3F, "Point3F")

ConsoleGetType(TypePoint3F)
{
   const Point3F* p = static_cast<const Point3F*>(dptr);
   return formatNumbers({p->x, p->y, p->z});
}

ConsoleSetType(TypePoint3F)
{
   Point3F* p = static_cast<Point3F*>(dptr);
   if (argc == 1)
      dSscanf(argv[0], "%g %g %g", &p->x, &p->y, &p->z);
   else if (argc == 3)
      p->set(argToF32(argv[0]), argToF32(argv[1]), argToF32(argv[2]));
   else
      Con::printf("Point3F must be set as { x, y, z } or \"x y z\"");
}

// Must give the same text as the TypePoint3F getter, so both go through formatNumbers.
const char* toConsoleString(const Point3F& point)
{
   return formatNumbers({point.x, point.y, point.z});
}

// The number of converted values is not looked at: "1 2" sets x and y, keeps z and still returns
// true.
bool fromConsoleString(Point3F& point, const char* text)
{
   dSscanf(text, "%g %g %g", &point.x, &point.y, &point.z);
   return true;
}

//----------------------------------------------------------------------------- Point4F
ConsoleType(TypePoint4F, Point4F, "Point4F")

ConsoleGetType(TypePoint4F)
{
   const Point4F* p = static_cast<const Point4F*>(dptr);
   return formatNumbers({p->x, p->y, p->z, p->w});
}

ConsoleSetType(TypePoint4F)
{
   Point4F* p = static_cast<Point4F*>(dptr);
   if (argc == 1)
      dSscanf(argv[0], "%g %g %g %g", &p->x, &p->y, &p->z, &p->w);
   else if (argc == 4)
      p->set(argToF32(argv[0]), argToF32(argv[1]), argToF32(argv[2]), argToF32(argv[3]));
   else
      Con::printf("Point4F must be set as { x, y, z, w } or \"x y z w\"");
}

//----------------------------------------------------------------------------- RectI
ConsoleType(TypeRectI, RectI, "RectI")

ConsoleGetType(TypeRectI)
{
   const RectI* r = static_cast<const RectI*>(dptr);
   return formatReturn("%d %d %d %d", r->point.x, r->point.y, r->extent.x, r->extent.y);
}

ConsoleSetType(TypeRectI)
{
   RectI* r = static_cast<RectI*>(dptr);
   if (argc == 1)
   {
      // The order here is the order of the numbers in the text, position before size, and has to
      // match the getter.
      S32* const values[] = {&r->point.x, &r->point.y, &r->extent.x, &r->extent.y};
      dScanS32s(argv[0], values, 4);
   }
   else if (argc == 4)
      r->set(ScriptNumbers::textToS32(argv[0]), ScriptNumbers::textToS32(argv[1]), ScriptNumbers::textToS32(argv[2]),
             ScriptNumbers::textToS32(argv[3]));
   else
      Con::printf("RectI must be set as { x, y, w, h } or \"x y w h\"");
}

//----------------------------------------------------------------------------- RectF
ConsoleType(TypeRectF, RectF, "RectF")

ConsoleGetType(TypeRectF)
{
   const RectF* r = static_cast<const RectF*>(dptr);
   return formatNumbers({r->point.x, r->point.y, r->extent.x, r->extent.y});
}

ConsoleSetType(TypeRectF)
{
   RectF* r = static_cast<RectF*>(dptr);
   if (argc == 1)
      dSscanf(argv[0], "%g %g %g %g", &r->point.x, &r->point.y, &r->extent.x, &r->extent.y);
   else if (argc == 4)
      r->set(argToF32(argv[0]), argToF32(argv[1]), argToF32(argv[2]), argToF32(argv[3]));
   else
      Con::printf("RectF must be set as { x, y, w, h } or \"x y w h\"");
}

//----------------------------------------------------------------------------- MatrixPosition
// The fourth column of a whole matrix: the translation, and m15 when it is not 1.
ConsoleType(TypeMatrixPosition, MatrixF, "MatrixPosition")

ConsoleGetType(TypeMatrixPosition)
{
   // The matrix is stored row by row, so the fourth column is found at 3, 7, 11 and 15, the last
   // entry of each row.
   const F32* m = static_cast<const MatrixF*>(dptr)->m;
   // An exact comparison: a matrix with m15 at exactly 1 gives three numbers, and any other value
   // adds a fourth so that it is not lost in the text.
   if (m[15] != 1.0f)
      return formatNumbers({m[3], m[7], m[11], m[15]});
   return formatNumbers({m[3], m[7], m[11]});
}

// The two forms treat missing components differently. One text resets the column first, while a
// list writes just the entries it has: { 1, 2 } changes m[3] and m[7] and keeps m[11] and m[15].
ConsoleSetType(TypeMatrixPosition)
{
   F32* m = static_cast<MatrixF*>(dptr)->m;
   if (argc == 1)
   {
      // Defaults for a short text: "5 6" gives the column (5, 6, 0, 1). They must be set before
      // the scan, which skips what it cannot convert.
      m[3] = m[7] = m[11] = 0.0f;
      m[15] = 1.0f;
      dSscanf(argv[0], "%g %g %g %g", &m[3], &m[7], &m[11], &m[15]);
   }
   else if (argc > 4)
      Con::printf("Matrix position must be set as { x, y, z, w } or \"x y z w\"");
   else
      for (S32 i = 0; i < argc; ++i)
         m[4 * i + 3] = argToF32(argv[i]);
}

//----------------------------------------------------------------------------- MatrixRotation
// The rotation part of a whole matrix as an axis and an angle in degrees.
ConsoleType(TypeMatrixRotation, MatrixF, "MatrixRotation")

ConsoleGetType(TypeMatrixRotation)
{
   AngAxisF aa(*static_cast<const MatrixF*>(dptr));
   // The axis is brought to unit length before printing, so the text does not depend on the scale
   // the conversion leaves it with.
   aa.axis.normalize();
   return formatNumbers({aa.axis.x, aa.axis.y, aa.axis.z, mRadToDeg(aa.angle)});
}

ConsoleSetType(TypeMatrixRotation)
{
   // Starting from zeros gives a short text defined values: "0 0 1" is the z axis with an angle of
   // 0.
   AngAxisF aa(Point3F(0.0f, 0.0f, 0.0f), 0.0f);
   if (argc == 1)
      dSscanf(argv[0], "%g %g %g %g", &aa.axis.x, &aa.axis.y, &aa.axis.z, &aa.angle);
   else if (argc == 4)
   {
      aa.axis.set(argToF32(argv[0]), argToF32(argv[1]), argToF32(argv[2]));
      aa.angle = argToF32(argv[3]);
   }
   else
      Con::printf("Matrix rotation must be set as { x, y, z, angle } or \"x y z angle\"");
   // Both forms leave degrees in aa.angle, so the conversion is done once here, before setMatrix
   // needs radians.
   aa.angle = mDegToRad(aa.angle);

   // The rotation is built in a separate matrix and only its upper 3x3 part is copied. The target
   // keeps its translation column and bottom row, so position and rotation can be set through
   // their two types in either order.
   MatrixF rotation(false);
   aa.setMatrix(&rotation);
   MatrixF* target = static_cast<MatrixF*>(dptr);
   for (S32 r = 0; r < 3; ++r)
      for (S32 c = 0; c < 3; ++c)
         (*target)(r, c) = rotation(r, c);
}

//----------------------------------------------------------------------------- Box3F
ConsoleType(TypeBox3F, Box3F, "Box3F")

ConsoleGetType(TypeBox3F)
{
   const Box3F* b = static_cast<const Box3F*>(dptr);
   return formatNumbers({b->minExtents.x, b->minExtents.y, b->minExtents.z, b->maxExtents.x, b->maxExtents.y,
                         b->maxExtents.z});
}

// Takes one text only, the minimum corner first. The numbers are stored as given, without sorting,
// so the caller has to keep each minimum at or below its maximum.
ConsoleSetType(TypeBox3F)
{
   Box3F* b = static_cast<Box3F*>(dptr);
   if (argc == 1)
      dSscanf(argv[0], "%g %g %g %g %g %g", &b->minExtents.x, &b->minExtents.y, &b->minExtents.z,
              &b->maxExtents.x, &b->maxExtents.y, &b->maxExtents.z);
   else
      Con::printf("Box3F must be set as \"xMin yMin zMin xMax yMax zMax\"");
}
