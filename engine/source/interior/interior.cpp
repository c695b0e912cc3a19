// Interior detail levels: what a level owns, and the plane a surface faces with.
#include "interior/interior.h"

#include "gfx/bitmap/gBitmap.h"
#include "interior/interiorStaticMesh.h"
#include "interior/interiorSubObject.h"
#include "materials/materialList.h"

Interior::Interior() = default;

Interior::~Interior()
{
   delete materialList;
   for (GBitmap* map : lightMaps)
      delete map;
   for (InteriorSubObject* object : subObjects)
      delete object;
   for (InteriorStaticMesh* mesh : staticMeshes)
      delete mesh;
}

bool Interior::getSurfacePlane(const Surface& surface, PlaneF& plane) const
{
   if ((surface.planeIndex & PlaneIndexMask) >= planes.size())
      return false;
   plane = getPlane(surface.planeIndex);
   return true;
}
