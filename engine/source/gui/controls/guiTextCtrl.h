// GuiTextCtrl: one line of text in the profile's font, colour and justification. The text comes from the
// "text" field, from script, from the language table ("textID") or from the console variable the control
// mirrors, and the control can size itself to it. The base of the text edit, tab pages, progress bars and
// the other controls that show a caption.
#pragma once

#include "core/resource.h"
#include "gfx/gFont.h"
#include "gui/controls/guiContainer.h"

class GuiTextCtrl : public GuiContainer
{
   typedef GuiContainer Parent;

public:
   /// The most bytes the shown text holds.
   static constexpr U32 MAX_STRING_LENGTH = 1024;

   GuiTextCtrl();

   static void initPersistFields();

   /// Shows text (cut at a character boundary within MAX_STRING_LENGTH bytes; null keeps the current
   /// text), sizes the control to it and writes it to the mirrored variable. Nothing without a profile.
   virtual void setText(const char* text);
   /// Takes the string whose number the global variable called name holds; an unset one changes nothing.
   virtual void setTextID(const char* name);
   /// Shows the language table's string of that number, when there is one.
   virtual void setTextID(S32 id);
   const char* getText() const { return mText; }
   StringTableEntry getTextID() const { return mTextID; }

   /// Resizes to the text's width and the font's height + 4 as the profile's auto-size switches ask.
   void autoSize();

   bool onAdd() override;
   void inspectPostApply() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   /// Picks up a changed value of the mirrored variable (an empty one, or one that differs only in
   /// letter case, is not a change).
   void preRender() override;
   const char* getScriptValue() override { return mText; }
   void setScriptValue(const char* value) override { setText(value); }

   DECLARE_CONOBJECT(GuiTextCtrl);
   DECLARE_CATEGORY("Gui Text");
   DECLARE_DESCRIPTION("A control that displays a single line of text.");

protected:
   StringTableEntry mInitialText;
   StringTableEntry mTextID;
   char mText[MAX_STRING_LENGTH + 1];
   S32 mMaxLength = MAX_STRING_LENGTH;
   Resource<GFont> mFont;

   /// Copies text into mText, cut to at most maxBytes bytes of whole characters.
   void copyText(const char* text, U32 maxBytes = MAX_STRING_LENGTH);

private:
   static bool setTextProt(ConsoleObject* object, const char* data);
   static const char* getTextProt(ConsoleObject* object, const char* data);
};
