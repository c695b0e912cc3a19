// The road-type editors' shared modes, keys and state blocks.
#include "worldEditor/guiRoadEditorBase.h"

#include "console/console.h"
#include "gfx/gfxDevice.h"
#include "platform/event.h"

bool GuiRoadEditorBase::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (GFXDevice* device = GFXDevice::get())
   {
      GFXStateBlockDesc desc;
      desc.setCullMode(GFXCullNone);
      desc.setBlend(false);
      desc.setZReadWrite(false, false);
      mZDisableSB = device->createStateBlock(desc);
      desc.setZReadWrite(true, true);
      mZEnableSB = device->createStateBlock(desc);
   }
   return true;
}

void GuiRoadEditorBase::onSleep()
{
   Parent::onSleep();
   mMode = mModes.select;
   mHoverNode = -1;
   clearHoverRoad();
   setSelectedNode(-1);
}

bool GuiRoadEditorBase::onKeyDown(const GuiEvent& event)
{
   if (event.keyCode == EngineKey::Return && mMode == mModes.addNode)
   {
      deleteSelectedNode();
      setMode(mModes.addRoad, false);
      return true;
   }
   return false;
}

void GuiRoadEditorBase::get3DCursor(GuiCursor*& cursor, bool& visible, const MouseEvent3D& event)
{
   VARNOK_UNUSED(event);
   getDefaultCursor(cursor, visible);
}

void GuiRoadEditorBase::setMode(const String& mode, bool sync)
{
   mMode = mode;
   if (sync)
      Con::executef3(this, "paletteSync", mode.utf8());
}

S32 GuiRoadEditorBase::gizmoMode() const
{
   if (mMode == mModes.move)
      return MoveMode;
   if (mMode == mModes.scale)
      return ScaleMode;
   if (mMode == mModes.rotate)
      return RotateMode;
   return -1;
}
