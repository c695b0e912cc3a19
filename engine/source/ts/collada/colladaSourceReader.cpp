// Binding a source's accessor and reading its groups, bounded by the float array the source holds.
#include "ts/collada/colladaSourceReader.h"

#include <cstdlib>
#include <cstring>

namespace
{
   /// A non-negative count attribute (the schema's default when left out); 0 without an element or when
   /// not a number, at most S32_MAX.
   S32 countAttribute(ColladaDom::Element* element, const char* name)
   {
      // strtoll gives 0 for text without a leading number and saturates when the value is too
      // large, so the clamp below sees a defined value: "-3" becomes 0 and "5000000000" becomes
      // S32_MAX.
      const String text = ColladaDom::attributeValue(element, name);
      const long long value = std::strtoll(text.utf8(), nullptr, 10);
      return value < 0 ? 0 : (value > S32_MAX ? S32_MAX : S32(value));
   }

   U8 channel(double value)
   {
      // 0.5 gives 127.5 and so 127. The negated test also sends NaN to 0, which a plain scaled <=
      // 0.0 would let through to the integer cast.
      const double scaled = value * 255.0;
      if (!(scaled > 0.0))
         return 0;
      return scaled >= 255.0 ? 255 : U8(scaled);
   }
}

bool ColladaSourceReader::bind(ColladaDom::Element* sourceElement, const char* const* names)
{
   source = sourceElement;
   accessor = ColladaDom::firstChild(ColladaDom::firstChild(source, "technique_common"), "accessor");
   offsets.clear();
   mCount = countAttribute(accessor, "count");
   mStride = countAttribute(accessor, "stride");
   // Zeroed before the call so that no count from an earlier bind is left beside the new numbers.
   mNumberCount = 0;
   mNumbers = ColladaDom::floats(ColladaDom::firstChild(source, "float_array"), mNumberCount);
   mStrings = ColladaDom::firstChild(source, "Name_array");
   if (!mStrings)
      mStrings = ColladaDom::firstChild(source, "IDREF_array");

   Vector<ColladaDom::Element*> params;
   Vector<ColladaDom::Element*> children;
   ColladaDom::children(accessor, children);
   for (ColladaDom::Element* child : children)
      if (ColladaDom::isNamed(child, "param"))
         params.push_back(child);

   // The list ends at a null entry as well as at an empty string. A name that no param carries
   // keeps offset 0 and so reads the group's first number; of two params with the same name the
   // first wins. With params X, Y, Z, the names Z and X give offsets 2 and 0.
   for (S32 n = 0; names && names[n] && names[n][0]; ++n)
   {
      offsets.push_back(0);
      for (S32 p = 0; p < S32(params.size()); ++p)
      {
         String paramName;
         if (ColladaDom::attribute(params[p], "name", paramName) && paramName.equal(names[n]))
         {
            offsets.last() = p;
            break;
         }
      }
   }
   // Reached with no names or an empty list: the params then map to themselves in order, unnamed
   // ones included, since a param's position is its place in the group.
   if (offsets.empty())
      for (S32 p = 0; p < S32(params.size()); ++p)
         offsets.push_back(p);

   // Kept so that valuesAt can check a whole group once: offsets 2 and 0 give 2, so a group needs
   // 3 numbers.
   mLargestOffset = 0;
   for (S32 offset : offsets)
      mLargestOffset = offset > mLargestOffset ? offset : mLargestOffset;
   return true;
}

const double* ColladaSourceReader::groupAt(S32 index, S32 needed) const
{
   if (index < 0 || index >= mCount || !mNumbers)
      return nullptr;
   // Both factors can be near S32_MAX, so the product and the sum are formed in 64 bits; in 32
   // bits they could wrap and pass the bound.
   const U64 start = U64(index) * U64(mStride);
   if (start + U64(needed) > U64(mNumberCount))
      return nullptr;
   return mNumbers + start;
}

S32 ColladaSourceReader::heldCount() const
{
   if (mStride <= 0 || mNumberCount == 0)
      return 0;
   // Rounds up, so a last group that is cut short still counts: 10 numbers at stride 3 give 9 / 3
   // + 1 = 4 groups, starting at 0, 3, 6 and 9. The subtraction needs the zero test above.
   const U64 held = (U64(mNumberCount) - 1) / U64(mStride) + 1;
   return held < U64(mCount) ? S32(held) : mCount;
}

const double* ColladaSourceReader::valuesAt(S32 index) const
{
   return groupAt(index, mLargestOffset + 1);
}

double ColladaSourceReader::numberAt(S32 index, S32 element) const
{
   // Keeps the read from running into the next group. Only the numbers up to element must exist,
   // so the front of a cut-short last group can still be read.
   if (element < 0 || element >= mStride)
      return 0.0;
   const double* g = groupAt(index, element + 1);
   return g ? g[element] : 0.0;
}

F32 ColladaSourceReader::floatAt(S32 index) const
{
   // The offsets are tested first because an accessor without params leaves the list empty while
   // mLargestOffset is 0, so valuesAt alone could succeed and offsets[0] would not exist.
   const double* g = hasOffsets(1) ? valuesAt(index) : nullptr;
   return g ? F32(g[offsets[0]]) : 0.0f;
}

Point2F ColladaSourceReader::point2At(S32 index) const
{
   const double* g = hasOffsets(2) ? valuesAt(index) : nullptr;
   return g ? Point2F(F32(g[offsets[0]]), F32(g[offsets[1]])) : Point2F(0.0f, 0.0f);
}

Point3F ColladaSourceReader::point3At(S32 index) const
{
   const double* g = hasOffsets(3) ? valuesAt(index) : nullptr;
   // The default is the unit vector along X, unlike the zeros that floatAt and point2At give.
   return g ? Point3F(F32(g[offsets[0]]), F32(g[offsets[1]]), F32(g[offsets[2]])) : Point3F(1.0f, 0.0f, 0.0f);
}

ColorI ColladaSourceReader::colorAt(S32 index) const
{
   const double* g = hasOffsets(3) ? valuesAt(index) : nullptr;
   if (!g)
      return ColorI(255, 255, 255, 255);
   const U8 alpha = mStride == 4 && hasOffsets(4) ? channel(g[offsets[3]]) : 255;
   return ColorI(channel(g[offsets[0]]), channel(g[offsets[1]]), channel(g[offsets[2]]), alpha);
}

MatrixF ColladaSourceReader::matrixAt(S32 index) const
{
   MatrixF m(true);
   if (const double* g = groupAt(index, 16))
      for (S32 i = 0; i < 16; ++i)
         m[i] = F32(g[i]);
   return m;
}

const char* ColladaSourceReader::stringAt(S32 index) const
{
   if (index < 0 || index >= mCount)
      return "";
   const U64 entry = U64(index) * U64(mStride);
   // stringAt takes a 32-bit entry, and narrowing a larger product would pick a wrong one: index
   // 65536 at stride 65536 would become entry 0.
   if (entry > U64(U32_MAX))
      return "";
   return ColladaDom::stringAt(mStrings, U32(entry));
}
