// The full-screen picture: loaded at wake from its name or its variable, stretched when drawn.
#include "gui/controls/guiChunkedBitmapCtrl.h"
#include "gui/controls/guiBitmapRename.h"

#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTextureProfile.h"

// Shows one texture stretched over the whole control, beneath its children. onWake loads it from
// the bitmap name or from the value of the console variable, and onSleep lets it go. A changed
// name or variable therefore shows only after the control has slept and woken again.
IMPLEMENT_CONOBJECT(GuiChunkedBitmapCtrl);

GuiChunkedBitmapCtrl::GuiChunkedBitmapCtrl() : mBitmapName(StringTable::insert("")) {}

void GuiChunkedBitmapCtrl::initPersistFields()
{
   addGroup("GuiChunkedBitmapCtrl");
   addField("bitmap", TypeFilename, Offset(mBitmapName, GuiChunkedBitmapCtrl));
   addField("useVariable", TypeBool, Offset(mUseVariable, GuiChunkedBitmapCtrl));
   addField("tile", TypeBool, Offset(mTile, GuiChunkedBitmapCtrl));
   endGroup("GuiChunkedBitmapCtrl");
   Parent::initPersistFields();
}

void GuiChunkedBitmapCtrl::setBitmap(const char* name)
{
   renameControlBitmap(*this, mBitmapName, name);
}

bool GuiChunkedBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // A texture still held is kept, so waking again does not load it twice.
   if (mChunkTexture)
      return true;
   const bool named = mBitmapName && *mBitmapName;
   const bool fromVariable = mUseVariable && mConsoleVariable && *mConsoleVariable;
   // With nothing to load the control still wakes; it then draws only its children.
   if (!named && !fromVariable)
      return true;
   if (mUseVariable)
      mChunkTexture.set(Con::getVariable(mConsoleVariable), &GFXDefaultGUIProfile,
                        String::ToString("%s() - mTexHandle (line %d)", "GuiChunkedBitmapCtrl::onWake", 93));
   else
      mChunkTexture.set(mBitmapName, &GFXDefaultGUIProfile,
                        String::ToString("%s() - mTexHandle (line %d)", "GuiChunkedBitmapCtrl::onWake", 95));
   return true;
}

void GuiChunkedBitmapCtrl::onSleep()
{
   // Must be cleared here, or the test in onWake would keep the old picture at the next wake.
   mChunkTexture = nullptr;
   Parent::onSleep();
}

void GuiChunkedBitmapCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (mChunkTexture && device)
   {
      GFXTextureObject* texture = mChunkTexture;
      device->getDrawer()->clearBitmapModulation();
      // The source is the whole texture, so a 512 × 512 picture on a 1024 × 768 control is scaled
      // by 2 across and 1.5 down.
      device->getDrawer()->drawBitmapStretchSR(
         texture, RectI(offset, getExtent()),
         RectI(0, 0, S32(texture->mBitmapSize.x), S32(texture->mBitmapSize.y)), 0, GFXTextureFilterLinear);
   }
   renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiChunkedBitmapCtrl, setBitmap, void, 3, 3, "(string filename)Set the bitmap contained in this control.")
{
   object->setBitmap(argv[2]);
}
