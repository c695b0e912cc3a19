// ItemData: its fields and its network form.
#include "V3D/itemData.h"

#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"

// Exposes the item datablock's fields to scripts and carries them from server to client. packData
// and unpackData mirror each other field by field, so a change to order, width or condition in one
// must be made in the other. Values equal to their default cost a single flag bit, and the reader
// restores the default itself.
IMPLEMENT_CO_DATABLOCK_V1(ItemData);

namespace
{
   const EnumTable::Enums gItemLightTypeEnums[] = {
      {ItemData::NoLight, "NoLight"},
      {ItemData::ConstantLight, "ConstantLight"},
      {ItemData::PulsingLight, "PulsingLight"},
   };
   // The count must match the number of entries above.
   const EnumTable gItemLightTypeTable(3, gItemLightTypeEnums);

   // Two bits hold 0 to 3, enough for the three light types.
   constexpr S32 LightTypeBits = 2;
   // Seven bits give 127 steps over 0 to 1, so colour channels arrive rounded and must lie in that
   // range.
   constexpr S32 LightColorBits = 7;
}

ItemData::ItemData()
{
   // These replace the defaults the base constructors have set; script fields can still override
   // them.
   shadowEnable = true;
   drag = 0.5f;
   density = 2.0f;
}

void ItemData::initPersistFields()
{
   addField("pickUpName", TypeCaseString, Offset(pickUpName, ItemData));
   addField("friction", TypeF32, Offset(friction, ItemData));
   addField("elasticity", TypeF32, Offset(elasticity, ItemData));
   addField("sticky", TypeBool, Offset(sticky, ItemData));
   addField("gravityMod", TypeF32, Offset(gravityMod, ItemData));
   addField("maxVelocity", TypeF32, Offset(maxVelocity, ItemData));
   addField("dynamicType", TypeS32, Offset(dynamicType, ItemData));
   addField("lightType", TypeEnum, Offset(lightType, ItemData), 1, &gItemLightTypeTable);
   addField("lightColor", TypeColorF, Offset(lightColor, ItemData));
   addField("lightTime", TypeS32, Offset(lightTime, ItemData));
   addField("lightRadius", TypeF32, Offset(lightRadius, ItemData));
   addField("lightOnlyStatic", TypeBool, Offset(lightOnlyStatic, ItemData));
   Parent::initPersistFields();
}

void ItemData::packData(BitStream* stream)
{
   Parent::packData(stream);
   // Full floats: clients predict the item's motion from these, and values above 1 (a gravityMod of 2)
   // would not survive a unit float.
   stream->write(friction);
   stream->write(elasticity);
   stream->writeFlag(sticky);
   if (stream->writeFlag(gravityMod != 1.0f))
      stream->write(gravityMod);
   // Only exactly -1 is left out; another value that means no cap, such as 0, is sent in full.
   if (stream->writeFlag(maxVelocity != -1.0f))
      stream->write(maxVelocity);
   if (stream->writeFlag(lightType != NoLight))
   {
      stream->writeInt(lightType, LightTypeBits);
      stream->writeFloat(lightColor.red, LightColorBits);
      stream->writeFloat(lightColor.green, LightColorBits);
      stream->writeFloat(lightColor.blue, LightColorBits);
      stream->writeFloat(lightColor.alpha, LightColorBits);
      stream->write(lightTime);
      stream->write(lightRadius);
      stream->writeFlag(lightOnlyStatic);
   }
}

void ItemData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   stream->read(&friction);
   stream->read(&elasticity);
   sticky = stream->readFlag();
   // A clear flag means the default, so it is set first; otherwise a datablock unpacked again
   // would keep its earlier value.
   gravityMod = 1.0f;
   if (stream->readFlag())
      stream->read(&gravityMod);
   maxVelocity = -1.0f;
   if (stream->readFlag())
      stream->read(&maxVelocity);
   // Without a light only the type is reset: the colour, time and radius keep what they held.
   lightType = NoLight;
   if (stream->readFlag())
   {
      lightType = stream->readInt(LightTypeBits);
      lightColor.red = stream->readFloat(LightColorBits);
      lightColor.green = stream->readFloat(LightColorBits);
      lightColor.blue = stream->readFloat(LightColorBits);
      lightColor.alpha = stream->readFloat(LightColorBits);
      stream->read(&lightTime);
      stream->read(&lightRadius);
      lightOnlyStatic = stream->readFlag();
   }
}
