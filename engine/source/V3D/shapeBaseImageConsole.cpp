// ShapeBase's script methods for mounted images. A slot outside 0..3 (negative ones too) gives each
// method's neutral result.
#include "V3D/shapeBase.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "sim/netStringTable.h"

#include <cstdio>

namespace
{
   // Parses a slot argument into *slot. The methods below test the result before they call into
   // object, so a slot number that failed to parse or is out of range never reaches it.
   bool imageSlot(const char* text, U32* slot)
   {
      return ShapeBase::scriptSlot(text, ShapeBase::MaxMountedImages, slot);
   }

   // Script code handles objects by id, so a null image becomes 0, the same value the getters
   // return for a bad slot.
   S32 idOf(const SimObject* object)
   {
      return object ? S32(object->getId()) : 0;
   }

   const char* formatVector(const Point3F& p)
   {
      // The text must outlive this call, so it goes into a console return buffer and not a local
      // array. Three %g numbers, two spaces and the terminator stay well under 100 bytes. %g keeps
      // six significant digits, so 1234.5678 reaches the script as 1234.57.
      char* text = Con::getReturnBuffer(100);
      std::snprintf(text, 100, "%g %g %g", p.x, p.y, p.z);
      return text;
   }

   /// The net string of a tagged string argument; 0 for any other text.
   U32 tagHandle(const char* text)
   {
      // A tagged string starts with the byte 1, followed by its id in decimal: the byte 1 and then
      // "42" gives 42. An id the net string table does not hold also ends as 0.
      if (!text || text[0] != 1)
         return 0;
      const U32 id = U32(dAtoi(text + 1));
      return netStringTable()->lookupString(id) ? id : 0;
   }
} // namespace

ConsoleMethod(ShapeBase, mountImage, bool, 4, 6,
              "(ShapeBaseImageData image, int slot, bool loaded=true, string skinTag=NULL)")
{
   ShapeBaseImageData* imageData = nullptr;
   U32 slot = 0;
   // argv[0] and argv[1] hold the method name and the object, so script arguments start at argv[2]
   // and the 4 to 6 in the declaration count those two as well. The image is looked up first, and
   // either failure leaves the object untouched.
   if (!Sim::findObject(argv[2], imageData) || !imageSlot(argv[3], &slot))
      return false;
   const bool loaded = argc >= 5 ? stringToBool(argv[4]) : true;
   // 0 stands for no skin, whether the argument is absent or is plain text that is not a tagged
   // string.
   const U32 skin = argc >= 6 ? tagHandle(argv[5]) : 0;
   return object->mountImage(imageData, slot, loaded, skin);
}

ConsoleMethod(ShapeBase, unmountImage, bool, 3, 3, "(int slot)")
{
   U32 slot = 0;
   // The && matters: the slot is used only once imageSlot has filled it in.
   return imageSlot(argv[2], &slot) && object->unmountImage(slot);
}

ConsoleMethod(ShapeBase, getMountedImage, S32, 3, 3, "(int slot)")
{
   U32 slot = 0;
   return imageSlot(argv[2], &slot) ? idOf(object->getMountedImage(slot)) : 0;
}

ConsoleMethod(ShapeBase, getPendingImage, S32, 3, 3, "(int slot)")
{
   U32 slot = 0;
   return imageSlot(argv[2], &slot) ? idOf(object->getPendingImage(slot)) : 0;
}

ConsoleMethod(ShapeBase, isImageFiring, bool, 3, 3, "(int slot)")
{
   U32 slot = 0;
   return imageSlot(argv[2], &slot) && object->isImageFiring(slot);
}

ConsoleMethod(ShapeBase, isImageMounted, bool, 3, 3, "(ShapeBaseImageData db)")
{
   ShapeBaseImageData* imageData = nullptr;
   return Sim::findObject(argv[2], imageData) && object->isImageMounted(imageData);
}

ConsoleMethod(ShapeBase, getMountSlot, S32, 3, 3, "(ShapeBaseImageData db)")
{
   ShapeBaseImageData* imageData = nullptr;
   // The failure value is -1 here, because 0 is a valid slot.
   return Sim::findObject(argv[2], imageData) ? object->getMountSlot(imageData) : -1;
}

ConsoleMethod(ShapeBase, getImageSkinTag, S32, 3, 3, "(int slot)")
{
   U32 slot = 0;
   return imageSlot(argv[2], &slot) ? S32(object->getImageSkinTag(slot)) : -1;
}

ConsoleMethod(ShapeBase, getImageState, const char*, 3, 3, "(int slot)")
{
   U32 slot = 0;
   // "Error" marks a bad slot, while an empty string means the slot is valid but has no state name
   // to report.
   if (!imageSlot(argv[2], &slot))
      return "Error";
   const char* name = object->getImageState(slot);
   return name ? name : "";
}

ConsoleMethod(ShapeBase, getImageTrigger, bool, 3, 3, "(int slot)")
{
   U32 slot = 0;
   return imageSlot(argv[2], &slot) && object->getImageTriggerState(slot);
}

ConsoleMethod(ShapeBase, setImageTrigger, bool, 4, 4, "(int slot, bool isTriggered)")
{
   U32 slot = 0;
   if (!imageSlot(argv[2], &slot))
      return false;
   object->setImageTriggerState(slot, stringToBool(argv[3]));
   // Returns the state read back from the object, not the requested value, so the script sees what
   // is in effect after the call.
   return object->getImageTriggerState(slot);
}

ConsoleMethod(ShapeBase, getImageAltTrigger, bool, 3, 3, "(int slot)")
{
   U32 slot = 0;
   return imageSlot(argv[2], &slot) && object->getImageAltTriggerState(slot);
}

ConsoleMethod(ShapeBase, setImageAltTrigger, bool, 4, 4, "(int slot, bool isTriggered)")
{
   U32 slot = 0;
   if (!imageSlot(argv[2], &slot))
      return false;
   object->setImageAltTriggerState(slot, stringToBool(argv[3]));
   return object->getImageAltTriggerState(slot);
}

ConsoleMethod(ShapeBase, getImageAmmo, bool, 3, 3, "(int slot)")
{
   U32 slot = 0;
   return imageSlot(argv[2], &slot) && object->getImageAmmoState(slot);
}

ConsoleMethod(ShapeBase, setImageAmmo, bool, 4, 4, "(int slot, bool hasAmmo)")
{
   U32 slot = 0;
   if (!imageSlot(argv[2], &slot))
      return false;
   const bool ammo = stringToBool(argv[3]);
   object->setImageAmmoState(slot, ammo);
   // Unlike the trigger setters, this echoes the requested value. A false result can therefore
   // mean either a bad slot or a successful change to false.
   return ammo;
}

ConsoleMethod(ShapeBase, getImageLoaded, bool, 3, 3, "(int slot)")
{
   U32 slot = 0;
   return imageSlot(argv[2], &slot) && object->getImageLoadedState(slot);
}

ConsoleMethod(ShapeBase, setImageLoaded, bool, 4, 4, "(int slot, bool loaded)")
{
   U32 slot = 0;
   if (!imageSlot(argv[2], &slot))
      return false;
   const bool loaded = stringToBool(argv[3]);
   object->setImageLoadedState(slot, loaded);
   return loaded;
}

ConsoleMethod(ShapeBase, getMuzzleVector, const char*, 3, 3, "(int slot)")
{
   U32 slot = 0;
   // A bad slot yields the unit vector along +Y, so a script that uses the result as a direction
   // still gets one of length 1.
   if (!imageSlot(argv[2], &slot))
      return "0 1 0";
   VectorF vector;
   object->getMuzzleVector(slot, &vector);
   return formatVector(vector);
}

ConsoleMethod(ShapeBase, getMuzzlePoint, const char*, 3, 3, "(int slot)")
{
   U32 slot = 0;
   if (!imageSlot(argv[2], &slot))
      return "0 0 0";
   Point3F point;
   object->getMuzzlePoint(slot, &point);
   return formatVector(point);
}
