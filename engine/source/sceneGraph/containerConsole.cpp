// The "Containers" console functions: box tests, radius and type searches and ray casts on the server
// container.
#include "console/console.h"
#include "sceneGraph/collision/earlyOutPolyList.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneObject.h"

// Exposes the server container's spatial queries to scripts, turning text arguments into points,
// masks and numbers and the answers back into script values. The box test and the ray cast are
// complete in one call. The searches are not: one of two init functions fills a list held by
// gServerContainer, containerSearchNext steps through it, and the two distance functions describe
// the object it last reached. There is one such list, so starting a search inside the loop of
// another ends the outer one.
ConsoleFunctionGroupBegin(Containers, "Spatial query functions. <b>Server side only!</b>");

ConsoleFunction(containerBoxEmpty, bool, 4, 6, "(bitset mask, Point3F center, float xRadius, float yRadius, "
                                               "float zRadius) Is this box empty of objects of the mask?")
{
   const U32 mask = U32(dAtoi(argv[1]));
   Point3F centre(0.0f, 0.0f, 0.0f);
   dSscanf(argv[2], "%g %g %g", &centre.x, &centre.y, &centre.z);
   Point3F radii;
   radii.x = F32(dAtof(argv[3]));
   // A radius left out takes the x radius, so a single radius tests a cube; with y given and z
   // left out, z still follows x.
   radii.y = argc > 4 ? F32(dAtof(argv[4])) : radii.x;
   radii.z = argc > 5 ? F32(dAtof(argv[5])) : radii.x;

   const Box3F box(centre - radii, centre + radii);
   // The six faces, facing out: a point is outside the box where it is in front of one of them.
   EarlyOutPolyList polyList;
   polyList.mClipPlanes.setSize(6);
   // A plane's value at a point is the normal times the point plus the last number. With x from 2
   // to 6, x = 1 gives -1 + 2 = 1, in front of the first plane, while x = 4 gives -2 for both x
   // planes.
   polyList.mClipPlanes[0].set(-1.0f, 0.0f, 0.0f, box.minExtents.x);
   polyList.mClipPlanes[1].set(1.0f, 0.0f, 0.0f, -box.maxExtents.x);
   polyList.mClipPlanes[2].set(0.0f, -1.0f, 0.0f, box.minExtents.y);
   polyList.mClipPlanes[3].set(0.0f, 1.0f, 0.0f, -box.maxExtents.y);
   polyList.mClipPlanes[4].set(0.0f, 0.0f, -1.0f, box.minExtents.z);
   polyList.mClipPlanes[5].set(0.0f, 0.0f, 1.0f, -box.maxExtents.z);
   return !gServerContainer.buildPolyList(box, mask, &polyList);
}

ConsoleFunction(initContainerRadiusSearch, void, 4, 4, "(Point3F pos, float radius, bitset mask)")
{
   Point3F centre(0.0f, 0.0f, 0.0f);
   dSscanf(argv[1], "%g %g %g", &centre.x, &centre.y, &centre.z);
   gServerContainer.initRadiusSearch(centre, F32(dAtof(argv[2])), U32(dAtoi(argv[3])));
}

ConsoleFunction(initContainerTypeSearch, void, 2, 2, "(bitset mask)")
{
   gServerContainer.initTypeSearch(U32(dAtoi(argv[1])));
}

// Steps through a type search too, since both kinds fill the same list; 0 marks the end, so
// scripts loop until they get it.
ConsoleFunction(containerSearchNext, S32, 1, 1, "Get next item from a search started with "
                                                  "initContainerRadiusSearch.")
{
   return S32(gServerContainer.containerSearchNext());
}

ConsoleFunction(containerSearchCurrDist, F32, 1, 1, "Get distance of the center of the current item from the "
                                                      "center of the current initContainerRadiusSearch.")
{
   return gServerContainer.containerSearchCurrDist();
}

ConsoleFunction(containerSearchCurrRadiusDist, F32, 1, 1, "Get the distance of the closest point of the current "
                                                            "item from the center of the current "
                                                            "initContainerRadiusSearch.")
{
   return gServerContainer.containerSearchCurrRadiusDist();
}

ConsoleFunction(containerRayCast, const char*, 4, 5, "( Point3F start, Point3F end, bitset mask, SceneObject "
                                                      "exempt=NULL )")
{
   Point3F start(0.0f, 0.0f, 0.0f), end(0.0f, 0.0f, 0.0f);
   dSscanf(argv[1], "%g %g %g", &start.x, &start.y, &start.z);
   dSscanf(argv[2], "%g %g %g", &end.x, &end.y, &end.z);
   const U32 mask = U32(dAtoi(argv[3]));

   SceneObject* exempt = nullptr;
   // castRay passes over objects whose collision count is not 0. The disabling must be paired with
   // the enabling after the cast, ahead of both returns, or the object would stay out of later
   // casts.
   if (argc > 4 && Sim::findObject(argv[4], exempt))
      exempt->disableCollision();
   RayInfo info;
   const bool hit = gServerContainer.castRay(start, end, mask, &info);
   if (exempt)
      exempt->enableCollision();

   if (!hit || !info.object)
      return "0";
   char* buffer = Con::getReturnBuffer(256);
   // The id, the hit point and the normal, as seven words; at six significant digits each they
   // stay under 100 characters.
   dSprintf(buffer, 256, "%d %g %g %g %g %g %g", S32(info.object->getId()), info.point.x, info.point.y,
            info.point.z, info.normal.x, info.normal.y, info.normal.z);
   return buffer;
}

ConsoleFunctionGroupEnd(Containers);
