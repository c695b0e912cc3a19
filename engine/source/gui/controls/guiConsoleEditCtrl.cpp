// The console's command line: tab completion, Return without losing the focus, and paging the log.
#include "gui/controls/guiConsoleEditCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/strings/unicode.h"
#include "gui/controls/guiScrollCtrl.h"
#include "platform/event.h"

#include <cstring>

// Gives Tab, Return and the page keys their own handling in a text field and passes other keys to
// the parent. Completion copies the line into a byte buffer, lets the console rewrite it there,
// then stores it and turns the caret back into characters. The scroll control is looked up at the
// first page key and remembered.
IMPLEMENT_CONOBJECT(GuiConsoleEditCtrl);

namespace
{
   constexpr U32 kCompletionBuffer = 1024;
   constexpr U8 kShiftKeys = 0x03;

   // Searches depth first: a scroll control nested in an earlier child wins over a later sibling.
   GuiScrollCtrl* firstScrollBelow(GuiControl* control)
   {
      for (SimObject* object : *control)
      {
         auto* child = dynamic_cast<GuiControl*>(object);
         if (!child)
            continue;
         if (auto* scroll = dynamic_cast<GuiScrollCtrl*>(child))
            return scroll;
         if (GuiScrollCtrl* below = firstScrollBelow(child))
            return below;
      }
      return nullptr;
   }
}

GuiConsoleEditCtrl::GuiConsoleEditCtrl()
{
   mSinkAllKeyEvents = true;
}

void GuiConsoleEditCtrl::initPersistFields()
{
   addGroup("GuiConsoleEditCtrl");
   addField("useSiblingScroller", TypeBool, Offset(mUseSiblingScroller, GuiConsoleEditCtrl));
   endGroup("GuiConsoleEditCtrl");
   Parent::initPersistFields();
}

GuiScrollCtrl* GuiConsoleEditCtrl::findSiblingScroller() const
{
   GuiControl* parent = getParent();
   return parent ? firstScrollBelow(parent) : nullptr;
}

void GuiConsoleEditCtrl::completeAtCaret(bool forward)
{
   char buffer[kCompletionBuffer];
   const UTF8* text = mEditText.getPtr8();
   const U32 kept = utf8PrefixLength(text, kCompletionBuffer - 1);
   std::memcpy(buffer, text, kept);
   buffer[kept] = 0;
   // The caret counts characters; the completion works on bytes.
   UTF8* beforeCaret = mEditText.createSubstring8(0, U32(getMax(mCursorPos, 0)));
   // With the caret after one two-byte character this is 2, not 1. It is capped in case the copied
   // text was cut before the caret.
   const U32 caretBytes = getMin(U32(dStrlen(beforeCaret)), kept);
   delete[] beforeCaret;
   const U32 completedCaret = Con::tabComplete(buffer, caretBytes, kCompletionBuffer - 1, forward);
   const U32 newCaret = getMin(completedCaret, U32(dStrlen(buffer)));
   const char saved = buffer[newCaret];
   // The text is cut at the caret just long enough to count the characters before it; the byte
   // must be back before setText takes the whole line.
   buffer[newCaret] = 0;
   const StringBuffer head(buffer);
   buffer[newCaret] = saved;
   setText(buffer);
   setCursorPos(S32(head.length()));
}

bool GuiConsoleEditCtrl::onKeyDown(const GuiEvent& event)
{
   setUpdate();
   switch (event.keyCode)
   {
      case EngineKey::Tab: completeAtCaret((event.modifier & kShiftKeys) != 0); return true;
      case EngineKey::Return:
      case EngineKey::NumpadEnter: handleReturn(false); return true;
      case EngineKey::PageUp:
      case EngineKey::PageDown:
         if (!mUseSiblingScroller)
            break;
         if (!mSiblingScroller)
            mSiblingScroller = findSiblingScroller();
         if (mSiblingScroller)
            return mSiblingScroller->onKeyDown(event);
         // No scroll control was found, so later page keys go straight to the parent without
         // another search.
         mUseSiblingScroller = false;
         break;
      default: break;
   }
   return Parent::onKeyDown(event);
}
