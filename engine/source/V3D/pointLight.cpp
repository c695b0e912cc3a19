// PointLight: its radius field, its shape and scale, its update block and its editor sphere.
#include "V3D/pointLight.h"

#include "V3D/volumeDraw.h"
#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "lighting/lightInfo.h"

IMPLEMENT_CO_NETOBJECT_V1(PointLight);

PointLight::PointLight()
{
   mLight->type = LightInfo::Point;
}

void PointLight::initPersistFields()
{
   addGroup("Light");
   addField("radius", TypeF32, Offset(mRadius, PointLight));
   endGroup("Light");
   Parent::initPersistFields();
   removeField("scale");
}

void PointLight::conformLights()
{
   mLight->transform = getTransform();
   mLight->range = Point3F(mRadius, mRadius, mRadius);
   conformCommon();
   mObjBox = Box3F(-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f);
   mObjScale = Point3F(mRadius, mRadius, mRadius);
   // Through LightBase, so that the world box follows the new scale and the clients hear of it.
   setTransform(getTransform());
}

void PointLight::setScale(const Point3F& scale)
{
   mRadius = (scale.x + scale.y + scale.z) / 3.0f;
   setMaskBits(UpdateMask);
   SceneObject::setScale(Point3F(mRadius, mRadius, mRadius));
}

void PointLight::packShape(U32 mask, BitStream* stream)
{
   if (stream->writeFlag(mask & UpdateMask))
      stream->write(mRadius);
}

void PointLight::unpackShape(BitStream* stream)
{
   if (stream->readFlag())
      stream->read(&mRadius);
}

void PointLight::renderViz(SceneState*)
{
   GFXDevice* device = GFX;
   if (!device)
      return;
   ColorI color = mColor.toColorI();
   color.alpha = 16;
   device->getDrawer()->drawSphere(VolumeDraw::stateDesc(), mRadius, getPosition(), color);
}
