// The material control: its instance's life with the control's wake, and one quad drawn per pass.
#include "gui/controls/guiMaterialCtrl.h"

#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexColor.h"
#include "gfx/gfxVertexTypes.h"
#include "materials/baseMatInstance.h"
#include "materials/materialManager.h"
#include "math/mSceneMatrices.h"
#include "sceneGraph/renderInstance/sceneDrawData.h"

#include <cstring>

// Holds a material instance while the control is awake and draws it as a four-corner strip, once
// per pass. Field writes, script calls and waking all go through setMaterial, which replaces the
// instance; sleeping and destruction delete it. The name outlives the instance, so a material
// chosen during sleep is created at the next wake. Rendering has to cope with a null instance.
IMPLEMENT_CONOBJECT(GuiMaterialCtrl);

GuiMaterialCtrl::GuiMaterialCtrl() = default;

GuiMaterialCtrl::~GuiMaterialCtrl()
{
   dropInstance();
}

void GuiMaterialCtrl::initPersistFields()
{
   addGroup("Material");
   addProtectedField("materialName", TypeStringFilename, Offset(mMaterialName, GuiMaterialCtrl), &setMaterialProt,
                     &defaultProtectedGetFn);
   endGroup("Material");
   Parent::initPersistFields();
}

// Routing the field through setMaterial makes an assignment rebuild the instance as well as change
// the name. Null data counts as an empty name, which leaves no instance.
bool GuiMaterialCtrl::setMaterialProt(ConsoleObject* object, const char* data)
{
   static_cast<GuiMaterialCtrl*>(object)->setMaterial(data ? data : "");
   return false;
}

void GuiMaterialCtrl::dropInstance()
{
   // The control owns the instance. Clearing the pointer lets sleep, setMaterial and the
   // destructor each call this without deleting twice.
   delete mMaterialInst;
   mMaterialInst = nullptr;
}

bool GuiMaterialCtrl::setMaterial(const String& materialName)
{
   dropInstance();
   mMaterialName = materialName;
   if (!mMaterialName.isEmpty() && mAwake)
      if (MaterialManager* manager = MaterialManager::get())
         mMaterialInst = manager->createMatInstanceDefault(mMaterialName, getVertexLayoutPCT());
   return true;
}

bool GuiMaterialCtrl::onWake()
{
   // The base wake has to come first, because setMaterial creates an instance only when mAwake is
   // set.
   if (!GuiControl::onWake())
      return false;
   setActive(true);
   setMaterial(String(mMaterialName)); // a copy: setMaterial stores its argument
   return true;
}

void GuiMaterialCtrl::onSleep()
{
   dropInstance();
   Parent::onSleep();
}

void GuiMaterialCtrl::inspectPostApply()
{
   GuiControl::inspectPostApply();
}

void GuiMaterialCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControl::onRender(offset, updateRect);
   GFXDevice* device = GFXDevice::get();
   if (!mMaterialInst || !device)
      return;

   const F32 fill = device->getPixelCenterOffset();
   // The quad covers updateRect, shifted by the device's pixel centre offset: with 0.5, a 100 by
   // 50 rectangle at (10, 20) runs from (9.5, 19.5) to (109.5, 69.5).
   const F32 x = F32(updateRect.point.x) - fill, y = F32(updateRect.point.y) - fill;
   const F32 w = F32(updateRect.extent.x), h = F32(updateRect.extent.y);
   const U32 white = packVertexColor(ColorI(255, 255, 255, 255));
   // Strip order: the top two corners, then the bottom two, so corners 0-1-2 and 1-2-3 form the
   // two triangles drawn below.
   const GFXVertexPCT corners[4] = {{Point3F(x, y, 0), white, Point2F(0, 0)},
                                    {Point3F(x + w, y, 0), white, Point2F(1, 0)},
                                    {Point3F(x, y + h, 0), white, Point2F(0, 1)},
                                    {Point3F(x + w, y + h, 0), white, Point2F(1, 1)}};
   GFXVertexBufferHandleBase buffer;
   // The layout must agree with GFXVertexPCT and with the one the instance was created for in
   // setMaterial.
   buffer.set(device, 4, getVertexLayoutPCT(), sizeof(GFXVertexPCT), GFXBufferTypeVolatile);
   if (!buffer)
      return;
   void* dst = buffer->lock(0, 4);
   if (!dst)
      return;
   std::memcpy(dst, corners, sizeof(corners));
   buffer->unlock();
   device->setVertexBuffer(buffer);

   SceneMatrices matrices;
   matrices.setWorld(device->getWorldMatrix());
   matrices.setView(&device->getViewMatrix());
   matrices.setProjection(&device->getProjectionMatrix());
   SceneDrawData data;
   data.reset();
   // Each successful setupPass is followed by its scene data and transforms before the draw; the
   // loop ends when setupPass returns false.
   while (mMaterialInst->setupPass(nullptr, data))
   {
      mMaterialInst->setSceneInfo(nullptr, data);
      mMaterialInst->setTransforms(matrices, nullptr);
      device->drawPrimitive(GFXTriangleStrip, 0, 2);
   }
   // Unbinds the shader and texture stage 0 so that later drawing does not inherit them.
   device->setShader(nullptr);
   device->setTexture(0, nullptr);
}

ConsoleMethod(GuiMaterialCtrl, setMaterial, bool, 3, 3,
              "( string materialName )Set the material to be displayed in the control.")
{
   return object->setMaterial(argv[2]);
}
