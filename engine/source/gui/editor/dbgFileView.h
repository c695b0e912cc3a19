// DbgFileView: one script file of the script debugger as a list of lines, with markers for breakable
// lines, breakpoints and the line where execution stopped. The debugger's scripts load the file, mark its
// lines and move the current line; the view reports margin clicks as breakpoint requests, selects text,
// reports double-clicked variables as watch requests, searches the file and tells the scripts which
// variable is under the mouse ("DbgSetCursorWatch").
#pragma once

#include "gui/controls/guiArrayCtrl.h"

#include <functional>
#include <vector>

class DbgFileView : public GuiArrayCtrl
{
   typedef GuiArrayCtrl Parent;

public:
   struct FileLine
   {
      bool breakPosition = false;
      bool breakpoint = false;
      String text;
   };

   /// Where a line's text starts within its cell, and the margin whose clicks ask for breakpoints.
   static constexpr S32 TextStart = 44;
   static constexpr S32 MarginEnd = 12;
   static constexpr U32 MaxName = 255;

   DbgFileView();
   ~DbgFileView() override;

   /// Frees the lines.
   void clear() override;
   bool onWake() override;
   void preRender() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

   bool open(const char* fileName);
   /// Replaces the lines with those of a file's text (what open does once it has read the file).
   void loadText(const char* data, U32 size);
   void setCurrentLine(S32 line, bool selected);
   /// "file\tline" of the current line.
   String getCurrentLine() const;
   void clearBreakPositions();
   void setBreakPosition(S32 line);
   void setBreakPointStatus(S32 line, bool set);
   bool findString(const char* text);

   const std::vector<FileLine>& getLines() const { return mLines; }
   const Point2I& getCellSize() const { return mCellSize; }
   S32 getBlockStart() const { return mBlockStart; }
   S32 getBlockEnd() const { return mBlockEnd; }
   const String& getMouseOverVariable() const { return mMouseOverVariable; }

   /// The lines of a file's text: split at line feeds (no empty piece after the last one), tabs as three
   /// spaces, carriage returns dropped.
   static std::vector<String> splitFileText(const char* data, U32 size);
   /// The character of text under x pixels from its start, measured by width (prefix widths); -1 for
   /// none.
   static S32 charIndexAt(const char* text, S32 x, const std::function<S32(const char*, U32)>& width);
   /// The "%" or "$" variable around index of text: its name and [start, end); false for none.
   static bool variableAt(const char* text, S32 index, String& name, S32& start, S32& end);

   DECLARE_CONOBJECT(DbgFileView);
   DECLARE_CATEGORY("Gui Editor");

private:
   std::vector<FileLine> mLines;
   StringTableEntry mFileName = nullptr;
   StringTableEntry mPCFileName = nullptr;
   S32 mPCCurrentLine = -1;
   bool mbDragging = false;
   S32 mMouseDownChar = -1;
   S32 mBlockStart = -1;
   S32 mBlockEnd = -1;
   String mMouseOverVariable;
   S32 mMouseVarStart = -1;
   S32 mMouseVarEnd = -1;
   String mFindString;
   S32 mFindLineNumber = -1;
   S32 mFindMatchStart = -1;

   void adjustCellSize();
   void scrollToLine(S32 line);
   /// The character under a point of the view (x measured in the cell) in a row; -1 for none.
   S32 charAt(S32 row, S32 x) const;
   /// The row and column of a view point; false outside the cells.
   bool cellAt(const Point2I& local, Point2I& cell) const;
   S32 textWidth(const char* text, U32 count) const;
};
