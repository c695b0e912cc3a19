// Forms: the caption bar, its shortened caption, the one content child and the menu bar.
#include "gui/controls/guiFormCtrl.h"

#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/core/guiTypes.h"
#include "gui/editor/guiMenuBar.h"
#include "math/mMathFn.h"

#include <string>

// Draws a frame with a caption bar around one content control, plus an optional menu bar made in
// onAdd. Waking takes the font and measures the header; resizing needs both to choose between the
// full caption and a shortened one. The header's height also divides the pointer's work: a press
// above its lower edge locks the mouse and may begin a move, while a press below is passed to the
// child it hits.
IMPLEMENT_CONOBJECT(GuiFormCtrl);

GuiFormCtrl::GuiFormCtrl()
{
   mCaption = StringTable::insert("[none]", true);
   mSmallCaption = StringTable::insert("", true);
   mContentLibrary = StringTable::insert("");
   mContent = StringTable::insert("");
   mMinExtent.set(200, 100);
   mActive = true;
   setCanSaveDynamicFields(true);
   mIsContainer = true;
}

void GuiFormCtrl::initPersistFields()
{
   addField("Caption", TypeCaseString, Offset(mCaption, GuiFormCtrl));
   addField("ContentLibrary", TypeString, Offset(mContentLibrary, GuiFormCtrl));
   addField("Content", TypeString, Offset(mContent, GuiFormCtrl));
   addField("Movable", TypeBool, Offset(mMovable, GuiFormCtrl));
   addField("HasMenu", TypeBool, Offset(mHasMenu, GuiFormCtrl));
   Parent::initPersistFields();
}

void GuiFormCtrl::setCaption(const char* caption)
{
   mCaption = StringTable::insert(caption ? caption : "", true);
   setUpdate();
}

bool GuiFormCtrl::onCaptionBar(const GuiEvent& event) const
{
   // Only the height is compared, with the header size that onWake measured.
   return globalToLocalCoord(event.mousePoint).y < mHeaderSize.y;
}

// --- children -----------------------------------------------------------------------------------------------

bool GuiFormCtrl::onAdd()
{
   if (!GuiControl::onAdd())
      return false;
   // Without the menu profile the form is still added, just with no menu bar.
   if (mHasMenu && !mMenuBar && Sim::findObject("GuiFormMenuBarProfile"))
   {
      auto* bar = new GuiMenuBar;
      const struct
      {
         const char* field;
         const char* value;
      } fields[] = {
         {"profile", "GuiFormMenuBarProfile"},
         {"horizSizing", "right"},
         {"vertSizing", "bottom"},
         {"extent", "16 16"},
         {"minExtent", "16 16"},
         {"position", "0 0"},
         {"class", "FormMenuBarClass"},
      };
      // The fields are set before registration, so the bar already has its profile and class when
      // it is registered.
      for (const auto& f : fields)
         bar->setDataField(StringTable::insert(f.field), nullptr, f.value);
      // A bar that failed to register belongs to no group yet, so it is deleted here.
      if (!bar->registerObject())
         delete bar;
      else
      {
         bar->setProcessTicks(true);
         // Must come before addObject, which allows a second child only once mMenuBar is set and
         // recognises the bar by it.
         mMenuBar = bar;
         addObject(bar);
      }
   }
   return true;
}

void GuiFormCtrl::addObject(SimObject* object)
{
   // Adding a child that is already here changes nothing; it must not be counted against the limit
   // and sent to the parent.
   if (!object || object->getGroup() == this)
      return;
   // The menu bar does not use up the place for content: one child without it, two with it.
   const U32 full = mMenuBar ? 2 : 1;
   if (size() >= full)
   {
      Con::warnf("GuiFormCtrl::addObject - Forms may only have one *direct* child - Placing on Parent!");
      // A form outside any tree has no parent: the child waits in the group of loose controls.
      if (GuiControl* parent = getParent())
         parent->addObject(object);
      else if (SimGroup* loose = Sim::getGuiGroup())
         loose->addObject(object);
      return;
   }
   // Content is left out when the form is saved, unless it is a form itself. The menu bar's own
   // setting is not touched.
   if (auto* control = dynamic_cast<GuiControl*>(object); control && object != mMenuBar)
      control->setCanSave(dynamic_cast<GuiFormCtrl*>(object) != nullptr);
   Parent::addObject(object);
}

// --- waking and sizing --------------------------------------------------------------------------------------

bool GuiFormCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   mFont = mProfile->mFont;
   // Measured after the font is taken, as the header size is worked out from the profile and that
   // font.
   mHeaderSize = captionHeaderSize(mProfile, mFont.isNull() ? nullptr : static_cast<GFont*>(mFont));
   return true;
}

void GuiFormCtrl::onSleep()
{
   Parent::onSleep();
   // Lets go of the font; fitCaption does nothing until the next wake brings it back.
   mFont = Resource<GFont>();
}

void GuiFormCtrl::fitCaption(S32 width)
{
   if (mFont.isNull())
      return;
   // The room between the header's left inset and the right end piece: width 200, a piece 20 wide
   // and an inset of 16 leave 164.
   const S64 available = S64(width) - mProfile->getBitmapArrayRect(4).extent.x - mHeaderSize.x;
   if (S64(mFont->getStrWidth(mCaption)) <= available)
   {
      mUseSmallCaption = false;
      return;
   }
   mUseSmallCaption = true;
   // Stays empty if not even "..." fits.
   mSmallCaption = StringTable::insert("", true);
   // Prefixes end on whole characters, longest first.
   const std::string caption = mCaption;
   // Starts with the whole caption plus dots and ends at n = 0 with the dots alone; the test
   // before the decrement keeps the unsigned counter from running below zero in the body.
   for (size_t n = caption.size() + 1; n-- > 0;)
   {
      // Bytes of the form 10xxxxxx continue a UTF-8 character, so a cut in front of one would
      // split it. For "né", bytes 6e c3 a9, the cut at 2 is skipped and the next try is "n...".
      if (n < caption.size() && (U8(caption[n]) & 0xc0) == 0x80)
         continue;
      const std::string shortened = caption.substr(0, n) + "...";
      if (S64(mFont->getStrWidth(shortened.c_str())) < available)
      {
         mSmallCaption = StringTable::insert(shortened.c_str(), true);
         return;
      }
   }
}

bool GuiFormCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   if (!Parent::resize(newPosition, newExtent))
      return false;
   // False here does not mean that the bounds were refused: the parent class has already taken
   // them. Only fitting the caption and the script callback are left out, as the bitmap pieces are
   // needed for the former.
   if (!isAwake() || mProfile->mBitmapArrayRects.empty())
      return false;
   fitCaption(newExtent.x);
   if (isMethod("onResize"))
      Con::executef2(this, "onResize");
   return true;
}

// --- drawing ------------------------------------------------------------------------------------------------

void GuiFormCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device || !mProfile)
      return;
   GFXDrawer* drawer = device->getDrawer();
   const S32 h = mHeaderSize.y;
   const RectI body(offset.x, saturateS32(S64(offset.y) + h), getWidth(), saturateS32(S64(getHeight()) - h));
   if (mProfile->mOpaque)
      drawer->drawRectFill(body, mProfile->mFillColor);
   if (mProfile->mBorder != 0)
      renderBorder(body, mProfile);

   if (empty())
   {
      // The drawer's colour is shared with other drawing, so it is saved here and put back after
      // the text.
      const ColorI modulation = drawer->getBitmapModulation();
      drawer->setBitmapModulation(ColorI(0, 0, 0, 255));
      renderJustifiedText(body.point, body.extent, "[none]");
      drawer->setBitmapModulation(modulation);
   }

   GFXTextureObject* texture = mProfile->mTextureObject;
   // The bar uses pieces 2 to 4, so at least five must exist.
   if (mProfile->mBitmapArrayRects.size() > 4 && texture)
   {
      const RectI left = mProfile->getBitmapArrayRect(2), middle = mProfile->getBitmapArrayRect(3),
                  right = mProfile->getBitmapArrayRect(4);
      // Centres the pieces in the header: height 24 with a piece 20 high starts 12 - 10 = 2 below
      // the top.
      const S32 y = offset.y + h / 2 - middle.extent.y / 2;
      drawer->drawBitmapSR(texture, Point2I(offset.x, y), left);
      const S64 middleX = S64(offset.x) + left.extent.x;
      const S64 rightX = S64(offset.x) + getWidth() - right.extent.x;
      // One pixel wider than the gap: with width 200 and ends of 10, the middle runs from 10 for
      // 181 pixels. The right piece, drawn afterwards, covers the overlap.
      const S64 middleWidth = rightX - middleX + 1;
      // A form narrower than its two end pieces has no middle to draw. The source leaves out one
      // pixel column at each side of the piece.
      if (middleWidth > 0)
         drawer->drawBitmapStretchSR(texture, RectI(S32(middleX), y, S32(middleWidth), middle.extent.y),
                                     RectI(middle.point.x + 1, middle.point.y, middle.extent.x - 2, middle.extent.y));
      drawer->drawBitmapSR(texture, Point2I(S32(rightX), y), right);

      const ColorI modulation = drawer->getBitmapModulation();
      drawer->setBitmapModulation(mHover.mouseOver ? mProfile->mFontColors[1] : mProfile->mFontColors[0]);
      renderJustifiedText(Point2I(saturateS32(S64(offset.x) + mHeaderSize.x), offset.y),
                          Point2I(saturateS32(S64(getWidth()) - right.extent.x - mHeaderSize.x), h), getShownCaption());
      drawer->setBitmapModulation(modulation);
   }
   // Children are drawn last, so they lie over the body and the bar.
   renderChildControls(offset, updateRect);
}

// --- input --------------------------------------------------------------------------------------------------

void GuiFormCtrl::onMouseDown(const GuiEvent& event)
{
   if (onCaptionBar(event))
   {
      mouseLock();
      mMouseMovingWin = mMovable;
      mHover.depressed = true;
      setUpdate();
   }
   mOrigBounds = getBounds();
   mMouseDownPosition = event.mousePoint;
   // A press on the bar of a form that cannot move goes on to the hit test below, with the lock
   // still held.
   if (mMouseMovingWin)
   {
      mouseLock();
      return;
   }
   GuiControl* hit = findHitControl(globalToLocalCoord(event.mousePoint));
   // Leaving out this form keeps the call from recursing into itself.
   if (hit && hit != this)
      hit->onMouseDown(event);
}

void GuiFormCtrl::onMouseUp(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   if (!mActive)
      return;
   // Each press on the caption bar decides afresh whether the form is being moved.
   mMouseMovingWin = false;
   mHover.depressed = false;
   mouseUnlock();
   setUpdate();
}

void GuiFormCtrl::onMouseMove(const GuiEvent& event)
{
   mHover.moved(onCaptionBar(event), isMouseLocked());
}

void GuiFormCtrl::onMouseEnter(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   setUpdate();
   mHover.crossed(true, isMouseLocked());
}

void GuiFormCtrl::onMouseLeave(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   setUpdate();
   mHover.crossed(false, isMouseLocked());
}

// --- console ------------------------------------------------------------------------------------------------

ConsoleMethod(GuiFormCtrl, setCaption, void, 3, 3, "setCaption(caption) - Sets the title of the Form")
{
   object->setCaption(argv[2]);
}

ConsoleMethod(GuiFormCtrl, getMenuID, S32, 2, 2, "Returns the ID of the Form Menu")
{
   // Script gets 0 when the form has no menu bar.
   return object->getMenuBar() ? S32(object->getMenuBar()->getId()) : 0;
}
