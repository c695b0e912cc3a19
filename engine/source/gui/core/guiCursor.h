// GuiCursor: a named script object that describes a software mouse cursor, drawn by the canvas when the
// platform cursor is not shown: a bitmap, the pixel of it that marks the cursor position, and an offset in
// units of the bitmap's size.
#pragma once

#include "console/objects/simObject.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mPoint2.h"

class GuiCursor : public SimObject
{
   typedef SimObject Parent;

public:
   GuiCursor() = default;

   static void initPersistFields();
   /// Joins "GuiDataGroup".
   bool onAdd() override;

   /// Draws the bitmap (loaded on first use) at pos moved back by the render offset.
   void render(const Point2I& pos);

   const Point2I& getHotSpot() const { return mHotSpot; }
   const Point2I& getExtent() const { return mExtent; }

   DECLARE_CONOBJECT(GuiCursor);

private:
   Point2I mHotSpot;
   Point2F mRenderOffset;
   StringTableEntry mBitmapName = nullptr;
   Point2I mExtent = Point2I(1, 1);
   GFXTexHandle mTextureObject;
};
