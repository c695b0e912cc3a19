// The table of 256 unit vectors by which a mesh record stores each normal in one byte.
//
// Entries 0, 1 and 255 are fixed by the stored files; the others spread evenly over the sphere (a golden-
// angle spiral). Nothing reads the bytes back, so only the fixed entries matter to other readers.
#include "ts/tsMesh.h"

#include <array>
#include <cmath>

namespace
{
   std::array<Point3F, 256> makeNormalTable()
   {
      std::array<Point3F, 256> table;
      const double goldenAngle = M_PI * (3.0 - std::sqrt(5.0));
      for (int i = 0; i < 256; ++i)
      {
         const double y = 1.0 - 2.0 * (i + 0.5) / 256.0;
         const double r = std::sqrt(1.0 - y * y);
         const double phi = goldenAngle * i;
         table[i] = Point3F(F32(r * std::cos(phi)), F32(y), F32(r * std::sin(phi)));
      }
      table[0] = Point3F(0.565061f, -0.270644f, -0.779396f);
      table[1] = Point3F(-0.309804f, -0.731114f, 0.607860f);
      table[255] = Point3F(0.194979f, -0.059120f, 0.979024f);
      return table;
   }

   const std::array<Point3F, 256> gNormalTable = makeNormalTable();
}

const Point3F* const TSMesh::normalTable = gNormalTable.data();

U8 TSMesh::encodeNormal(const Point3F& normal)
{
   F32 best = -1e31f;
   U8 result = 0;
   for (U32 k = 0; k < 256; ++k)
   {
      const F32 dot = mDot(gNormalTable[k], normal);
      if (dot > best)
      {
         best = dot;
         result = U8(k);
      }
   }
   return result;
}
