// Interior detail levels: what a level owns (and gives back), and the plane a surface faces with.
#include "interior/interior.h"

#include "gfx/bitmap/gBitmap.h"
#include "interior/interiorLMManager.h"
#include "interior/interiorStaticMesh.h"
#include "interior/interiorSubObject.h"
#include "materials/baseMatInstance.h"
#include "materials/materialList.h"

// Deletes what a detail level owns and works out the plane a surface faces with.
Interior::Interior() = default;

Interior::~Interior()
{
   // The entry is removed only while the manager still lists this level under the handle.
   if (lightMapHandle != -1 && lightMapManager && lightMapManager->getInterior(lightMapHandle) == this)
      lightMapManager->removeInterior(lightMapHandle);
   for (BaseMatInstance* clone : clonedMatInstances)
      delete clone;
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
   // Reference 0x8002 is tested as index 2; getPlane does not check it. On false, plane stays
   // untouched.
   if ((surface.planeIndex & PlaneIndexMask) >= planes.size())
      return false;
   plane = getPlane(surface.planeIndex);
   return true;
}
