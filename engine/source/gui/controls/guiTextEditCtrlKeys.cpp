// The text edit's keys: the binding table by modifier, word moves, typed characters and Return.
#include "gui/controls/guiTextEditCtrl.h"

#include "console/console.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "platform/event.h"
#include "windowManager/win32/winKeyboard.h"

namespace
{
   // Each mask covers two bits, and the handlers test with &, so either bit is enough to count as
   // the modifier.
   constexpr U8 ShiftKeys = 0x03;
   constexpr U8 CtrlKeys = 0x0C;

   bool isWordChar(UTF16 c)
   {
      // ASCII letters and digits alone make up words here; an underscore, punctuation or accented
      // letter ends one.
      return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
   }

   bool isSpace(UTF16 c)
   {
      return c == ' ' || (c >= '\t' && c <= '\r');
   }
}

// Sorts a key press by modifier and hands it to one of four handlers. The order of the tests
// matters: Backspace comes before any modifier test, and the Shift+Ctrl arrows come before the
// Shift branch, which would otherwise take them as one-character moves. A true result means the
// key was used up.
bool GuiTextEditCtrl::onKeyDown(const GuiEvent& event)
{
   if (!mActive)
      return false;
   setUpdate();
   // The script called next may delete this control; the pointer then turns null, and no member
   // may be touched after that.
   SimObjectPtr<GuiTextEditCtrl> self(this);
   if (Con::isFunction("playSoundKeyPress"))
      Con::executefGlobal2("playSoundKeyPress", mSoundKeyDown);
   if (!self)
      return true;

   if (event.keyCode == S32(EngineKey::Backspace))
   {
      backspace();
      return true;
   }
   const bool shift = (event.modifier & ShiftKeys) != 0;
   const bool ctrl = (event.modifier & CtrlKeys) != 0;
   if (shift && ctrl && event.keyCode == S32(EngineKey::Left))
   {
      selectWordLeft();
      return true;
   }
   if (shift && ctrl && event.keyCode == S32(EngineKey::Right))
   {
      selectWordRight();
      return true;
   }
   if (shift)
      return handleShiftKey(event);
   if (ctrl)
      return handleCtrlKey(event);
   // Exact zero is required, so a modifier bit outside both masks leads to the generic handler and
   // not to the plain bindings.
   if (event.modifier == 0)
      return handlePlainKey(event);
   return handleGenericKey(event);
}

// Runs the substitute key through onKeyDown again, so it follows the same path as a real press.
// The character is zeroed so that the original letter cannot be typed by the generic handler.
bool GuiTextEditCtrl::redispatch(const GuiEvent& event, S32 keyCode, U8 modifier)
{
   GuiEvent again = event;
   again.keyCode = keyCode;
   again.modifier = modifier;
   again.ascii = 0;
   return onKeyDown(again);
}

bool GuiTextEditCtrl::handleShiftKey(const GuiEvent& event)
{
   const S32 length = S32(mEditText.length());
   switch (event.keyCode)
   {
      case EngineKey::Tab:
         if (!mTabComplete)
            return handleGenericKey(event);
         if (isMethod("onTabComplete"))
            Con::executef3(this, "onTabComplete", "1");
         return true;
      case EngineKey::Return:
      // Shift+Return runs the same commands as Return but passes false, which leaves the focus
      // here unless the profile tabs on Return.
      case EngineKey::NumpadEnter: handleReturn(false); return true;
      case EngineKey::End:
         mBlockStart = mCursorPos;
         mBlockEnd = length;
         mCursorPos = length;
         return true;
      case EngineKey::Home:
         mBlockStart = 0;
         mBlockEnd = mCursorPos;
         mCursorPos = 0;
         return true;
      case EngineKey::Left:
         // Leaving at position 0 also protects the next test: without a selection mBlockEnd is 0,
         // and a cursor at 0 would look like the end of one.
         if (length == 0 || mCursorPos == 0)
            return true;
         // The cursor sits at the selection's right end, so the selection shrinks: 2..5 with the
         // cursor at 5 becomes 2..4.
         if (mCursorPos == mBlockEnd)
         {
            --mCursorPos;
            --mBlockEnd;
            if (mBlockEnd <= mBlockStart)
               dropSelection();
         }
         else
         {
            // The selection grows to the left, or starts here. Cursor 2 on 2..5 gives 1..5; cursor
            // 4 without a selection gives 3..4.
            const S32 oldCursor = mCursorPos;
            --mCursorPos;
            const bool hadSelection = hasSelection();
            mBlockStart = mCursorPos;
            if (!hadSelection)
               mBlockEnd = oldCursor;
         }
         return true;
      case EngineKey::Right:
         if (mCursorPos >= length)
            return true;
         // hasSelection is needed because the start is also 0 when nothing is selected, and a
         // cursor at 0 would match it. With the cursor at the left end the selection shrinks: 2..5
         // becomes 3..5.
         if (mCursorPos == mBlockStart && hasSelection())
         {
            ++mCursorPos;
            ++mBlockStart;
            if (mBlockStart >= mBlockEnd)
               dropSelection();
         }
         else
         {
            // A new selection opens empty at the cursor and is then widened by one, so cursor 3
            // gives 3..4.
            if (!hasSelection())
               mBlockStart = mBlockEnd = mCursorPos;
            ++mBlockEnd;
            ++mCursorPos;
         }
         return true;
      default: return handleGenericKey(event);
   }
}

bool GuiTextEditCtrl::handleCtrlKey(const GuiEvent& event)
{
   switch (event.keyCode)
   {
      case EngineKey::Left:
         mCursorPos = previousWordStart();
         dropSelection();
         return true;
      case EngineKey::Right:
         mCursorPos = nextWordStart();
         dropSelection();
         return true;
      // The Emacs-style letters stand for the keys they name.
      case EngineKey::A: return redispatch(event, S32(EngineKey::Home), 0);
      case EngineKey::A + 1: return redispatch(event, S32(EngineKey::Left), 0);  // B
      case EngineKey::A + 3: return redispatch(event, S32(EngineKey::Delete), 0); // D
      case EngineKey::A + 4: return redispatch(event, S32(EngineKey::End), 0);   // E
      case EngineKey::A + 5: return redispatch(event, S32(EngineKey::Right), 0); // F
      case EngineKey::A + 13: return redispatch(event, S32(EngineKey::Down), 0); // N
      case EngineKey::A + 15: return redispatch(event, S32(EngineKey::Up), 0);   // P
      // Keeping the Ctrl bits sends the event to the Ctrl+Delete case below, which empties the
      // text; with modifier 0 it would delete one character.
      case EngineKey::A + 20: return redispatch(event, S32(EngineKey::Delete), event.modifier & CtrlKeys); // U
      case EngineKey::A + 2: copyToClipboard(false); return true; // C
      case EngineKey::A + 23: copyToClipboard(true); return true; // X
      case EngineKey::A + 21:                                     // V
         pasteFromClipboard();
         notifyChanged();
         return true;
      case EngineKey::A + 25: // Z
         // Undo is ignored while a mouse selection is in progress, since mDragHit stays set from
         // press to release.
         if (!mDragHit)
            undo();
         return true;
      case EngineKey::Delete:
         saveUndo();
         mEditText.set("");
         mCursorPos = 0;
         dropSelection();
         notifyChanged();
         return true;
      default: return handleGenericKey(event);
   }
}

bool GuiTextEditCtrl::handlePlainKey(const GuiEvent& event)
{
   const S32 length = S32(mEditText.length());
   switch (event.keyCode)
   {
      case EngineKey::Return:
      case EngineKey::NumpadEnter: handleReturn(true); return true;
      case EngineKey::Escape:
         if (!mEscapeCommand[0])
            return Parent::onKeyDown(event);
         runScript(mEscapeCommand);
         return true;
      case EngineKey::End:
         mCursorPos = length;
         dropSelection();
         return true;
      case EngineKey::Home:
         mCursorPos = 0;
         dropSelection();
         return true;
      case EngineKey::Left:
         // With a selection the arrow jumps to its near edge instead of stepping: for 2..6, Left
         // goes to 2 and Right to 6.
         if (hasSelection())
            mCursorPos = mBlockStart;
         else if (mCursorPos > 0)
            --mCursorPos;
         dropSelection();
         return true;
      case EngineKey::Right:
         if (hasSelection())
            mCursorPos = mBlockEnd;
         else if (mCursorPos < length)
            ++mCursorPos;
         dropSelection();
         return true;
      case EngineKey::Up: historyBack(); return true;
      case EngineKey::Down: historyForward(); return true;
      case EngineKey::Insert: mInsertOn = !mInsertOn; return true;
      case EngineKey::Delete: deleteForward(); return true;
      default: return handleGenericKey(event);
   }
}

bool GuiTextEditCtrl::handleGenericKey(const GuiEvent& event)
{
   const S32 key = event.keyCode;
   // Tab is consumed when completion is on, even without an onTabComplete method. The argument "0"
   // tells plain Tab from Shift+Tab, which sends "1".
   if (key == S32(EngineKey::Tab) && mTabComplete)
   {
      if (isMethod("onTabComplete"))
         Con::executef3(this, "onTabComplete", "0");
      return true;
   }
   // The base gets these before the character test and before mSinkAllKeyEvents, so sinking keys
   // does not hold them back.
   if (key == S32(EngineKey::Tab) || key == S32(EngineKey::Escape) || key == S32(EngineKey::Up) ||
       key == S32(EngineKey::Down))
      return Parent::onKeyDown(event);
   // A key that types a character: the character comes as an event of its own, with key code 0.
   if (key != 0 && WinKeyboard::getAsciiForKey(U32(key), WinKeyboard::Plain) != 0)
      return true;
   // A character is typed only if the font can supply a glyph for it; otherwise the event goes on
   // to the sink test or the base.
   if (event.ascii != 0 && !mFont.isNull() && mFont->loadCharInfo(event.ascii))
   {
      handleCharInput(event.ascii);
      return true;
   }
   if (mSinkAllKeyEvents)
      return true;
   return Parent::onKeyDown(event);
}

// --- editing -------------------------------------------------------------------------------------------------

void GuiTextEditCtrl::backspace()
{
   saveUndo();
   if (hasSelection())
      deleteSelection();
   else if (mCursorPos > 0)
   {
      // The cut uses the old cursor position, so the cursor moves afterwards.
      mEditText.cut(U32(mCursorPos - 1), 1);
      --mCursorPos;
   }
   else
      return;
   mChangedSinceHistory = true;
   notifyChanged();
}

void GuiTextEditCtrl::deleteForward()
{
   // The snapshot has to precede the deletion, or undo would bring back the shortened text.
   saveUndo();
   if (hasSelection())
      deleteSelection();
   else if (mCursorPos < S32(mEditText.length()))
      mEditText.cut(U32(mCursorPos), 1);
   else
      return;
   mChangedSinceHistory = true;
   notifyChanged();
}

void GuiTextEditCtrl::handleCharInput(UTF16 ascii)
{
   if (mProfile && mProfile->mNumbersOnly)
   {
      bool allowed = (ascii >= '0' && ascii <= '9') || ascii == '.';
      if (ascii == '-')
      {
         // A minus fits only in front: at position 0, or when the whole text is selected and about
         // to be replaced.
         const bool atStart = mCursorPos == 0 || (isAllTextSelected() && hasSelection());
         // In insert mode a leading minus blocks a second one; in overwrite mode the new one may
         // replace it.
         allowed = atStart && !(mInsertOn && mEditText.getChar(0) == '-');
      }
      if (!allowed)
      {
         playDeniedSound();
         return;
      }
   }

   saveUndo();
   // Remembered because the deletion already made way for the new character. Without it, overwrite
   // mode would also swallow the character after the selection.
   const bool deleted = hasSelection();
   if (deleted)
      deleteSelection();

   // Measured after the deletion, so replacing a selection works even in a text that is at its
   // limit.
   const S32 length = S32(mEditText.length());
   // Inserting lengthens the text, overwriting does not. With a limit of 5 and "hello" at cursor
   // 2, insert mode refuses the character while overwrite mode gives "heXlo".
   const bool room = mInsertOn ? length < mMaxLength : mCursorPos < mMaxLength;
   if (room)
   {
      const UTF16 typed[2] = {ascii, 0};
      if (mCursorPos >= length)
         mEditText.append(typed);
      else if (!mInsertOn && !deleted)
      {
         mEditText.cut(U32(mCursorPos), 1);
         mEditText.insert(U32(mCursorPos), typed);
      }
      else
         mEditText.insert(U32(mCursorPos), typed);
      ++mCursorPos;
   }
   else
      playDeniedSound();
   mChangedSinceHistory = true;
   notifyChanged();
}

// --- word moves ----------------------------------------------------------------------------------------------

S32 GuiTextEditCtrl::previousWordStart() const
{
   // Steps left until the character at i is no space and the one before it is no word character.
   // In "foo bar" the cursor goes from 7 to 4, then to 0. At position 0 the search starts at -1
   // and is clamped back.
   S32 i = mCursorPos - 1;
   while (i > 0 && (isSpace(mEditText.getChar(U32(i))) || isWordChar(mEditText.getChar(U32(i - 1)))))
      --i;
   return getMax(i, 0);
}

// Uses the same stopping rule as previousWordStart, searching right: in "foo bar" the cursor goes
// from 0 over the space to 4, then to 7, the length.
S32 GuiTextEditCtrl::nextWordStart() const
{
   const S32 length = S32(mEditText.length());
   S32 i = mCursorPos + 1;
   while (i < length && (isSpace(mEditText.getChar(U32(i))) || isWordChar(mEditText.getChar(U32(i - 1)))))
      ++i;
   return getMin(i, length);
}

// Moves whichever end of the selection the cursor is on and keeps the other as the anchor. If the
// word start lies beyond the anchor, the selection flips over it: in "one two" with 5..7 and the
// cursor at 7, the target is 4 and the selection becomes 4..5.
void GuiTextEditCtrl::selectWordLeft()
{
   const S32 d = previousWordStart();
   if (!hasSelection())
   {
      mBlockStart = d;
      mBlockEnd = mCursorPos;
   }
   else if (mCursorPos == mBlockStart)
      mBlockStart = d;
   else if (d > mBlockStart)
      mBlockEnd = d;
   else if (d == mBlockStart)
      dropSelection();
   else
   {
      mBlockEnd = mBlockStart;
      mBlockStart = d;
   }
   mCursorPos = d;
   // An empty range such as 4..4 would still pass hasSelection, which tests mBlockEnd alone, so it
   // is reset to 0..0.
   if (mBlockEnd <= mBlockStart)
      dropSelection();
}

// Mirrors selectWordLeft. In "one two" with 1..2 selected and the cursor at 1, the target 4 passes
// the anchor 2, so the selection becomes 2..4.
void GuiTextEditCtrl::selectWordRight()
{
   const S32 d = nextWordStart();
   if (!hasSelection())
   {
      mBlockStart = mCursorPos;
      mBlockEnd = d;
   }
   else if (mCursorPos == mBlockEnd)
      mBlockEnd = d;
   else if (d < mBlockEnd)
      mBlockStart = d;
   else if (d == mBlockEnd)
      dropSelection();
   else
   {
      mBlockStart = mBlockEnd;
      mBlockEnd = d;
   }
   mCursorPos = d;
   if (mBlockEnd <= mBlockStart)
      dropSelection();
}

// --- Return --------------------------------------------------------------------------------------------------

void GuiTextEditCtrl::handleReturn(bool releaseFocus)
{
   // Validation, the alternate command and onReturn may each run script that deletes the control,
   // hence the repeated checks of this pointer.
   SimObjectPtr<GuiTextEditCtrl> self(this);
   const bool returnTab = mProfile && mProfile->mReturnTab;
   if (returnTab)
      validate();
   if (!self)
      return;
   // Saved before the commands run, so a script that clears the line on Return does not lose the
   // entry.
   saveHistory(mEditText, true);
   mChangedSinceHistory = false;
   runAltCommand();
   if (self && isMethod("onReturn"))
      Con::executef2(this, "onReturn");
   if (!self)
      return;
   // Tabbing takes precedence over releaseFocus; without a canvas the code falls through to the
   // ordinary release.
   if (returnTab)
      if (GuiCanvas* canvas = getRoot())
      {
         canvas->tabNext();
         return;
      }
   if (releaseFocus)
      clearFirstResponder(true);
}
