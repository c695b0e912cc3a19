// SpotLight: its range and cone fields with their clamps, its shape and scale, its update block and its
// editor cone.
#include "V3D/spotLight.h"

#include "V3D/volumeDraw.h"
#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "lighting/lightInfo.h"
#include "math/mConstants.h"

#include <algorithm>
#include <cmath>

// Keeps a cone light's range and angles in step with the object's box and scale, in both
// directions. conformLights clamps the fields, copies them into mLight and derives the scale from
// them, while setScale works back from a scale to the range and outer angle. The update block
// carries just the three fields, and renderViz draws its cone from them.
IMPLEMENT_CO_NETOBJECT_V1(SpotLight);

namespace
{
   F32 toRadians(F32 degrees)
   {
      return degrees * M_PI_F / 180.0f;
   }
}

SpotLight::SpotLight()
{
   mLight->type = LightInfo::Spot;
}

void SpotLight::initPersistFields()
{
   addGroup("Light");
   addField("range", TypeF32, Offset(mRange, SpotLight));
   addField("innerAngle", TypeF32, Offset(mInnerConeAngle, SpotLight));
   addField("outerAngle", TypeF32, Offset(mOuterConeAngle, SpotLight));
   endGroup("Light");
   Parent::initPersistFields();
   // Scale follows from the range and the outer angle, so it is not edited as a field; the removal
   // must come after the parent has added its fields.
   removeField("scale");
}

void SpotLight::conformLights()
{
   mLight->transform = getTransform();
   mRange = std::max(mRange, MinRange);
   mLight->range = Point3F(mRange, mRange, mRange);
   conformCommon();
   mOuterConeAngle = std::max(mOuterConeAngle, MinOuterAngle);
   mInnerConeAngle = std::min(mInnerConeAngle, mOuterConeAngle);
   mLight->innerConeAngle = mInnerConeAngle;
   mLight->outerConeAngle = mOuterConeAngle;

   // Range 10 and outer angle 45 give sin(22.5 degrees) * 10, about 3.83, so the scale becomes
   // (3.83, 10, 3.83).
   const F32 radius = std::sin(toRadians(mOuterConeAngle) * 0.5f) * mRange;
   mObjBox = Box3F(-1.0f, 0.0f, -1.0f, 1.0f, 1.0f, 1.0f);
   mObjScale = Point3F(radius, mRange, radius);
   setTransform(getTransform());
}

void SpotLight::setScale(const Point3F& scale)
{
   mRange = scale.y > MinRange ? scale.y : MinRange;
   // The mean of x and z, held between MinRange and the range so that asin gets at most 1. Scale
   // (5, 10, 5) gives asin(0.5), 30 degrees, and an outer angle of 60.
   const F32 radius = std::max(std::min(mRange, (scale.x + scale.z) * 0.5f), MinRange);
   mOuterConeAngle = 2.0f * std::asin(radius / mRange) * 180.0f / M_PI_F;
   mInnerConeAngle = std::min(mInnerConeAngle, mOuterConeAngle);
   setMaskBits(UpdateMask);
   SceneObject::setScale(Point3F(radius, mRange, radius));
}

void SpotLight::packShape(U32 mask, BitStream* stream)
{
   if (stream->writeFlag(mask & UpdateMask))
   {
      stream->write(mRange);
      stream->write(mInnerConeAngle);
      stream->write(mOuterConeAngle);
   }
}

void SpotLight::unpackShape(BitStream* stream)
{
   if (stream->readFlag())
   {
      stream->read(&mRange);
      stream->read(&mInnerConeAngle);
      stream->read(&mOuterConeAngle);
   }
}

void SpotLight::renderViz(SceneState*)
{
   GFXDevice* device = GFX;
   if (!device)
      return;
   ColorI color = mColor.toColorI();
   color.alpha = 16;
   const MatrixF& mat = getTransform();
   const Point3F tip = mat.getPosition();
   const Point3F base = tip + mat.getForwardVector() * mRange;
   const F32 radius = std::sin(toRadians(mOuterConeAngle) * 0.5f) * mRange;
   device->getDrawer()->drawCone(VolumeDraw::stateDesc(), base, tip, radius, color);
}
