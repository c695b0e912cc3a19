// GuiMLTextCtrl: rich text written in an inline tag language (fonts, colours, shadows, links, bitmaps the
// text flows around, margins, justification, tab stops, clipped regions, line markers), laid out into lines
// of text runs. The layout records live in an arena emptied at the start of every pass.
#pragma once

#include "core/dataChunker.h"
#include "core/resource.h"
#include "core/strings/stringBuffer.h"
#include "gfx/gFont.h"
#include "gfx/gfxTextureHandle.h"
#include "gui/core/guiControl.h"

class GuiScrollCtrl;
class SFXProfile;

class GuiMLTextCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   struct FontEntry
   {
      char* faceName;
      U32 faceNameLength;
      S32 size;
      Resource<GFont> font;
      FontEntry* next;
   };

   struct BitmapEntry
   {
      char fileName[1024];
      U32 fileNameLength;
      GFXTexHandle texture;
      BitmapEntry* next;
   };

   struct TextStyle
   {
      ColorI color;
      ColorI shadowColor;
      ColorI linkColor;
      ColorI linkHLColor;
      S32 shadowOffsetX;
      S32 shadowOffsetY;
      FontEntry* font;
      bool used;
      TextStyle* below;
   };

   struct LinkSpan
   {
      bool pressed;
      U32 targetStart;
      U32 targetLength;
      bool noUnderline;
   };

   struct LineMarker
   {
      S32 id;
      S32 y;
      LineMarker* next;
   };

   struct TextRun
   {
      U32 start;
      U32 length;
      S32 x;
      S32 y;
      U32 width;
      U32 baseline;
      U32 descent;
      TextStyle* style;
      bool clipped;
      LinkSpan* link;
      TextRun* next;
   };

   struct PlacedBitmap
   {
      S32 x;
      S32 y;
      U32 width;
      U32 height;
      PlacedBitmap* nextFloat;
      BitmapEntry* entry;
      PlacedBitmap* nextBitmap;
   };

   struct LayoutLine
   {
      S32 y;
      U32 height;
      S32 divStyle;
      U32 textStart;
      U32 textLength;
      TextRun* runs;
      LayoutLine* next;
   };

   GuiMLTextCtrl();
   ~GuiMLTextCtrl() override;

   static void initPersistFields();

   /// Lays the text out again: lines, runs, placed bitmaps and line markers, and the control's height.
   virtual void reflow();

   /// The cached font of a face and size, created on first use; null when it cannot be created.
   FontEntry* findOrLoadFont(const char* face, U32 faceLength, S32 size);
   /// The cached bitmap of a file name, loaded on first use; null when it cannot be loaded.
   BitmapEntry* allocBitmap(const char* name, U32 length);
   /// Records a line marker with that id at the current layout y (a repeated id warns and is ignored).
   void addLineMarker(S32 id);

   /// Replaces the text (tags kept): caret and selection back to 0, layout dirty, the scroll parent back at
   /// its top. A text of "maxChars" bytes or more is cut there, at the end of its last whole character.
   void setText(const char* text, U32 byteLength);
   void setText(const char* text) { setText(text, text ? U32(dStrlen(text)) : 0); }
   /// Appends the text unless it is "maxChars" bytes or longer; with reformat the caret and selection go
   /// back to 0 and the layout is dirty, without it nothing is laid out until something else asks.
   void appendText(const char* text, U32 byteLength, bool reformat);

   // --- hit tests and caret (each lays the text out first when it is dirty)
   /// The run under a local point, null when none.
   TextRun* runAtPoint(const Point2I& local);
   /// The text position under a local point; length - 1 below the last line (callers clamp).
   S32 positionAtPoint(const Point2I& local);
   /// The caret's top and bottom points (local) and its colour.
   void caretGeometry(Point2I& top, Point2I& bottom, ColorI& color);
   /// Puts the caret at the position clamped to 0 ... length; true when it had to be clamped.
   bool setCaretClamped(S32 position);
   /// Scrolls the parent scroll control so that the caret shows.
   void keepCaretVisible();
   /// Puts the text positions from through to (inclusive) on the clipboard as UTF-8.
   void copyRangeToClipboard(U32 from, U32 to);

   U32 getCaret() const { return mCursorPosition; }
   bool isSelectionActive() const { return mSelectionActive; }
   U32 getSelectionStart() const { return mSelectionStart; }
   /// The last selected position (inclusive).
   U32 getSelectionEnd() const { return mSelectionEnd; }
   void setAlpha(F32 alpha) { mAlpha = alpha; }

   // --- the parent scroll control showing parts of the text
   void scrollToTag(S32 id);
   void scrollToTop();
   void scrollToBottom();
   /// Lays the text out now; prints an error on a control that is not awake.
   void forceReflow();
   const StringBuffer& getTextBuffer() const { return mTextBuffer; }
   bool isLayoutDirty() const { return mDirty; }
   void markDirty() { mDirty = true; }

   // --- results of the last layout
   LayoutLine* getLines() const { return mLineList; }
   PlacedBitmap* getBitmaps() const { return mBitmapList; }
   LineMarker* getLineMarkers() const { return mTagList; }
   S32 getLayoutHeight() const { return mMaxY; }

   bool onAdd() override;
   void inspectPostApply() override;
   void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastEvent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;
   bool onWake() override;
   void onSleep() override;
   void preRender() override;
   void parentResized(const RectI& oldParentRect, const RectI& newParentRect) override;

   /// Frees the cached fonts and bitmaps and the layout that refers to them.
   void releaseLayoutResources();

   DECLARE_CONOBJECT(GuiMLTextCtrl);
   DECLARE_CATEGORY("Gui Text");
   DECLARE_DESCRIPTION("A control that displays multiple lines of text.");

protected:
   // --- persistent fields
   S32 mLineSpacing = 2;
   bool mAllowColorChars = false;
   S32 mMaxChars = -1;
   SFXProfile* mDeniedSound = nullptr;
   StringTableEntry mInitialText;
   bool mUseURLMouseCursor = false;

   StringBuffer mTextBuffer;
   F32 mAlpha = 1.0f;
   bool mIsEditCtrl = false;
   bool mDirty = true;

   DataChunker mViewChunker;
   DataChunker mResourceChunker;

   LayoutLine* mLineList = nullptr;
   PlacedBitmap* mBitmapList = nullptr;
   LineMarker* mTagList = nullptr;
   FontEntry* mFontList = nullptr;
   BitmapEntry* mBitmapEntries = nullptr;
   LinkSpan* mHitLink = nullptr;

   // --- caret, selection and mouse
   U32 mCursorPosition = 0;
   bool mSelectionActive = false;
   U32 mSelectionStart = 0;
   U32 mSelectionEnd = 0;
   U32 mSelectionAnchor = 0;
   Point2I mSelectionAnchorDropped;
   S32 mVertMoveAnchor = 0;
   bool mVertMoveAnchorValid = false;

   /// After new text: caret and selection at 0, layout dirty, the scroll parent at its top.
   void restartAtTop();
   /// The parent when it is a scroll control, else null.
   GuiScrollCtrl* scrollParent() const;
   void scrollParentToShow(const RectI& rect);
   /// The colour a part of the run is drawn in: link colours inside links, else the style's.
   static ColorI runColor(const TextRun* run);
   void drawRunPart(const TextRun* run, const LayoutLine* line, const Point2I& origin, U32 from, U32 to,
                    bool highlighted);

private:
   // --- layout state
   void resetLayoutState();
   TextStyle* allocStyle(TextStyle* copyOf);
   /// The current style, replaced by a fresh copy first when runs already use it.
   TextStyle* styleForChange();
   void emitTextRun(U32 start, U32 length);
   void flush();
   /// Places pending runs into a gap of width gap at the current x; false when none fit.
   bool fitRunsInGap(U32 gap);
   void endLine(U32 textEnd);
   void placeBitmap(const char* name, U32 length, bool below);
   void setLeftMargin(S32 margin);
   void setRightMargin(S32 margin);
   /// Reads one tag at the scan position; true when it was recognised (the scan moved past it).
   bool scanTag();
   void endLinesBelowFloats();

   S32 mWidth = 0;
   S32 mLeftMargin = 0;
   S32 mRightMargin = 0;
   S32 mJustify = 0;
   S32 mDivStyle = 0;
   S32 mCurY = 0;
   S32 mCurClipX = 0;
   S32 mCurX = 0;
   U32 mScanPos = 0;
   U32 mLineStart = 0;
   TextRun* mEmitList = nullptr;
   TextRun** mEmitTail = &mEmitList;
   TextRun* mLineRuns = nullptr;
   TextRun** mLineRunTail = nullptr;
   PlacedBitmap* mFloatList = nullptr;
   S32* mTabStops = nullptr;
   U32 mTabStopCount = 0;
   U32 mCurTabStop = 0;
   LinkSpan* mCurLink = nullptr;
   TextStyle* mCurStyle = nullptr;
   S32 mMaxY = 0;
   LayoutLine** mLineTail = nullptr;
   LayoutLine* mLastLine = nullptr;
};
