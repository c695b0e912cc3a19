// Panes: the header (arrow, caption, bar), collapsing to it, and the caption from a language table.
#include "gui/controls/guiPaneCtrl.h"

#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiTypes.h"
#include "math/mMathFn.h"

// Shows a header above one child and collapses to that header on a click or a script call. Waking
// fetches the font and measures the header, whose height then drives hit tests, layout and
// drawing. setCollapsed changes the flag before calling resize, which lays out the child only
// while the pane is open. mSavedExtent carries the open height across a collapse.
IMPLEMENT_CONOBJECT(GuiPaneControl);

GuiPaneControl::GuiPaneControl()
{
   mCaption = StringTable::insert("A Pane", true);
   mCaptionID = StringTable::insert("");
   mMinExtent.set(16, 16);
   mActive = true;
   mIsContainer = true;
}

void GuiPaneControl::initPersistFields()
{
   addField("caption", TypeCaseString, Offset(mCaption, GuiPaneControl));
   addField("captionID", TypeString, Offset(mCaptionID, GuiPaneControl));
   addField("collapsable", TypeBool, Offset(mCollapsable, GuiPaneControl));
   addField("barBehindText", TypeBool, Offset(mBarBehindText, GuiPaneControl));
   Parent::initPersistFields();
}

GuiControl* GuiPaneControl::firstChild() const
{
   // Only the first child is laid out and hidden with the pane. The result is null when there is
   // none or it is not a GuiControl.
   return empty() ? nullptr : dynamic_cast<GuiControl*>(at(0));
}

bool GuiPaneControl::onHeader(const GuiEvent& event) const
{
   // Only the height is compared, so the whole width of the header responds, not just the arrow.
   return globalToLocalCoord(event.mousePoint).y < mHeaderSize.y;
}

bool GuiPaneControl::onWake()
{
   if (!Parent::onWake())
      return false;
   // The font has to be fetched before the header is measured from it.
   mFont = mProfile->mFont;
   if (mCaptionID && mCaptionID[0])
      setCaptionIDName(mCaptionID);
   mHeaderSize = captionHeaderSize(mProfile, mFont.isNull() ? nullptr : static_cast<GFont*>(mFont));
   return true;
}

void GuiPaneControl::onSleep()
{
   Parent::onSleep();
   mFont = Resource<GFont>();
}

void GuiPaneControl::setCaptionIDName(const char* name)
{
   // The name is that of a console variable holding the string id. -1 stands for an unset
   // variable, in which case the present caption and id name stay.
   const S32 id = name && name[0] ? Con::getIntVariable(name, -1) : -1;
   if (id == -1)
      return;
   mCaptionID = StringTable::insert(name);
   setCaptionID(id);
}

void GuiPaneControl::setCaptionID(S32 id)
{
   // An id without a text leaves the caption as it was.
   if (const char* text = getGuiString(U32(id)))
      mCaption = StringTable::insert(text, true);
}

bool GuiPaneControl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   if (!Parent::resize(newPosition, newExtent))
      return false;
   // Keeps the saved width current even while collapsed. A 200 by 150 pane collapsed to a height
   // of 20 and then widened to 300 reopens at 300 by 150.
   mSavedExtent.x = getWidth();
   GuiControl* child = firstChild();
   if (mCollapsed || !child)
      return true;
   // The child gets the full width and what remains under the header: 150 - 20 = 130. The
   // subtraction is done in 64 bits and clamped.
   child->resize(Point2I(0, mHeaderSize.y), Point2I(newExtent.x, saturateS32(S64(newExtent.y) - mHeaderSize.y)));
   return true;
}

void GuiPaneControl::setCollapsed(bool collapsed)
{
   GuiControl* child = firstChild();
   if (!child || !mCollapsable)
      return;
   if (mCollapsed && !collapsed)
   {
      // Cleared before resize, which would otherwise skip the child's layout.
      mCollapsed = false;
      resize(getPosition(), mSavedExtent);
      child->setVisible(true);
   }
   else if (!mCollapsed && collapsed)
   {
      mCollapsed = true;
      // The full extent must be saved before shrinking, or the open height would be lost. With the
      // flag already set, the resize below leaves the child's size alone.
      mSavedExtent = getExtent();
      resize(getPosition(), Point2I(getWidth(), mHeaderSize.y));
      child->setVisible(false);
   }
}

// --- input --------------------------------------------------------------------------------------------------

void GuiPaneControl::onMouseDown(const GuiEvent& event)
{
   if (!mCollapsable || !onHeader(event))
      return;
   // Locking the mouse brings the release back here even if the pointer has left the pane.
   mouseLock();
   mHover.depressed = true;
}

void GuiPaneControl::onMouseUp(const GuiEvent& event)
{
   if (!mActive || !mCollapsable)
      return;
   mouseUnlock();
   // Toggles only if both press and release fell on the header; sliding off before letting go
   // cancels the click.
   if (onHeader(event) && mHover.depressed)
      setCollapsed(!mCollapsed);
   mHover.depressed = false;
}

void GuiPaneControl::onMouseMove(const GuiEvent& event)
{
   mHover.moved(onHeader(event), isMouseLocked());
}

void GuiPaneControl::onMouseEnter(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   mHover.crossed(true, isMouseLocked());
   setUpdate();
}

void GuiPaneControl::onMouseLeave(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   mHover.crossed(false, isMouseLocked());
   setUpdate();
}

// --- drawing ------------------------------------------------------------------------------------------------

void GuiPaneControl::onRender(Point2I offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device || !mProfile)
      return;
   GFXDrawer* drawer = device->getDrawer();
   GFXTextureObject* texture = mProfile->mTextureObject;
   const S32 cells = S32(mProfile->mBitmapArrayRects.size());
   // Cell 0 is the arrow of a collapsed pane and cell 1 that of an open one, so at least two cells
   // are needed.
   if (cells > 1 && mCollapsable && texture)
      drawer->drawBitmapSR(texture, offset, mProfile->getBitmapArrayRect(mCollapsed ? 0 : 1));

   // drawCaption writes the width through its reference capture. Drawn before the bar, it pushes
   // the bar's start to the right; without a font it stays 0.
   S32 textWidth = 0;
   auto drawCaption = [&]()
   {
      if (mFont.isNull())
         return;
      drawer->setBitmapModulation(mHover.mouseOver ? mProfile->mFontColors[1] : mProfile->mFontColors[0]);
      textWidth = S32(drawer->drawText(mFont, Point2I(saturateS32(S64(offset.x) + mHeaderSize.x), offset.y), mCaption,
                                       mProfile->mFontColors));
      drawer->clearBitmapModulation();
   };
   if (!mBarBehindText)
      drawCaption();

   // Cells 2, 3 and 4 are the bar's left end, middle and right end.
   if (cells > 4 && texture)
   {
      const RectI left = mProfile->getBitmapArrayRect(2), middle = mProfile->getBitmapArrayRect(3),
                  right = mProfile->getBitmapArrayRect(4);
      const S32 y = offset.y + mHeaderSize.y / 2 - middle.extent.y / 2;
      const S32 startX = offset.x + mHeaderSize.x + (mBarBehindText ? 0 : textWidth);
      const S32 rightX = offset.x + getWidth() - right.extent.x;
      drawer->drawBitmapSR(texture, Point2I(startX, y), left);
      const S32 middleX = startX + left.extent.x;
      // The source drops one column on each side, so the middle cell must be wider than 2. With
      // startX 60, a left end of 8 and rightX 192, the stretch covers 68 to 192; it is skipped
      // when the ends meet.
      if (rightX > middleX && middle.extent.x > 2)
         drawer->drawBitmapStretchSR(texture, RectI(middleX, y, rightX - middleX, middle.extent.y),
                                     RectI(middle.point.x + 1, middle.point.y, middle.extent.x - 2, middle.extent.y));
      drawer->drawBitmapSR(texture, Point2I(rightX, y), right);
   }
   if (mBarBehindText)
      drawCaption();

   if (!mCollapsed)
      renderChildControls(offset, updateRect);
}

// --- console ------------------------------------------------------------------------------------------------

ConsoleMethod(GuiPaneControl, setCollapsed, void, 3, 3, "(bool)")
{
   // Script follows the same rules as a click: without a child, or when not collapsable, nothing
   // happens.
   object->setCollapsed(stringToBool(argv[2]));
}
