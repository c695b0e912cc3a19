// ItemData: the datablock of items, the shapes that lie in the world to be picked up, thrown and dropped:
// how they bounce, stick, fall and (for scripts and clients) what light they carry.
#pragma once

#include "V3D/shapeBase.h"
#include "core/color.h"

class ItemData : public ShapeBaseData
{
   typedef ShapeBaseData Parent;

public:
   enum LightType : S32
   {
      NoLight = 0,
      ConstantLight = 1,
      PulsingLight = 2,
   };

   ItemData();

   /// After the shape datablock's form: the motion fields, then the light behind its flag.
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;

   static void initPersistFields();
   DECLARE_CONOBJECT(ItemData);

   const char* pickUpName = "an item";
   F32 friction = 0.0f;   ///< tangential speed a bounce removes, as a multiple of the normal speed
   F32 elasticity = 0.0f; ///< bounce factor
   bool sticky = false;   ///< stops dead on static, terrain and interior surfaces
   F32 gravityMod = 1.0f;
   F32 maxVelocity = -1.0f; ///< speed cap; 0 or less for none
   /// Type-mask bits for the item; only the damagable-item bit is applied.
   S32 dynamicType = 0;

   // Kept and sent; the item itself emits no light.
   S32 lightType = NoLight;
   ColorF lightColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   S32 lightTime = 1000;
   F32 lightRadius = 10.0f;
   bool lightOnlyStatic = false;
};
