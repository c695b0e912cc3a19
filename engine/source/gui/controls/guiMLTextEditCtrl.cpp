// The editable rich text control: inserting and removing text, the caret drawn and moved by keys, the
// clipboard keys and Escape.
#include "gui/controls/guiMLTextEditCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/strings/unicode.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "platform/event.h"
#include "platform/platformClipboard.h"
#include "sfx/sfxSystem.h"
#include "windowManager/win32/winKeyboard.h"

#include <string>

IMPLEMENT_CONOBJECT(GuiMLTextEditCtrl);

namespace
{
   constexpr U8 kShiftKeys = 0x03;
   constexpr U8 kCtrlKeys = 0x0C;
   constexpr U8 kAltKeys = 0x30;
   constexpr S32 kKeyC = S32(EngineKey::A + 2);
   constexpr S32 kKeyV = S32(EngineKey::A + 21);
   constexpr S32 kKeyX = S32(EngineKey::A + 23);
}

GuiMLTextEditCtrl::GuiMLTextEditCtrl() : mEscapeCommand(StringTable::insert(""))
{
   mIsEditCtrl = true;
   mActive = true;
   mVertMoveAnchorValid = false;
}

void GuiMLTextEditCtrl::initPersistFields()
{
   addField("escapeCommand", TypeString, Offset(mEscapeCommand, GuiMLTextEditCtrl));
   Parent::initPersistFields();
}

// --- text changes --------------------------------------------------------------------------------------------

void GuiMLTextEditCtrl::removeText(U32 from, U32 to)
{
   const U32 length = mTextBuffer.length();
   to = getMin(to, length);
   if (from >= to)
      return;
   mTextBuffer.cut(from, to - from);
   if (mCursorPosition > from)
      mCursorPosition = mCursorPosition <= to ? from : mCursorPosition - (to - from);
   mDirty = true;
}

void GuiMLTextEditCtrl::insertUnits(const UTF16* text, U32 count, U32 position)
{
   // The text stays below "maxChars" characters; a text without room plays the denied sound.
   const U32 length = mTextBuffer.length();
   U32 room = count;
   if (mMaxChars > 0 && length + 1 + count > U32(mMaxChars))
      room = U32(mMaxChars) > length + 1 ? U32(mMaxChars) - (length + 1) : 0;
   if (room == 0)
   {
      if (count > 0)
         playDeniedSound();
      return;
   }
   position = getMin(position, length);
   mTextBuffer.insert(position, text, room);
   if (mCursorPosition >= position)
      mCursorPosition += room;
   mDirty = true;
}

void GuiMLTextEditCtrl::insertText(const char* text, U32 byteLength, U32 position)
{
   // Counted in characters (one UTF-16 unit each), so a cut never splits one.
   const StringBuffer units(std::string(text ? text : "", text ? byteLength : 0).c_str());
   insertUnits(units.getPtr(), units.length(), position);
}

void GuiMLTextEditCtrl::replaceSelection()
{
   if (!mSelectionActive)
      return;
   mSelectionActive = false;
   removeText(mSelectionStart, mSelectionEnd + 1);
   mCursorPosition = mSelectionStart;
}

void GuiMLTextEditCtrl::playDeniedSound()
{
   if (!mDeniedSound)
      return;
   if (SFXSystem* system = SFXSystem::getSingleton())
      system->playOnce(mDeniedSound);
}

// --- caret keys ----------------------------------------------------------------------------------------------

GuiMLTextCtrl::LayoutLine* GuiMLTextEditCtrl::caretLine() const
{
   LayoutLine* line = mLineList;
   while (line && line->next && line->textStart + line->textLength < mCursorPosition)
      line = line->next;
   return line;
}

void GuiMLTextEditCtrl::deleteByKey(const GuiEvent& event)
{
   if (mSelectionActive)
   {
      replaceSelection();
      return;
   }
   if (event.keyCode == S32(EngineKey::Backspace))
   {
      if (mCursorPosition > 0)
         removeText(mCursorPosition - 1, mCursorPosition);
   }
   else if (mCursorPosition < mTextBuffer.length())
      removeText(mCursorPosition, mCursorPosition + 1);
   setUpdate();
}

void GuiMLTextEditCtrl::moveCaretByKey(const GuiEvent& event)
{
   if (event.modifier & kShiftKeys)
      return;
   mSelectionActive = false;
   const S32 key = event.keyCode;
   if (key == S32(EngineKey::Left) || key == S32(EngineKey::Right))
   {
      if (key == S32(EngineKey::Left) && mCursorPosition > 0)
         --mCursorPosition;
      else if (key == S32(EngineKey::Right) && mCursorPosition < mTextBuffer.length())
         ++mCursorPosition;
      mVertMoveAnchorValid = false;
      setUpdate();
      keepCaretVisible();
      return;
   }
   if (mDirty)
      reflow();
   LayoutLine* line = caretLine();
   if (!line)
      return;
   if (key == S32(EngineKey::Home) || key == S32(EngineKey::End))
   {
      if (key == S32(EngineKey::Home))
         mCursorPosition = line->runs ? line->runs->start : line->textStart;
      else
         mCursorPosition = line->textStart + line->textLength;
      mVertMoveAnchorValid = false;
      setUpdate();
      keepCaretVisible();
      return;
   }
   const bool up = key == S32(EngineKey::Up);
   if ((up && line == mLineList) || (!up && !line->next))
      return;
   if (!mVertMoveAnchorValid)
   {
      Point2I top, bottom;
      ColorI color;
      caretGeometry(top, bottom, color);
      mVertMoveAnchor = top.x;
      mVertMoveAnchorValid = true;
   }
   const Point2I target(mVertMoveAnchor, up ? line->y - 1 : line->y + S32(line->height) + 1);
   if (setCaretClamped(positionAtPoint(target)))
      mVertMoveAnchorValid = false;
   setUpdate();
   keepCaretVisible();
}

bool GuiMLTextEditCtrl::onKeyDown(const GuiEvent& event)
{
   if (!mActive)
      return false;
   setUpdate();
   const bool ctrl = (event.modifier & kCtrlKeys) != 0;
   const bool shift = (event.modifier & kShiftKeys) != 0;
   const bool alt = (event.modifier & kAltKeys) != 0;
   const S32 key = event.keyCode;
   if (ctrl)
   {
      if (key == kKeyC)
      {
         if (mSelectionActive)
         {
            copyRangeToClipboard(mSelectionStart, mSelectionEnd);
            mCursorPosition = mSelectionEnd + 1;
         }
         return true;
      }
      if (key == kKeyX)
      {
         if (mSelectionActive)
         {
            copyRangeToClipboard(mSelectionStart, mSelectionEnd);
            replaceSelection();
         }
         return true;
      }
      if (key == kKeyV)
      {
         const char* clip = Platform::getClipboard();
         if (clip && clip[0])
         {
            replaceSelection();
            insertText(clip, U32(dStrlen(clip)), mCursorPosition);
         }
         return true;
      }
   }
   else if (shift)
   {
      if (key == S32(EngineKey::Tab))
         return Parent::onKeyDown(event);
   }
   else if (!alt)
   {
      switch (key)
      {
         case EngineKey::Backspace:
         case EngineKey::Delete: deleteByKey(event); return true;
         case EngineKey::Tab:
         case EngineKey::Return:
         {
            const UTF16 c = key == S32(EngineKey::Tab) ? UTF16('\t') : UTF16('\n');
            replaceSelection();
            insertUnits(&c, 1, mCursorPosition);
            return true;
         }
         case EngineKey::Escape:
            if (mEscapeCommand && mEscapeCommand[0])
            {
               Con::evaluate(mEscapeCommand, false);
               return true;
            }
            return Parent::onKeyDown(event);
         case EngineKey::End:
         case EngineKey::Home:
         case EngineKey::Left:
         case EngineKey::Up:
         case EngineKey::Right:
         case EngineKey::Down: moveCaretByKey(event); return true;
         default: break;
      }
   }
   // Keys of plain characters insert nothing: the character comes as an event of its own.
   if (key != 0 && WinKeyboard::getAsciiForKey(U32(key), WinKeyboard::Plain) != 0)
      return true;
   if (key == 0 && event.ascii != 0)
   {
      const UTF16 c = event.ascii;
      replaceSelection();
      insertUnits(&c, 1, mCursorPosition);
      mVertMoveAnchorValid = false;
      return true;
   }
   return Parent::onKeyDown(event);
}

// --- drawing, size and focus ---------------------------------------------------------------------------------

bool GuiMLTextEditCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // The control fills its scroll parent vertically.
   Point2I extent = newExtent;
   if (GuiControl* parent = getParent())
      extent.y = getMax(extent.y, parent->getHeight());
   return Parent::resize(newPosition, extent);
}

void GuiMLTextEditCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   GFXDevice* device = GFXDevice::get();
   if (!device || !mProfile || !isFirstResponder())
      return;
   Point2I top, bottom;
   ColorI color;
   caretGeometry(top, bottom, color);
   device->getDrawer()->drawLine(offset + top, offset + bottom, mProfile->mCursorColor);
}

GuiCanvas* GuiMLTextEditCtrl::windowCanvas() const
{
   GuiCanvas* root = getRoot();
   return root && root->getPlatformWindow() ? root : nullptr;
}

bool GuiMLTextEditCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   if (GuiCanvas* canvas = windowCanvas())
      canvas->enableKeyboardTranslation();
   return true;
}

void GuiMLTextEditCtrl::setFirstResponder()
{
   Parent::setFirstResponder();
   if (GuiCanvas* canvas = windowCanvas())
   {
      canvas->enableKeyboardTranslation();
      canvas->setNativeAcceleratorsEnabled(false);
   }
}

void GuiMLTextEditCtrl::onLoseFirstResponder()
{
   if (GuiCanvas* canvas = windowCanvas())
   {
      canvas->setNativeAcceleratorsEnabled(true);
      canvas->disableKeyboardTranslation();
   }
   setUpdate();
}
