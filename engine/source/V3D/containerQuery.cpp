// containerFindFirst and containerFindNext: a script's search of the server's container by type mask and
// box. The results are kept as ids, so an object deleted between two calls is skipped, never read.
#include "console/console.h"
#include "math/mBox.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneObject.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
   struct FoundObjects
   {
      std::vector<SimObjectId> ids;
      size_t cursor = 0;
   };

   FoundObjects& found()
   {
      static FoundObjects list;
      return list;
   }

   void collect(SceneObject* object, void* key)
   {
      static_cast<FoundObjects*>(key)->ids.push_back(object->getId());
   }

   /// The next found object that still exists, as "%d"; "" once the list is exhausted.
   const char* nextFound()
   {
      FoundObjects& list = found();
      while (list.cursor < list.ids.size())
      {
         const SimObjectId id = list.ids[list.cursor++];
         if (!Sim::findObject(id))
            continue;
         char* text = Con::getReturnBuffer(16);
         std::snprintf(text, 16, "%d", S32(id));
         return text;
      }
      return "";
   }
}

ConsoleFunctionGroupBegin(Containers, "Spatial query functions. <b>Server side only!</b>");

ConsoleFunction(containerFindFirst, const char*, 6, 6,
                "(bitset type, Point3F point, float x, float y, float z)Find objects matching the bitmask type "
                "within a box centered at point, with extents x, y, z.\n\n"
                "Returns the first object found; thereafter, you can get more results using containerFindNext().")
{
   const U32 mask = U32(std::strtoll(argv[1], nullptr, 10));
   Point3F centre(0.0f, 0.0f, 0.0f);
   std::sscanf(argv[2], "%g %g %g", &centre.x, &centre.y, &centre.z);
   const Point3F extent(std::fabs(F32(dAtof(argv[3]))), std::fabs(F32(dAtof(argv[4]))),
                        std::fabs(F32(dAtof(argv[5]))));

   FoundObjects& list = found();
   list.ids.clear();
   list.cursor = 0;
   const Box3F box(centre - extent, centre + extent);
   gServerContainer.findObjects(box, mask, collect, &list);
   return nextFound();
}

ConsoleFunction(containerFindNext, const char*, 1, 1, "Get more results from a previous call to containerFindFirst().")
{
   return nextFound();
}

ConsoleFunctionGroupEnd(Containers);
