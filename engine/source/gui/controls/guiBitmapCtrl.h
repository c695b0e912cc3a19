// GuiBitmapCtrl: one picture, stretched over the control or tiled from a start offset. The picture comes
// from a file named by "bitmap", or is handed over as a texture that already exists ("texhandle").
#pragma once

#include "core/util/str.h"
#include "gfx/gfxTextureHandle.h"
#include "gui/core/guiControl.h"

class GuiBitmapCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiBitmapCtrl();

   static void initPersistFields();

   /// Stores the name; while awake loads it (an empty name drops the picture) and, with resize, takes
   /// the picture's size and refits to the parent.
   void setBitmap(const char* name, bool resize = false);
   /// Holds the given texture (the name becomes "texhandle"); it survives sleep.
   void assignTexture(GFXTextureObject* texture, bool resize = false);
   /// The tiling offset, centred on a held texture and brought into 0..255 on each axis.
   void setValue(S32 x, S32 y);

   const String& getBitmapName() const { return mBitmapName; }
   GFXTextureObject* getTexture() const { return mTextureObject; }
   const Point2I& getStartOffset() const { return mStartOffset; }
   bool isWrapped() const { return mWrap; }

   void inspectPostApply() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;

   DECLARE_CONOBJECT(GuiBitmapCtrl);
   DECLARE_CATEGORY("Gui Images");
   DECLARE_DESCRIPTION("A control that displays a single, static image from a file.\n"
                       "The bitmap can either be tiled or stretched inside the control.");

protected:
   /// Draws the held picture as the control does, tiled or stretched, with the given filter.
   void drawPicture(Point2I offset, GFXTextureFilterType filter);
   bool holdsHandedTexture() const;

   String mBitmapName;
   GFXTexHandle mTextureObject;
   Point2I mStartOffset = Point2I(0, 0);
   bool mWrap = false;

private:
   static bool setBitmapProt(ConsoleObject* object, const char* data);
};
