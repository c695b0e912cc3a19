// The rich text control's hit tests, caret and mouse selection, links pressed and followed ("onURL"), the
// hand cursor over links, and copying the selection.
#include "gui/controls/guiMLTextCtrl.h"

#include "gui/controls/guiCursorShape.h"
#include "gui/controls/guiScrollCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "platform/event.h"
#include "platform/platformClipboard.h"
#include "windowManager/platformCursorController.h"

namespace
{
   constexpr U8 kCtrlKeys = 0x0C;
   /// A press and release closer than this (in pixels) is a click, which drops the selection.
   constexpr F32 kClickDistance = 3.0f;
}

// --- hit tests -----------------------------------------------------------------------------------------------

GuiMLTextCtrl::TextRun* GuiMLTextCtrl::runAtPoint(const Point2I& local)
{
   if (mDirty)
      reflow();
   for (LayoutLine* line = mLineList; line; line = line->next)
   {
      if (local.y < line->y)
         return nullptr;
      if (line->y + S32(line->height) <= local.y)
         continue;
      for (TextRun* run = line->runs; run; run = run->next)
      {
         if (run->x > local.x)
            return nullptr;
         if (local.x < run->x + S32(run->width))
            return run;
      }
      return nullptr;
   }
   return nullptr;
}

S32 GuiMLTextCtrl::positionAtPoint(const Point2I& local)
{
   if (mDirty)
      reflow();
   const UTF16* text = mTextBuffer.getPtr();
   for (LayoutLine* line = mLineList; line; line = line->next)
   {
      if (local.y < line->y)
         return S32(line->textStart);
      if (line->y + S32(line->height) <= local.y)
         continue;
      for (TextRun* run = line->runs; run; run = run->next)
      {
         if (local.x < run->x)
            return S32(run->start);
         if (local.x < run->x + S32(run->width))
            return S32(run->start +
                       run->style->font->font->findBreak(text + run->start, run->length, U32(local.x - run->x), false));
      }
      return S32(line->textStart + line->textLength);
   }
   return S32(mTextBuffer.length()) - 1;
}

void GuiMLTextCtrl::caretGeometry(Point2I& top, Point2I& bottom, ColorI& color)
{
   if (mDirty)
      reflow();
   color = mProfile ? mProfile->mCursorColor : ColorI();
   if (!mLineList)
   {
      top.set(0, 0);
      const S32 height = mProfile && !mProfile->mFont.isNull() ? S32(mProfile->mFont->getHeight()) : 0;
      bottom.set(0, height);
      return;
   }
   LayoutLine* line = mLineList;
   while (line->textStart + line->textLength < mCursorPosition && line->next)
      line = line->next;
   S32 x = 0;
   for (TextRun* run = line->runs; run; run = run->next)
   {
      if (mCursorPosition < run->start)
      {
         x = run->x;
         break;
      }
      if (mCursorPosition <= run->start + run->length)
      {
         x = run->x + S32(run->style->font->font->measureText(mTextBuffer.getPtr() + run->start,
                                                               mCursorPosition - run->start));
         color = run->style->color;
         break;
      }
      x = run->x + S32(run->width);
   }
   top.set(x, line->y);
   bottom.set(x, line->y + S32(line->height));
}

bool GuiMLTextCtrl::setCaretClamped(S32 position)
{
   const S32 length = S32(mTextBuffer.length());
   if (position < 0)
   {
      mCursorPosition = 0;
      return true;
   }
   if (position >= length)
   {
      mCursorPosition = U32(length);
      return true;
   }
   mCursorPosition = U32(position);
   return false;
}

void GuiMLTextCtrl::keepCaretVisible()
{
   if (!scrollParent())
      return;
   Point2I top, bottom;
   ColorI color;
   caretGeometry(top, bottom, color);
   scrollParentToShow(RectI(top.x, top.y, 1, bottom.y - top.y));
}

void GuiMLTextCtrl::copyRangeToClipboard(U32 from, U32 to)
{
   if (to < from)
      return;
   UTF8* text = mTextBuffer.createSubstring8(from, to - from + 1);
   Platform::setClipboard(text);
   delete[] text;
}

// --- mouse ---------------------------------------------------------------------------------------------------

void GuiMLTextCtrl::onMouseDown(const GuiEvent& event)
{
   if (!mActive)
      return;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   TextRun* run = runAtPoint(local);
   // A link pressed before and released elsewhere is no longer pressed: left over, a press on plain text
   // dragged onto it would follow it.
   if (mHitLink)
      mHitLink->pressed = false;
   mHitLink = nullptr;
   if (run && run->link && !mIsEditCtrl)
   {
      mouseLock();
      mHitLink = run->link;
      mHitLink->pressed = true;
   }
   setFirstResponder();
   mouseLock();
   mSelectionActive = false;
   mSelectionAnchor = U32(getMax(getMin(positionAtPoint(local), S32(mTextBuffer.length())), 0));
   mSelectionAnchorDropped = event.mousePoint;
   mVertMoveAnchorValid = false;
   setUpdate();
}

void GuiMLTextCtrl::onMouseDragged(const GuiEvent& event)
{
   if (!mActive || !isMouseLocked())
      return;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   if (mHitLink)
   {
      TextRun* run = runAtPoint(local);
      // The layout may have been made again since the press.
      if (mHitLink)
         mHitLink->pressed = run && run->link == mHitLink;
      setUpdate();
      return;
   }
   const U32 position = U32(getMax(getMin(positionAtPoint(local), S32(mTextBuffer.length())), 0));
   if (position == mSelectionAnchor)
      mSelectionActive = false;
   else
   {
      mSelectionActive = true;
      mSelectionStart = getMin(position, mSelectionAnchor);
      mSelectionEnd = getMax(position, mSelectionAnchor) - 1;
   }
   setCaretClamped(S32(position));
   mDirty = true;
   setUpdate();
}

void GuiMLTextCtrl::onMouseUp(const GuiEvent& event)
{
   if (!mActive || !isMouseLocked())
      return;
   mouseUnlock();
   const Point2I local = globalToLocalCoord(event.mousePoint);
   if (mHitLink)
   {
      TextRun* run = runAtPoint(local);
      if (mHitLink && run && run->link == mHitLink && mHitLink->pressed)
      {
         mHitLink->pressed = false;
         UTF8* target = mTextBuffer.createSubstring8(mHitLink->targetStart, mHitLink->targetLength);
         mHitLink = nullptr;
         SimObjectPtr<GuiMLTextCtrl> self(this);
         Con::executef3(this, "onURL", target);
         delete[] target;
         if (self)
            setUpdate();
         return;
      }
   }
   const Point2F moved(F32(event.mousePoint.x - mSelectionAnchorDropped.x),
                       F32(event.mousePoint.y - mSelectionAnchorDropped.y));
   if (moved.len() < kClickDistance)
      mSelectionActive = false;
   setCaretClamped(positionAtPoint(local));
   mVertMoveAnchorValid = false;
   setUpdate();
}

void GuiMLTextCtrl::getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastEvent)
{
   if (!mUseURLMouseCursor)
   {
      Parent::getCursor(cursor, showCursor, lastEvent);
      return;
   }
   TextRun* run = runAtPoint(globalToLocalCoord(lastEvent.mousePoint));
   GuiCursorShape::show(this, run && run->link && !mIsEditCtrl ? S32(SystemCursor::Hand) : -1);
}

// --- keys ----------------------------------------------------------------------------------------------------

bool GuiMLTextCtrl::onKeyDown(const GuiEvent& event)
{
   if ((event.modifier & kCtrlKeys) && event.keyCode == S32(EngineKey::A + 2))
   {
      if (mSelectionActive)
      {
         copyRangeToClipboard(mSelectionStart, mSelectionEnd);
         setUpdate();
      }
      return true;
   }
   return Parent::onKeyDown(event);
}
