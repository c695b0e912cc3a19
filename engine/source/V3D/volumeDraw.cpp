// The volumes' draw state and frame.
#include "V3D/volumeDraw.h"

#include "gfx/gfxDevice.h"

GFXStateBlockDesc VolumeDraw::stateDesc()
{
   GFXStateBlockDesc desc;
   desc.setZReadWrite(true, false);
   desc.setBlend(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha);
   desc.setCullMode(GFXCullNone);
   return desc;
}

void VolumeDraw::pushFrame(GFXDevice* device, const MatrixF& placement, const Point3F& scale)
{
   device->pushWorldMatrix();
   MatrixF world = device->getWorldMatrix();
   MatrixF frame = placement;
   frame.scale(scale);
   world.mul(frame);
   device->setWorldMatrix(world);
}

void VolumeDraw::popFrame(GFXDevice* device)
{
   device->popWorldMatrix();
}
