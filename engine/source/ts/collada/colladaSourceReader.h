// ColladaSourceReader: typed values out of a <source> through its accessor, with the accessor's params
// picked by name. Every read of a group outside the source's numbers gives the read's default.
#pragma once

#include "core/color.h"
#include "math/mMatrix.h"
#include "math/mPoint.h"
#include "ts/collada/colladaDom.h"

class ColladaSourceReader
{
public:
   ColladaDom::Element* source = nullptr;
   /// The accessor of the source's <technique_common>; null when there is none.
   ColladaDom::Element* accessor = nullptr;
   /// Per requested value name, the index of the accessor param holding it within a group.
   Vector<S32> offsets;

   /// names: value names ending with an empty string, or null for every param in order. Always true.
   bool bind(ColladaDom::Element* source, const char* const* names = nullptr);

   /// The accessor's count and stride; 0 without an accessor.
   S32 count() const { return mCount; }
   S32 stride() const { return mStride; }
   /// The groups of count whose first number the float array holds (0 for a stride of 0): what a walk
   /// over the groups can visit without reading defaults past the numbers.
   S32 heldCount() const;

   /// The numbers of group index when it lies inside the source's float array with room for the largest
   /// offset; null otherwise.
   const double* valuesAt(S32 index) const;

   /// Number `element` (0 .. stride - 1) of group index; 0 outside the group or the float array.
   double numberAt(S32 index, S32 element) const;

   F32 floatAt(S32 index) const;
   Point2F point2At(S32 index) const;
   Point3F point3At(S32 index) const;
   /// Each channel times 255, truncated and clamped to 0..255; alpha 255 unless the stride is 4.
   ColorI colorAt(S32 index) const;
   /// The group's first 16 numbers row by row; the identity when the group has fewer.
   MatrixF matrixAt(S32 index) const;
   /// Entry index x stride of the source's Name_array, else of its IDREF_array; "" outside them.
   const char* stringAt(S32 index) const;

private:
   /// The group of index when `needed` numbers from its start lie inside the float array.
   const double* groupAt(S32 index, S32 needed) const;
   /// Whether offsets has an entry for each of the first `components` values.
   bool hasOffsets(S32 components) const { return S32(offsets.size()) >= components; }

   S32 mCount = 0;
   S32 mStride = 0;
   S32 mLargestOffset = 0;
   /// The source's <float_array> numbers and its Name_array or IDREF_array, found once when bound.
   const double* mNumbers = nullptr;
   U32 mNumberCount = 0;
   ColladaDom::Element* mStrings = nullptr;
};
