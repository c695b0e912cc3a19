// The script debugger's file view: loading, markers, the current line, search, text selection and the
// variable under the mouse.
#include "gui/editor/dbgFileView.h"

#include "core/stringTable.h"
#include "core/volume.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "platform/platformString.h"

#include <algorithm>
#include <cctype>
#include <cstring>

// Shows a script file as rows of text with a margin for breakpoints and the execution line. Text
// enters through open and loadText, which split it into mLines; script then sets the markers by
// line number. Line numbers are 1-based towards script and 0-based as rows and as indexes into
// mLines. A highlighted block, mBlockStart up to but not including mBlockEnd, belongs to the
// selected row and is set by searching, dragging or double-clicking. Breakpoint clicks and watches
// are only reported to script.
IMPLEMENT_CONOBJECT(DbgFileView);

namespace
{
   bool isNameChar(char c)
   {
      // The colon lets names with a namespace, such as $Pref::Video, count as one word. The cast
      // is needed because isalnum is undefined for negative char values.
      return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':';
   }

   /// Case-insensitive search of needle in haystack from position from; -1 for none.
   S32 findNoCase(const String& haystack, const String& needle, S32 from)
   {
      const char* h = haystack.utf8();
      const S32 hl = S32(haystack.length()), nl = S32(needle.length());
      // A needle longer than the haystack fails the first test, so the loop never runs and the
      // answer is -1.
      for (S32 i = std::max(from, 0); i + nl <= hl; ++i)
         if (dStrnicmp(h + i, needle.utf8(), dsize_t(nl)) == 0)
            return i;
      return -1;
   }
}

DbgFileView::DbgFileView()
{
   // onMouseDown leaves everything to the base class unless the control is active.
   mActive = true;
   mSize.set(1, 0);
}

DbgFileView::~DbgFileView()
{
   mLines.clear();
}

void DbgFileView::clear()
{
   Parent::clear();
   mLines.clear();
}

// --- the file -----------------------------------------------------------------------------------------------

std::vector<String> DbgFileView::splitFileText(const char* data, U32 size)
{
   std::vector<String> lines;
   std::string piece;
   // Building the line from c_str would stop at a NUL, which is why NULs are dropped below.
   auto finish = [&] {
      lines.push_back(String(piece.c_str()));
      piece.clear();
   };
   for (U32 i = 0; i < size; ++i)
   {
      const char c = data[i];
      if (c == '\n')
         finish();
      else if (c == '\t')
         piece += "   ";
      else if (c != '\r' && c != '\0')
         piece += c;
   }
   // Adds a last line that has no newline. "a\n\nb" gives three lines, the middle one empty, while
   // "a\n" gives just one.
   if (!piece.empty())
      finish();
   return lines;
}

bool DbgFileView::open(const char* fileName)
{
   if (!fileName || !fileName[0])
      return false;
   StringTableEntry name = StringTable::insert(fileName);
   // Names come from the string table, so equal names share one pointer and comparing pointers is
   // enough. A file that is already open is not read again.
   if (name == mFileName)
      return true;
   void* data = nullptr;
   U32 size = 0;
   // A failed read returns before anything is changed, so the file on show stays.
   if (!Varnok::FS::ReadFile(Varnok::Path(fileName), data, size))
   {
      Con::printf("DbgFileView: unable to open file %s.", fileName);
      return false;
   }
   mFileName = name;
   // The lines keep their own copies of the text, so the buffer can be freed right after.
   loadText(static_cast<const char*>(data), size);
   dFree(data);
   return true;
}

void DbgFileView::loadText(const char* data, U32 size)
{
   // Markers live in the lines and disappear with them, so script has to set them again after a
   // load.
   mLines.clear();
   setSize(Point2I(1, 0));
   for (const String& text : splitFileText(data, size))
   {
      FileLine line;
      line.text = text;
      mLines.push_back(line);
   }
   // The last match refers to a line of the old text, so the next search has to start from the
   // top.
   mFindLineNumber = -1;
   adjustCellSize();
   setSize(Point2I(1, S32(mLines.size())));
}

S32 DbgFileView::textWidth(const char* text, U32 count) const
{
   if (mFont.isNull() || !count)
      return 0;
   // The font measures terminated strings, so the prefix is copied first. The count must not
   // exceed the text's length.
   const std::string prefix(text, count);
   return S32(mFont->getStrWidth(prefix.c_str()));
}

void DbgFileView::adjustCellSize()
{
   if (mFont.isNull())
      return;
   S32 widest = 1;
   // Each line is measured, and TextStart is added to leave room for the margin before the text.
   for (const FileLine& line : mLines)
      widest = std::max(widest, S32(mFont->getStrWidth(line.text.utf8())) + TextStart);
   mCellSize.set(widest, S32(mFont->getHeight()) + 2);
   // The number of cells is unchanged, but the size is applied again because the cells themselves
   // have changed.
   setSize(mSize);
}

bool DbgFileView::onWake()
{
   if (!Parent::onWake())
      return false;
   mMouseOverVariable = "";
   mbDragging = false;
   // Without a font adjustCellSize returns early, so a file loaded before waking gets its cell
   // size here.
   adjustCellSize();
   setSize(Point2I(1, S32(mLines.size())));
   return true;
}

// --- markers, the current line and search -------------------------------------------------------------------

void DbgFileView::clearBreakPositions()
{
   for (FileLine& line : mLines)
      line.breakPosition = line.breakpoint = false;
}

void DbgFileView::setBreakPosition(S32 line)
{
   // Lines outside the file are ignored, so script may send markers that do not fit the loaded
   // text.
   if (line >= 1 && line <= S32(mLines.size()))
      mLines[size_t(line - 1)].breakPosition = true;
}

void DbgFileView::setBreakPointStatus(S32 line, bool set)
{
   if (line >= 1 && line <= S32(mLines.size()))
      mLines[size_t(line - 1)].breakpoint = set;
}

void DbgFileView::scrollToLine(S32 line)
{
   if (GuiControl* parent = getParent())
   {
      const S32 h = mCellSize.y;
      // Where the line lies within the parent's view, worked out in 64 bits so that a huge line
      // number cannot overflow.
      const S64 y = S64(getTop()) + S64(h) * (line - 1);
      if (y < 0 || y >= parent->getHeight() - h)
      {
         S64 top = std::max(S64(parent->getHeight()) - getHeight(), -(S64(line) - 5) * h);
         top = std::min<S64>(top, 0);
         setTop(S32(std::max<S64>(top, S32_MIN)));
      }
   }
   setSelectedCell(Point2I(0, line - 1));
}

void DbgFileView::setCurrentLine(S32 line, bool selected)
{
   // Only a selected line moves the execution mark; otherwise the view just scrolls. The mark is
   // tied to the file open now, so open the file first. A negative line removes the mark and
   // scrolls nowhere.
   if (selected)
   {
      mPCFileName = mFileName;
      mPCCurrentLine = line;
      mBlockStart = mBlockEnd = -1;
      if (line < 0)
         return;
   }
   scrollToLine(line);
}

String DbgFileView::getCurrentLine() const
{
   return String::ToString("%s\t%d", mPCFileName ? mPCFileName : "", mPCCurrentLine);
}

bool DbgFileView::findString(const char* text)
{
   if (!text || !text[0])
      return false;
   const String wanted = String(text, String::SizeType(std::min<size_t>(std::strlen(text), MaxName)));
   S32 line = 0, from = 0;
   // Repeating a search, ignoring case, goes on one character after the last match, so overlapping
   // matches are found: "aa" in "aaa" matches at 0 and then at 1. Another text starts from the
   // top.
   if (mFindLineNumber >= 0 && dStricmp(wanted.utf8(), mFindString.utf8()) == 0)
   {
      line = mFindLineNumber;
      from = mFindMatchStart + 1;
   }
   else
      mFindLineNumber = -1;
   mFindString = wanted;
   // Only the first line searched uses the starting offset; later lines begin at 0.
   for (; line < S32(mLines.size()); ++line, from = 0)
   {
      const S32 at = findNoCase(mLines[size_t(line)].text, wanted, from);
      if (at < 0)
         continue;
      mFindLineNumber = line;
      mFindMatchStart = at;
      scrollToLine(line + 1);
      // The block is drawn only in the selected row, which scrollToLine has just chosen.
      mBlockStart = at;
      mBlockEnd = at + S32(wanted.length());
      return true;
   }
   mBlockStart = mBlockEnd = -1;
   // Forgetting the match makes the same search start again from the top next time.
   mFindLineNumber = -1;
   setSelectedCell(Point2I(-1, -1));
   return false;
}

// --- characters and variables -------------------------------------------------------------------------------

S32 DbgFileView::charIndexAt(const char* text, S32 x, const std::function<S32(const char*, U32)>& width)
{
   if (!text || !text[0])
      return -1;
   // Only the first 511 characters are measured, so a position further right counts as past the
   // end.
   const U32 length = U32(std::min<size_t>(std::strlen(text), 511));
   for (U32 n = 1; n <= length; ++n)
   {
      // The first prefix wider than x ends with the character under x. With characters 8 wide and
      // x = 20, the prefixes measure 8, 16 and 24, so the answer is index 2. A negative x gives 0.
      if (width(text, n) > x)
         return S32(n) - 1;
      if (n == length)
         break;
   }
   return -1;
}

bool DbgFileView::variableAt(const char* text, S32 index, String& name, S32& start, S32& end)
{
   const S32 length = text ? S32(std::strlen(text)) : 0;
   // Accepts the -1 that charIndexAt gives, so callers can pass its answer straight on.
   if (index < 0 || index >= length)
      return false;
   S32 at = index;
   // Walks left to the % or $ that starts the name and gives up at any character a name cannot
   // hold. In "%obj.size", index 2 gives "%obj" from 0 to 4, while index 6 stops at the dot and
   // finds nothing.
   while (at >= 0 && text[at] != '%' && text[at] != '$')
   {
      if (!isNameChar(text[at]))
         return false;
      --at;
   }
   if (at < 0)
      return false;
   S32 stop = at + 1;
   while (stop < length && isNameChar(text[stop]))
      ++stop;
   start = at;
   end = stop;
   // Only the name is cut to MaxName; the end still covers the whole word for highlighting.
   name = String(text + at, String::SizeType(std::min<S32>(stop - at, S32(MaxName))));
   return true;
}

bool DbgFileView::cellAt(const Point2I& local, Point2I& cell) const
{
   // Negative positions are refused before dividing, because -3 / 16 would round to row 0.
   if (mCellSize.x <= 0 || mCellSize.y <= 0 || local.x < 0 || local.y < 0)
      return false;
   cell.set(local.x / mCellSize.x, local.y / mCellSize.y);
   return cell.x < mSize.x && cell.y < mSize.y && cell.y < S32(mLines.size());
}

S32 DbgFileView::charAt(S32 row, S32 x) const
{
   if (row < 0 || row >= S32(mLines.size()))
      return -1;
   // Text starts TextStart pixels into the row, so the position is shifted before it is compared
   // with text widths.
   return charIndexAt(mLines[size_t(row)].text.utf8(), x - TextStart,
                      [this](const char* text, U32 n) { return textWidth(text, n); });
}

void DbgFileView::preRender()
{
   setUpdate();
   // Kept so that script is called for a new variable and not on each pass over the same one.
   const String previous = mMouseOverVariable;
   GuiCanvas* root = getRoot();
   bool found = false;
   if (root)
   {
      const Point2I local = globalToLocalCoord(root->getCursorPos());
      Point2I cell;
      if (cellAt(local, cell))
      {
         found = true;
         const S32 index = charAt(cell.y, local.x);
         String name;
         S32 start = -1, end = -1;
         if (variableAt(mLines[size_t(cell.y)].text.utf8(), index, name, start, end))
         {
            // The range is stored with the name because a double click in onMouseDown highlights
            // it.
            mMouseOverVariable = name;
            mMouseVarStart = start;
            mMouseVarEnd = end;
         }
         else
            mMouseOverVariable = "";
      }
   }
   if (!found || mPCCurrentLine < 0)
      Con::executefGlobal2("DbgSetCursorWatch", "");
   else if (dStricmp(mMouseOverVariable.utf8(), previous.utf8()) != 0)
      Con::executefGlobal2("DbgSetCursorWatch", mMouseOverVariable.utf8());
}

// --- mouse --------------------------------------------------------------------------------------------------

void DbgFileView::onMouseDown(const GuiEvent& event)
{
   if (!mActive)
   {
      Parent::onMouseDown(event);
      return;
   }
   const Point2I local = globalToLocalCoord(event.mousePoint);
   Point2I cell;
   if (!cellAt(local, cell))
   {
      Parent::onMouseDown(event);
      return;
   }
   // Margin clicks only tell script what is wanted, and only on lines that can take a breakpoint.
   // The marker itself changes when setBreakPointStatus is called.
   if (local.x <= MarginEnd)
   {
      const FileLine& line = mLines[size_t(cell.y)];
      if (!line.breakPosition)
         return;
      char number[16];
      dSprintf(number, sizeof(number), "%d", cell.y + 1);
      Con::executef3(this, line.breakpoint ? "onRemoveBreakPoint" : "onSetBreakPoint", number);
      return;
   }
   // Read before the base class handles the click, since that may move the selection.
   const S32 previousRow = mSelectedCell.y;
   // This pointer turns null if the control is deleted during the base call, and members must not
   // be touched after that.
   SimObjectPtr<DbgFileView> self(this);
   Parent::onMouseDown(event);
   if (!self)
      return;
   mBlockStart = mBlockEnd = -1;
   // A double click counts only when the row was already selected and the mouse is over a
   // variable; it highlights the name and asks script to watch it.
   if (previousRow == mSelectedCell.y && event.mouseClickCount > 1 && !mMouseOverVariable.isEmpty())
   {
      mBlockStart = mMouseVarStart;
      mBlockEnd = mMouseVarEnd;
      // A copy, so the argument stays intact if the member changes while script runs.
      const String name = mMouseOverVariable;
      Con::executef3(this, "onSetWatch", name.utf8());
      return;
   }
   const S32 index = charAt(mSelectedCell.y, local.x);
   // A press beyond the end of the text starts no drag. Otherwise the mouse is locked so that the
   // drag goes on outside the control.
   if (index >= 0)
   {
      mouseLock();
      setFirstResponder();
      mMouseDownChar = index;
      mbDragging = true;
   }
}

void DbgFileView::onMouseDragged(const GuiEvent& event)
{
   if (!mbDragging || mSelectedCell.y < 0 || mSelectedCell.y >= S32(mLines.size()))
      return;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   // The block stays in the row where the drag began; only the horizontal position counts. The end
   // is exclusive: from 5 back to 2 gives 2 to 6, and from 5 on to 8 gives 5 to 9.
   const S32 c = charAt(mSelectedCell.y, local.x), d = mMouseDownChar;
   if (c < 0)
   {
      mBlockStart = d;
      // Past the text's end the block reaches one beyond the length, a value onRenderCell allows
      // for.
      mBlockEnd = S32(mLines[size_t(mSelectedCell.y)].text.length()) + 1;
   }
   else if (c < d)
   {
      mBlockStart = c;
      mBlockEnd = d + 1;
   }
   else
   {
      mBlockStart = d;
      mBlockEnd = c + 1;
   }
}

void DbgFileView::onMouseUp(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   mouseUnlock();
   mbDragging = false;
}

// --- drawing ------------------------------------------------------------------------------------------------

void DbgFileView::onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   VARNOK_UNUSED(mouseOver);
   GFXDevice* device = GFXDevice::get();
   if (!device || !mProfile || mFont.isNull() || cell.y < 0 || cell.y >= S32(mLines.size()))
      return;
   GFXDrawer* drawer = device->getDrawer();
   const FileLine& line = mLines[size_t(cell.y)];
   const ColorI& normal = mProfile->mFontColors[0];
   const ColorI& highlight = mProfile->mFontColors[1];
   // Each row has three columns: the breakpoint sign at 4, the execution arrow at 12 and the text
   // at 44.
   Point2I p = offset + Point2I(4, 0);
   if (line.breakpoint)
   {
      drawer->setBitmapModulation(highlight);
      drawer->drawText(mFont.getPointer(), p, "#");
   }
   else if (line.breakPosition)
   {
      drawer->setBitmapModulation(normal);
      drawer->drawText(mFont.getPointer(), p, "-");
   }
   p.x += 8;
   // Interned names make the pointer comparison enough. The arrow shows only while the file where
   // execution stopped is the one on view.
   if (mFileName && mFileName == mPCFileName && cell.y + 1 == mPCCurrentLine)
   {
      drawer->setBitmapModulation(highlight);
      drawer->drawText(mFont.getPointer(), p, "=>");
   }
   p.x += 32;
   const char* text = line.text.utf8();
   const S32 length = S32(line.text.length());
   if (selected)
   {
      // Without a block the whole row is filled from just before the text; otherwise only the
      // block is. A block that does not fit this line's length is not drawn.
      if (mBlockStart == -1)
         drawer->drawRectFill(RectI(offset.x + 42, offset.y - 3, mCellSize.x + 4, mCellSize.y + 6),
                              mProfile->mFillColorHL);
      else if (mBlockStart >= 0 && mBlockStart < mBlockEnd && mBlockEnd <= length + 1)
      {
         // The block may reach one past the text's end: measure only what exists.
         const S32 before = textWidth(text, U32(std::min(mBlockStart, length)));
         const S32 upTo = textWidth(text, U32(std::min(mBlockEnd, length)));
         drawer->drawRectFill(RectI(p.x + before, offset.y - 3, upTo - before + 2, mCellSize.y + 6),
                              mProfile->mFillColorHL);
      }
   }
   drawer->setBitmapModulation(line.breakpoint ? highlight : normal);
   drawer->drawText(mFont.getPointer(), p, text);
}

// --- console methods ----------------------------------------------------------------------------------------

ConsoleMethod(DbgFileView, setCurrentLine, void, 4, 4, "(int line, bool selected)Set the current highlighted line.")
{
   object->setCurrentLine(dAtoi(argv[2]), stringToBool(argv[3]));
}

ConsoleMethod(DbgFileView, getCurrentLine, const char*, 2, 2, "()Get the currently executing file and line, if any.")
{
   // The String is a temporary that ends with this statement, so its text goes through the
   // console's return buffer.
   return Con::getReturnBuffer(object->getCurrentLine().utf8());
}

ConsoleMethod(DbgFileView, open, bool, 3, 3, "(string filename)Open a file for viewing.")
{
   return object->open(argv[2]);
}

ConsoleMethod(DbgFileView, clearBreakPositions, void, 2, 2, "()Clear all break points in the current file.")
{
   object->clearBreakPositions();
}

ConsoleMethod(DbgFileView, setBreakPosition, void, 3, 3, "(int line)Set a breakpoint at the specified line.")
{
   // Marks the line as able to take a breakpoint, shown as a dash; setBreak is what shows one as
   // set.
   object->setBreakPosition(dAtoi(argv[2]));
}

ConsoleMethod(DbgFileView, setBreak, void, 3, 3, "(int line)Set a breakpoint at the specified line.")
{
   object->setBreakPointStatus(dAtoi(argv[2]), true);
}

ConsoleMethod(DbgFileView, removeBreak, void, 3, 3, "(int line)Remove a breakpoint from the specified line.")
{
   object->setBreakPointStatus(dAtoi(argv[2]), false);
}

ConsoleMethod(DbgFileView, findString, bool, 3, 3,
              "(string findThis)Find the specified string in the currently viewed file and scroll it into view.")
{
   return object->findString(argv[2]);
}
