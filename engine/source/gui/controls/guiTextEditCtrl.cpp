// The text edit's state: its fields, the edited text, life cycle and focus, clipboard, undo, history and
// its console methods. Keys are in guiTextEditCtrlKeys.cpp, drawing and the mouse in
// guiTextEditCtrlRender.cpp.
#include "gui/controls/guiTextEditCtrl.h"

#include "console/consoleTypes.h"
#include "core/strings/unicode.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "math/mMathFn.h"
#include "platform/platformClipboard.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTypes.h"
#include "windowManager/platformWindow.h"

#include <climits>
#include <cstdlib>

// Edits a UTF-16 buffer, mEditText, beside the UTF-8 mText of the base class; the cursor and the
// selection ends count UTF-16 units in that buffer. Changes made here call saveUndo first, and
// undo then swaps the live state with the saved one. Gaining focus turns keyboard translation on
// and native accelerators off; losing it runs validate, which reverses both, stores the text in
// the history and calls the scripts. Scripts may delete the control, so code that runs them holds
// a weak pointer to it and checks that before going on.
IMPLEMENT_CONOBJECT(GuiTextEditCtrl);

S32 GuiTextEditCtrl::smAwakeCount = 0;

namespace
{
   /// How many UTF-16 units of text fit in limit units without splitting a surrogate pair.
   U32 wholeUnits(const UTF16* text, U32 length, U32 limit)
   {
      // With a limit of 5 and a high surrogate at index 4, the result is 4: the pair is left out
      // whole rather than halved.
      if (length <= limit)
         return length;
      // A high surrogate last would lose its partner.
      if (limit > 0 && text[limit - 1] >= 0xD800 && text[limit - 1] <= 0xDBFF)
         return limit - 1;
      return limit;
   }
}

GuiTextEditCtrl::GuiTextEditCtrl()
   : mValidateCommand(StringTable::insert("")), mEscapeCommand(StringTable::insert("")),
     mSoundKeyDown(StringTable::insert("")), mPasswordMask(StringTable::insert("*"))
{
   // No delete notice is asked for here, since the control is not registered yet; onAdd does that.
   mDeniedSound = dynamic_cast<SFXProfile*>(Sim::findObject("InputDeniedSound"));
   mActive = true;
}

void GuiTextEditCtrl::initPersistFields()
{
   addField("validate", TypeString, Offset(mValidateCommand, GuiTextEditCtrl));
   addField("escapeCommand", TypeString, Offset(mEscapeCommand, GuiTextEditCtrl));
   addField("historySize", TypeS32, Offset(mHistorySize, GuiTextEditCtrl));
   addField("password", TypeBool, Offset(mPassword, GuiTextEditCtrl));
   addField("tabComplete", TypeBool, Offset(mTabComplete, GuiTextEditCtrl));
   addProtectedField("deniedSound", TypeSFXProfilePtr, Offset(mDeniedSound, GuiTextEditCtrl), &setDeniedSoundProt,
                     &defaultProtectedGetFn);
   addField("sinkAllKeyEvents", TypeBool, Offset(mSinkAllKeyEvents, GuiTextEditCtrl));
   addField("passwordMask", TypeString, Offset(mPasswordMask, GuiTextEditCtrl));
   addField("soundKeyDown", TypeString, Offset(mSoundKeyDown, GuiTextEditCtrl));
   Parent::initPersistFields();
}

bool GuiTextEditCtrl::setDeniedSoundProt(ConsoleObject* object, const char* data)
{
   auto* edit = static_cast<GuiTextEditCtrl*>(object);
   SFXProfile* sound = data && data[0] ? dynamic_cast<SFXProfile*>(Sim::findObject(data)) : nullptr;
   // The notice on the old sound must go before the pointer is replaced, as the pointer is the
   // only record of which sound it was. Before registration there is none to clear. An empty or
   // unknown name leaves no sound.
   if (edit->mDeniedSound && edit->isProperlyAdded())
      edit->clearNotify(edit->mDeniedSound);
   edit->mDeniedSound = sound;
   // The sound may be deleted while the control lives; the notice empties the reference.
   if (sound && edit->isProperlyAdded())
      edit->deleteNotify(sound);
   return false;
}

// --- the edited text -----------------------------------------------------------------------------------------

void GuiTextEditCtrl::setText(const char* text)
{
   if (text && text[0])
   {
      // The base cuts its copy to MAX_STRING_LENGTH bytes, while mEditText takes the text in full.
      Parent::setText(text);
      mEditText.set(text);
   }
   else
      mEditText.set("");
   mCursorPos = S32(mEditText.length());
}

void GuiTextEditCtrl::setTextWide(const UTF16* text)
{
   if (text && text[0])
   {
      // The converted string belongs to this method. It can be freed straight after the call
      // because the base copies it into mText.
      UTF8* utf8 = convertUTF16toUTF8(text);
      Parent::setText(utf8);
      delete[] utf8;
      mEditText.set(text);
   }
   else
   {
      Parent::setText("");
      mEditText.set("");
   }
   mCursorPos = S32(mEditText.length());
}

void GuiTextEditCtrl::getText(char* dest)
{
   // The caller's buffer must hold MAX_STRING_LENGTH + 1 bytes, as no size is passed in.
   if (!dest)
      return;
   const UTF8* text = mEditText.getPtr8();
   const U32 length = utf8PrefixLength(text, MAX_STRING_LENGTH);
   dMemcpy(dest, text, length);
   dest[length] = 0;
}

const char* GuiTextEditCtrl::getScriptValue()
{
   // The text as typed: interning it without regard to case would give back an earlier "ABC" for "abc".
   return mEditText.getPtr8();
}

void GuiTextEditCtrl::setScriptValue(const char* value)
{
   // Unlike the base version, this leaves mText and the mirrored variable alone, so a value read
   // from the variable on waking is not written back.
   mEditText.set(value ? value : "");
   mCursorPos = S32(mEditText.length());
}

void GuiTextEditCtrl::setCursorPos(S32 position)
{
   // In a text of 5 units, -3 becomes 0 and 9 becomes 5. The end itself is a valid position, after
   // the last unit.
   const S32 clamped = mClamp(position, 0, S32(mEditText.length()));
   if (clamped == mCursorPos)
      return;
   mCursorPos = clamped;
   setUpdate();
}

bool GuiTextEditCtrl::isAllTextSelected() const
{
   // An empty text with both ends at 0 counts as wholly selected.
   return mBlockStart == 0 && mBlockEnd == S32(mEditText.length());
}

void GuiTextEditCtrl::selectAllText()
{
   mBlockStart = 0;
   mBlockEnd = S32(mEditText.length());
   setUpdate();
}

void GuiTextEditCtrl::clearSelectedText()
{
   dropSelection();
   setUpdate();
}

void GuiTextEditCtrl::forceValidateText()
{
   // Runs just the "validate" command: no onValidate call, no history entry and no change to the
   // focus.
   if (mValidateCommand[0])
      runScript(mValidateCommand);
}

void GuiTextEditCtrl::notifyChanged()
{
   // The command can delete this control, and the weak pointer then turns null before any member
   // is read.
   SimObjectPtr<GuiTextEditCtrl> self(this);
   runCommand();
   if (self && mConsoleVariable[0])
      setVariable(mEditText.getPtr8());
}

void GuiTextEditCtrl::playDeniedSound()
{
   if (!mDeniedSound)
      return;
   if (SFXSystem* system = SFXSystem::getSingleton())
      system->playOnce(mDeniedSound);
}

void GuiTextEditCtrl::saveUndo()
{
   // There is one level of undo, so each call replaces the state saved before. It must run before
   // the text changes.
   mUndoText = mEditText;
   mUndoBlockStart = mBlockStart;
   mUndoBlockEnd = mBlockEnd;
   mUndoCursorPos = mCursorPos;
}

void GuiTextEditCtrl::deleteSelection()
{
   // Needs a selection whose start is not after its end. Cutting 2 to 4 from "abcdef" leaves
   // "abef" with the cursor at 2, read from mBlockStart before the selection is dropped.
   mEditText.cut(U32(mBlockStart), U32(mBlockEnd - mBlockStart));
   mCursorPos = mBlockStart;
   dropSelection();
}

GuiCanvas* GuiTextEditCtrl::windowCanvas() const
{
   GuiCanvas* root = getRoot();
   // A canvas without a platform window counts as none, so callers need just one null test before
   // they change keyboard settings.
   return root && root->getPlatformWindow() ? root : nullptr;
}

// --- life cycle and focus ------------------------------------------------------------------------------------

bool GuiTextEditCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The ring's size is fixed now: a later "historySize" changes nothing, and a negative one is none.
   mHistoryCapacity = getMax(mHistorySize, 0);
   // Covers a sound set by the constructor or by a field before registration, when no notice could
   // be asked for.
   if (mDeniedSound)
      deleteNotify(mDeniedSound);
   // The text goes through a String copy because setText ends in a dMemcpy into mText, and its
   // source must not be the same buffer.
   if (mText[0])
      setText(String(mText).utf8());
   return true;
}

void GuiTextEditCtrl::onStaticModified(const char* slotName, const char* newValue)
{
   Parent::onStaticModified(slotName, newValue);
   if (slotName && !dStricmp(slotName, "text"))
      setText(String(mText).utf8());
}

void GuiTextEditCtrl::onDeleteNotify(SimObject* object)
{
   if (object == mDeniedSound)
      mDeniedSound = nullptr;
   Parent::onDeleteNotify(object);
}

bool GuiTextEditCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // The count is shared by all text edits: the first to wake turns translation on, and the last
   // to sleep turns it off.
   if (smAwakeCount == 0)
      if (GuiCanvas* canvas = windowCanvas())
         canvas->enableKeyboardTranslation();
   ++smAwakeCount;
   return true;
}

void GuiTextEditCtrl::onSleep()
{
   // The sleep below takes the focus without telling the control: a focused edit that goes away must
   // give the window its accelerators back itself.
   const bool focused = isFirstResponder() || mFirstResponder == this;
   // Fetched before the base sleeps, since the control may not be able to reach its canvas
   // afterwards.
   GuiCanvas* canvas = windowCanvas();
   Parent::onSleep();
   // With two edits awake, the first to sleep takes the count from 2 to 1 and changes nothing; the
   // second takes it to 0. The canvas is tested last, so the count drops even without one.
   if (smAwakeCount > 0 && --smAwakeCount == 0 && canvas)
      canvas->disableKeyboardTranslation();
   if (focused && canvas)
      canvas->setNativeAcceleratorsEnabled(true);
}

void GuiTextEditCtrl::setFirstResponder()
{
   Parent::setFirstResponder();
   // The base may not grant the focus, and the window's keyboard settings must then stay as they
   // are.
   if (!isFirstResponder())
      return;
   if (GuiCanvas* canvas = windowCanvas())
   {
      canvas->enableKeyboardTranslation();
      canvas->setNativeAcceleratorsEnabled(false);
   }
}

void GuiTextEditCtrl::validate()
{
   // The window settings and the history are dealt with before any script runs, because after that
   // the control may be gone.
   if (GuiCanvas* canvas = windowCanvas())
   {
      canvas->setNativeAcceleratorsEnabled(true);
      canvas->disableKeyboardTranslation();
   }
   saveHistory(mEditText, true);
   SimObjectPtr<GuiTextEditCtrl> self(this);
   if (mValidateCommand[0])
      runScript(mValidateCommand);
   if (self && isMethod("onValidate"))
      Con::executef2(this, "onValidate");
   if (self)
      setUpdate();
}

void GuiTextEditCtrl::onLoseFirstResponder()
{
   // validate runs scripts, so the base is told of the lost focus only if the control still
   // exists.
   SimObjectPtr<GuiTextEditCtrl> self(this);
   validate();
   if (self)
      Parent::onLoseFirstResponder();
}

// --- clipboard and undo --------------------------------------------------------------------------------------

void GuiTextEditCtrl::copyToClipboard(bool cut)
{
   // A password never reaches the clipboard, whether by copying or by cutting.
   if (mPassword || !hasSelection())
      return;
   saveUndo();
   UTF8* selected = mEditText.createSubstring8(U32(mBlockStart), U32(mBlockEnd - mBlockStart));
   Platform::setClipboard(selected);
   delete[] selected;
   if (cut)
   {
      mEditText.cut(U32(mBlockStart), U32(mBlockEnd - mBlockStart));
      mCursorPos = mBlockStart;
   }
   dropSelection();
}

void GuiTextEditCtrl::pasteFromClipboard()
{
   const char* clip = Platform::getClipboard();
   if (!clip || !clip[0])
      return;
   // Converting first lets the room be counted in the same UTF-16 units as the edited text.
   const StringBuffer pasted(clip);
   saveUndo();
   if (hasSelection())
      deleteSelection();
   // Measured after the selection is deleted, so the units it held can be reused. With a
   // "maxLength" of 10 and 8 units left, 2 units fit, or 1 if the second is a high surrogate. A
   // text already over the limit gives 0, not a negative number that would turn huge as U32.
   const S32 room = getMax(mMaxLength - S32(mEditText.length()), 0);
   const U32 count = wholeUnits(pasted.getPtr(), pasted.length(), U32(room));
   if (count == 0)
      return;
   if (mCursorPos >= S32(mEditText.length()))
      mEditText.append(pasted.getPtr(), count);
   else
      mEditText.insert(U32(mCursorPos), pasted.getPtr(), count);
   mCursorPos += S32(count);
}

void GuiTextEditCtrl::undo()
{
   // The current state becomes the saved one, so a second undo acts as a redo: "ab" goes back to
   // "a", then to "ab" again.
   const StringBuffer text = mEditText;
   mEditText = mUndoText;
   mUndoText = text;
   std::swap(mBlockStart, mUndoBlockStart);
   std::swap(mBlockEnd, mUndoBlockEnd);
   std::swap(mCursorPos, mUndoCursorPos);
   mCursorPos = mClamp(mCursorPos, 0, S32(mEditText.length()));
}

// --- history -------------------------------------------------------------------------------------------------

void GuiTextEditCtrl::saveHistory(const StringBuffer& text, bool atEnd)
{
   if (mHistoryCapacity == 0)
      return;
   // Cutting comes before the comparison, so a long text matches its own stored, shortened entry.
   // Only the newest entry is compared; the same text may still occur further back.
   const StringBuffer entry = text.substring(0, wholeUnits(text.getPtr(), text.length(), MAX_HISTORY_ENTRY));
   if (mHistoryLast == -1 || dStrcmp(entry.getPtr(), mHistory.back().getPtr()) != 0)
   {
      // With a capacity of 3 and mHistoryLast at 2, the ring is full. An index of 2 becomes 1, so
      // it still points at the same entry after the move.
      if (mHistoryLast + 1 == mHistoryCapacity)
      {
         // Full: the oldest entry goes and the others move down one.
         mHistory.pop_front();
         if (mHistoryIndex > 0)
            --mHistoryIndex;
      }
      else
         ++mHistoryLast;
      mHistory.push_back(entry);
   }
   // One past the newest entry, so the first step back lands on that entry.
   if (atEnd)
      mHistoryIndex = mHistoryLast + 1;
}

bool GuiTextEditCtrl::beginBrowsing()
{
   if (mHistoryCapacity == 0)
      return false;
   // What was typed since the last entry becomes the newest one before the browsing starts.
   if (mChangedSinceHistory)
   {
      // The index is not moved to the end. With entries 0 to 2 and the index at 3, the typed text
      // becomes entry 3: a step back shows entry 2, and a step forward returns to what was typed.
      saveHistory(mEditText, false);
      mChangedSinceHistory = false;
   }
   return true;
}

void GuiTextEditCtrl::historyBack()
{
   if (!beginBrowsing())
      return;
   // At the oldest entry the index stays at 0 and the text is left alone.
   if (--mHistoryIndex < 0)
   {
      mHistoryIndex = 0;
      return;
   }
   if (mHistoryIndex <= mHistoryLast)
      setTextWide(mHistory[size_t(mHistoryIndex)].getPtr());
}

void GuiTextEditCtrl::historyForward()
{
   if (!beginBrowsing())
      return;
   // Going past the newest entry empties the edit, and the index rests one past the end, so
   // repeated steps do not push it further.
   if (++mHistoryIndex > mHistoryLast)
   {
      mHistoryIndex = mHistoryLast + 1;
      setText("");
      return;
   }
   setTextWide(mHistory[size_t(mHistoryIndex)].getPtr());
}

// --- script --------------------------------------------------------------------------------------------------

ConsoleMethod(GuiTextEditCtrl, getText, const char*, 2, 2, "textEditCtrl.getText()")
{
   const StringBuffer& text = object->getEditText();
   if (text.length() == 0)
      return "";
   const UTF8* utf8 = text.getPtr8();
   // One byte less than the return buffer, which leaves room for the closing zero.
   const U32 length = utf8PrefixLength(utf8, GuiTextCtrl::MAX_STRING_LENGTH - 1);
   char* result = Con::getReturnBuffer(GuiTextCtrl::MAX_STRING_LENGTH);
   dMemcpy(result, utf8, length);
   result[length] = 0;
   return result;
}

ConsoleMethod(GuiTextEditCtrl, setText, void, 3, 3, "textEditCtrl.setText( %text )")
{
   object->setText(argv[2]);
}

ConsoleMethod(GuiTextEditCtrl, getCursorPos, S32, 2, 2, "textEditCtrl.getCursorPos()")
{
   return object->getCursorPos();
}

ConsoleMethod(GuiTextEditCtrl, setCursorPos, void, 3, 3, "textEditCtrl.setCursorPos( newPos )")
{
   const long value = std::strtol(argv[2], nullptr, 10);
   // Where long is wider than S32, a value such as 3000000000 would wrap to a negative number in
   // the cast. Limited first, it becomes INT_MAX, and the method then clamps it to the end of the
   // text. Text that is not a number gives 0.
   object->setCursorPos(S32(getMax(getMin(value, long(INT_MAX)), long(INT_MIN))));
}

ConsoleMethod(GuiTextEditCtrl, isAllTextSelected, bool, 2, 2, "textEditCtrl.isAllTextSelected()")
{
   return object->isAllTextSelected();
}

ConsoleMethod(GuiTextEditCtrl, selectAllText, void, 2, 2, "textEditCtrl.selectAllText()")
{
   object->selectAllText();
}

ConsoleMethod(GuiTextEditCtrl, clearSelectedText, void, 2, 2, "textEditCtrl.clearSelectedText()")
{
   object->clearSelectedText();
}

ConsoleMethod(GuiTextEditCtrl, forceValidateText, void, 2, 2, "textEditCtrl.forceValidateText()")
{
   object->forceValidateText();
}
