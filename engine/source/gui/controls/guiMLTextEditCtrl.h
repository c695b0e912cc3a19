// GuiMLTextEditCtrl: rich text the user types into (caret keys, Backspace and Delete, the clipboard keys,
// Escape running a script); the text keeps its tags and is laid out again after every change. Also the
// text helper that other code uses: removing markup tags from a text.
#pragma once

#include "gui/controls/guiMLTextCtrl.h"

class GuiCanvas;

class GuiMLTextEditCtrl : public GuiMLTextCtrl
{
   typedef GuiMLTextCtrl Parent;

public:
   GuiMLTextEditCtrl();

   static void initPersistFields();

   /// Removes the text positions from up to (not including) to; the caret follows the text.
   void removeText(U32 from, U32 to);
   /// Inserts UTF-8 text at the position, as much as "maxChars" leaves room for (whole characters); the
   /// denied sound when none fits.
   void insertText(const char* text, U32 byteLength, U32 position);
   /// Backspace and Delete.
   void deleteByKey(const GuiEvent& event);
   /// Home, End and the arrow keys.
   void moveCaretByKey(const GuiEvent& event);

   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void setFirstResponder() override;
   void onLoseFirstResponder() override;
   bool onKeyDown(const GuiEvent& event) override;

   DECLARE_CONOBJECT(GuiMLTextEditCtrl);
   DECLARE_CATEGORY("Gui Text");
   DECLARE_DESCRIPTION("A control that allows to edit multiple lines of text.");

private:
   void insertUnits(const UTF16* text, U32 count, U32 position);
   /// Drops an active selection's text, the caret at its start.
   void replaceSelection();
   /// The line holding the caret: the first that ends at or after it, else the last; null without lines.
   LayoutLine* caretLine() const;
   void playDeniedSound();
   /// The canvas when it has a window, else null.
   GuiCanvas* windowCanvas() const;

   StringTableEntry mEscapeCommand;
};

/// A copy of text without its markup tags and control characters, at most 63 characters, in a console
/// return buffer. Every tag the markup layout would act on is removed, so names and chat lines passed
/// through it cannot bring styles or links of their own.
const char* StripMLControlChars(const char* text);
