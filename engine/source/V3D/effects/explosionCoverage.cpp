// calcExplosionCoverage: whether a server object is exposed to a blast at a point (1) or shielded from it
// (0), by rays from the blast to the object's centre, directly or over an obstacle one unit up.
#include "console/console.h"
#include "console/objects/simObject.h"
#include "math/mMatrix.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneObject.h"

namespace
{
   F32 coverage(Container* container, const Point3F& source, const Point3F& centre, U32 mask)
   {
      RayInfo ray;
      if (!container->castRay(source, centre, mask, &ray))
         return 1.0f;
      const Point3F above = source + Point3F(0.0f, 0.0f, 1.0f);
      if (container->castRay(source, above, mask, &ray))
         return 0.0f;
      return container->castRay(above, centre, mask, &ray) ? 0.0f : 1.0f;
   }
}

ConsoleFunction(calcExplosionCoverage, F32, 4, 4, "(Point3F source, SceneObject originator, bitset coverageMask)")
{
   // Coordinates that are not given are 0.
   Point3F source(0.0f, 0.0f, 0.0f);
   dSscanf(argv[1], "%f %f %f", &source.x, &source.y, &source.z);
   const U32 mask = U32(dAtoi(argv[3]));

   SceneObject* object = nullptr;
   if (!Sim::findObject(SimObjectId(dAtoi(argv[2])), object))
   {
      Con::warnf("calcExplosionCoverage: couldn't find object: %s", argv[2]);
      return 1.0f;
   }
   Container* container = object->getContainer();
   if (object->isClientObject() || !container)
   {
      Con::warnf("calcExplosionCoverage: object is on the client, or not in the container system");
      return 1.0f;
   }

   Point3F centre;
   object->getObjBox().getCenter(&centre);
   centre.convolve(object->getScale());
   object->getTransform().mulP(centre);

   object->disableCollision();
   const F32 result = coverage(container, source, centre, mask);
   object->enableCollision();
   return result;
}
