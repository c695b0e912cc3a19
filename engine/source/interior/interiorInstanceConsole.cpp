// The script face of placed interiors: their methods, and the functions of the interior code (debug
// render modes and the inside test of a point).
#include "console/console.h"
#include "console/consoleTypes.h"
#include "interior/interior.h"
#include "interior/interiorInstance.h"
#include "sceneGraph/sceneContainer.h"

namespace
{
   const char* const ClientObjectError =
      "InteriorInstance: client objects may not receive console commands.  Ignored";

   /// "true" in any case, or a non-zero number.
   bool textToBool(const char* text)
   {
      // The text is tested as a word, an integer and a fraction, so "TRUE", "1" and "0.5" all
      // count as true ("0.5" only through dAtof), while "yes" and "0" are false.
      return dStricmp(text, "true") == 0 || dAtoi(text) != 0 || dAtof(text) != 0.0f;
   }

   /// The last answer of isPointInside: every call that finds none gives it again.
   bool sPointInside = false;
}

ConsoleMethod(InteriorInstance, exportToCollada, void, 2, 3,
              "([bool bakeTransform] exports the Interior to a Collada file)")
{
   // The arguments start at argv[2], after the method name and the object; without one, the
   // placement is not baked in.
   object->exportToCollada(argc > 2 && textToBool(argv[2]));
}

ConsoleMethod(InteriorInstance, setAlarmMode, void, 3, 3, "(string mode) Mode is 'On' or 'Off'")
{
   // The alarm state of a ghost comes from the server, and the next update would overwrite a value
   // set here.
   if (object->isClientObject())
   {
      Con::errorf("%s", ClientObjectError);
      return;
   }
   // Only "On", in any case, switches the alarm on; other text, "true" and "1" included, switches
   // it off.
   object->setAlarmMode(dStricmp(argv[2], "On") == 0);
}

ConsoleMethod(InteriorInstance, setSkinBase, void, 3, 3, "(string basename)")
{
   if (object->isClientObject())
   {
      Con::errorf("%s", ClientObjectError);
      return;
   }
   object->setSkinBase(argv[2]);
}

ConsoleMethod(InteriorInstance, getNumDetailLevels, S32, 2, 2, "")
{
   return S32(object->getNumDetailLevels());
}

ConsoleMethod(InteriorInstance, setDetailLevel, void, 3, 3, "(int level)")
{
   // Client objects are accepted here, unlike in the setters above, because they take the forced
   // level for themselves. Text that is no number gives level 0.
   object->setDetailLevel(dAtoi(argv[2]));
}

ConsoleMethod(InteriorInstance, getTargetName, const char*, 4, 4, "(detailLevel, targetNum)")
{
   const S32 level = dAtoi(argv[2]);
   // A negative level is refused before the cast, which would turn -1 into 4294967295.
   const Interior* detail = level >= 0 ? object->getDetailLevel(U32(level)) : nullptr;
   if (!detail)
      return "";
   // The name is copied into the console's return buffer, so the script's result does not depend
   // on the life of the String.
   return Con::getReturnBuffer(detail->getMaterialName(dAtoi(argv[3])).utf8());
}

ConsoleMethod(InteriorInstance, getTargetCount, S32, 3, 3, "(detailLevel)")
{
   const S32 level = dAtoi(argv[2]);
   return Interior::getMaterialCount(level >= 0 ? object->getDetailLevel(U32(level)) : nullptr);
}

ConsoleMethod(InteriorInstance, changeMaterial, void, 5, 5, "(mapTo, fromMaterial, ToMaterial)")
{
   object->changeMaterial(String(argv[2]), String(argv[3]), String(argv[4]));
}

ConsoleMethod(InteriorInstance, getModelFile, const char*, 2, 2, "getModelFile( String )")
{
   return object->getModelFile() ? object->getModelFile() : "";
}

ConsoleFunctionGroupBegin(Interiors, "");

ConsoleFunction(setInteriorRenderMode, void, 2, 2, "(int modeNum)")
{
   Interior::setRenderMode(dAtoi(argv[1]));
}

ConsoleFunction(setInteriorFocusedDebug, void, 2, 2, "(bool enable)")
{
   Interior::setFocusedDebug(textToBool(argv[1]));
}

// Casts a ray 2000 units straight down against the interiors of the client container and judges
// the point by the first surface hit: from (10, 20, 30) the ray ends at (10, 20, -1970). The point
// may come as one string or as three numbers.
ConsoleFunction(isPointInside, bool, 2, 4, "(Point3F pos) or (float x, float y, float z)")
{
   Point3F point(0.0f, 0.0f, 0.0f);
   // Coordinates missing from the string stay 0, so "5 6" gives (5, 6, 0).
   if (argc == 2)
      dSscanf(argv[1], "%g %g %g", &point.x, &point.y, &point.z);
   else if (argc == 4)
      point.set(dAtof(argv[1]), dAtof(argv[2]), dAtof(argv[3]));
   else
   {
      Con::errorf("cIsPointInside: invalid parameters");
      return sPointInside;
   }

   RayInfo hit;
   if (!gClientContainer.castRay(point, point - Point3F(0.0f, 0.0f, 2000.0f), InteriorObjectType, &hit))
      return sPointInside;
   // The face indexes the surface list below, so a hit without one must stop here.
   if (hit.face < 0)
   {
      Con::errorf("cIsPointInside: failed to find hit face on interior");
      return sPointInside;
   }
   const auto* interior = dynamic_cast<const InteriorInstance*>(hit.object);
   // Collision is answered through detail level 0, so the hit's face number belongs to that
   // level's surfaces whatever level is drawn.
   const Interior* detail = interior ? interior->getDetailLevel(0) : nullptr;
   if (!detail || U32(hit.face) >= detail->surfaces.size())
   {
      Con::errorf("cIsPointInside: invalid interior on collision");
      return sPointInside;
   }
   // A surface without the outside-visible flag belongs to the building's inner side, so finding
   // it below means the point is inside.
   sPointInside = (detail->surfaces[hit.face].flags & Interior::SurfaceOutsideVisible) == 0;
   return sPointInside;
}

ConsoleFunctionGroupEnd(Interiors);
