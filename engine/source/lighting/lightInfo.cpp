// LightInfo and the registry of light extension types.
#include "lighting/lightInfo.h"

#include "core/strings/stringFunctions.h"
#include "gfx/gfxStructs.h"
#include "math/mathUtils.h"

// The registered names in index order. Made on first use: extension types register during static
// initialisation, in whatever order their files are initialised.
static ::Vector<const char*>& extensionTypeNames()
{
   static ::Vector<const char*> names;
   return names;
}

LightInfoExType::LightInfoExType(const char* name)
{
   ::Vector<const char*>& names = extensionTypeNames();
   for (U32 i = 0; i < names.size(); ++i)
      if (dStricmp(names[i], name) == 0)
      {
         mIndex = i;
         return;
      }
   // Read before the name is added, so the size is the new name's own slot: with one name
   // registered, the second gets index 1.
   mIndex = names.size();
   // Only the pointer is kept, so the name must stay valid for every later search of the registry;
   // a string literal does.
   names.push_back(name);
}

U32 LightInfoExType::getTypeCount()
{
   return extensionTypeNames().size();
}

LightInfo::~LightInfo()
{
   deleteAllLightInfoEx();
}

void LightInfo::setDirection(const Point3F& direction)
{
   Point3F unit = direction;
   unit.normalize();
   MathUtils::createOrientFromForward(unit, transform);
}

void LightInfo::setGFXLight(GFXLightInfo* out) const
{
   // The cast carries the number across unchanged, so the values of LightInfo::Type have to match
   // those of GFXLightInfo::Type.
   out->type = GFXLightInfo::Type(U32(type));
   out->position = getPosition();
   out->direction = getDirection();
   out->color =
      ColorF(color.red * brightness, color.green * brightness, color.blue * brightness, color.alpha * brightness);
   out->ambient = ambient;
   out->range = range.x;
   out->innerConeAngle = innerConeAngle;
   out->outerConeAngle = outerConeAngle;
}

LightInfoEx* LightInfo::getExtended(const LightInfoExType& type) const
{
   const U32 index = type.getIndex();
   // The slots reach only as far as the highest index attached, so a larger index means the light
   // has no such extension.
   return index < mExtended.size() ? mExtended[index] : nullptr;
}

void LightInfo::addExtended(LightInfoEx* extension)
{
   const U32 index = extension->getType().getIndex();
   if (mExtended.size() <= index)
      mExtended.setSize(index + 1);
   // The old extension goes before the new one takes the slot, so the argument must not be the one
   // already held there.
   delete mExtended[index];
   mExtended[index] = extension;
}

void LightInfo::packExtended(BitStream* stream) const
{
   // This loop writes no index or count, so the receiving light must hold the same extension types
   // for unpackExtended to read in step.
   for (LightInfoEx* extension : mExtended)
      if (extension)
         extension->packUpdate(stream);
}

void LightInfo::unpackExtended(BitStream* stream)
{
   for (LightInfoEx* extension : mExtended)
      if (extension)
         extension->unpackUpdate(stream);
}

void LightInfo::deleteAllLightInfoEx()
{
   for (LightInfoEx* extension : mExtended)
      delete extension;
   mExtended.clear();
}
