// GuiTextEditCtrl: the one-line text entry. Beside the static text of its base it keeps the UTF-16 text
// being edited with a cursor and a selection, and adds keyboard editing with word moves and Ctrl
// shortcuts, the system clipboard, a one-step undo, a ring of earlier entries, password masking, a
// numbers-only filter, a length limit, mouse selection that scrolls while dragged past the edges, a
// blinking cursor, and commands for change, Return, validation, Escape and tab completion.
//
// The base of the console's input line and of the numeric edits. Main thread only.
#pragma once

#include "core/strings/stringBuffer.h"
#include "gui/controls/guiTextCtrl.h"

#include <deque>

class SFXProfile;

class GuiTextEditCtrl : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   /// The most UTF-16 units one history entry keeps.
   static constexpr U32 MAX_HISTORY_ENTRY = 1023;

   GuiTextEditCtrl();

   static void initPersistFields();

   // --- the text -------------------------------------------------------------------------------------

   /// The character index under a canvas point: -1 left of the control, -2 at or past its right edge.
   virtual S32 getCursorPosAt(const Point2I& canvasPoint);
   /// Types one character at the cursor, as a key press would.
   virtual void handleCharInput(UTF16 ascii);
   /// Copies the text as UTF-8 into dest (MAX_STRING_LENGTH + 1 bytes), cut after the last whole
   /// character that fits.
   virtual void getText(char* dest);
   using Parent::getText;
   /// Shows and edits a UTF-16 text; the cursor goes to its end.
   virtual void setTextWide(const UTF16* text);
   /// Draws the text, the selection and the cursor inside the rectangle (canvas coordinates), scrolling
   /// the text so that the cursor stays in view while focused.
   virtual void drawText(const RectI& drawRect, bool isFocused);

   /// A non-empty text is shown and edited; an empty one empties only the edited text.
   void setText(const char* text) override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;

   const StringBuffer& getEditText() const { return mEditText; }
   S32 getCursorPos() const { return mCursorPos; }
   /// Moves the cursor, clamped to the text.
   void setCursorPos(S32 position);
   S32 getSelectionStart() const { return mBlockStart; }
   S32 getSelectionEnd() const { return mBlockEnd; }
   bool isAllTextSelected() const;
   void selectAllText();
   void clearSelectedText();
   /// Runs "validate" alone, without the rest of what losing the focus does.
   void forceValidateText();
   /// Where the last draw started the text, in canvas coordinates.
   const Point2I& getTextOffset() const { return mTextOffset; }
   bool isCursorOn() const { return mCursorOn; }
   bool isInsertOn() const { return mInsertOn; }
   /// Text edits awake in the whole process; keyboard translation is on while there is one.
   static S32 getAwakeCount() { return smAwakeCount; }

   // --- the object model and the control base ---------------------------------------------------------

   bool onAdd() override;
   void onStaticModified(const char* slotName, const char* newValue = nullptr) override;
   void onDeleteNotify(SimObject* object) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   /// The cursor's blink and the scrolling of a drag past the edges, while focused.
   void preRender() override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   void setFirstResponder() override;
   void onLoseFirstResponder() override;
   bool onKeyDown(const GuiEvent& event) override;

   DECLARE_CONOBJECT(GuiTextEditCtrl);
   DECLARE_CATEGORY("Gui Text");

protected:
   StringBuffer mEditText;
   StringTableEntry mValidateCommand;
   StringTableEntry mEscapeCommand;
   SFXProfile* mDeniedSound = nullptr;
   StringTableEntry mSoundKeyDown;

   S32 mBlinkFrames = 0;
   U32 mBlinkTime = 0;
   bool mCursorOn = false;
   bool mInsertOn = true;
   S32 mMouseDragStart = 0;
   Point2I mTextOffset = Point2I(0, 0);
   bool mDragHit = false;
   bool mTabComplete = false;
   S32 mScrollDir = 0;

   StringBuffer mUndoText;
   S32 mUndoBlockStart = 0;
   S32 mUndoBlockEnd = 0;
   S32 mUndoCursorPos = 0;

   /// The selection is mBlockStart up to (not including) mBlockEnd; both 0 when there is none.
   S32 mBlockStart = 0;
   S32 mBlockEnd = 0;
   S32 mCursorPos = 0;

   bool mChangedSinceHistory = false;
   S32 mHistoryLast = -1;
   S32 mHistoryIndex = 0;
   S32 mHistorySize = 0;
   bool mPassword = false;
   StringTableEntry mPasswordMask;
   bool mSinkAllKeyEvents = false;

   /// Evaluates "Command", then writes the text to "Variable".
   void notifyChanged();
   /// Plays the refused-input sound, when there is one.
   void playDeniedSound();
   void saveUndo();
   void deleteSelection();
   bool hasSelection() const { return mBlockEnd > 0; }
   void dropSelection() { mBlockStart = mBlockEnd = 0; }
   /// The canvas this control is drawn on, when it has a window to switch.
   GuiCanvas* windowCanvas() const;
   /// Return or numpad Enter: history, "AltCommand", "onReturn", then the next tab stop or losing focus.
   void handleReturn(bool releaseFocus);

private:
   static S32 smAwakeCount;

   /// Entries oldest first; the ring holds as many as "historySize" said at registration.
   std::deque<StringBuffer> mHistory;
   S32 mHistoryCapacity = 0;

   // --- keys (guiTextEditCtrlKeys.cpp)
   bool handleShiftKey(const GuiEvent& event);
   bool handleCtrlKey(const GuiEvent& event);
   bool handlePlainKey(const GuiEvent& event);
   bool handleGenericKey(const GuiEvent& event);
   /// The same event with another key and no modifiers, handled from the start.
   bool redispatch(const GuiEvent& event, S32 keyCode, U8 modifier);
   void backspace();
   void deleteForward();
   void selectWordLeft();
   void selectWordRight();
   S32 previousWordStart() const;
   S32 nextWordStart() const;

   // --- clipboard, undo, history (guiTextEditCtrl.cpp)
   void copyToClipboard(bool cut);
   void pasteFromClipboard();
   void undo();
   void validate();
   void saveHistory(const StringBuffer& text, bool atEnd);
   /// Up and Down start here: false without a history.
   bool beginBrowsing();
   void historyBack();
   void historyForward();

   // --- drawing and the mouse (guiTextEditCtrlRender.cpp)
   /// The text as shown: one mask per character for a password.
   StringBuffer displayText() const;
   /// The advance of a character, 0 when the font has and can make no glyph for it.
   S32 glyphAdvance(UTF16 c) const;

   static bool setDeniedSoundProt(ConsoleObject* object, const char* data);
};
