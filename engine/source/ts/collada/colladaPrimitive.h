// ColladaPrimitive: the reader of one primitive list of a COLLADA mesh (polygons, a polylist or triangles).
#pragma once

#include "ts/collada/colladaDom.h"

class ColladaPrimitive
{
public:
   enum Kind
   {
      Polygons,
      Polylist,
      Triangles,
   };

   ColladaPrimitive(ColladaDom::Element* primitiveElement, Kind primitiveKind)
      : element(primitiveElement), kind(primitiveKind)
   {
   }

   ColladaDom::Element* element;
   Kind kind;
};
