// The rich text layout pass: reads the text and its tags and places text runs on lines, fitting them into
// the gaps that margins, floating bitmaps and clipping leave, with the style stack, links, tab stops and
// line markers. Every record comes from the layout arena, emptied at the start of the pass.
#include "gui/controls/guiMLTextCtrl.h"
#include "gui/controls/guiMLTextTags.h"

#include "console/console.h"
#include "gfx/gfxTextureObject.h"
#include "gui/core/guiControlProfile.h"

#include <new>

namespace
{
   constexpr U32 kEndSentinelHeight = 0x7FFFFF;

   bool isRunEnd(UTF16 c)
   {
      return c == 0 || c == '\t' || c == '<' || c == '\n';
   }

   bool isSpace(UTF16 c)
   {
      return c == ' ' || c == '\t';
   }

   ColorI readColor(const UTF16* text, const MLTag::Tag& tag)
   {
      const UTF16* d = text + tag.argStart[0];
      const U8 alpha = tag.argLength[0] == 8 ? MLTag::channel(d[6], d[7]) : U8(255);
      return ColorI(MLTag::channel(d[0], d[1]), MLTag::channel(d[2], d[3]), MLTag::channel(d[4], d[5]), alpha);
   }

   /// An ASCII copy of the start of a tag argument (anything wider becomes "?").
   void narrow(const UTF16* text, U32 start, U32 length, char* out, U32 size)
   {
      const U32 n = getMin(length, size - 1);
      for (U32 i = 0; i < n; ++i)
      {
         const UTF16 c = text[start + i];
         out[i] = c < 0x80 ? char(c) : '?';
      }
      out[n] = 0;
   }
}

GuiMLTextCtrl::TextStyle* GuiMLTextCtrl::allocStyle(TextStyle* copyOf)
{
   auto* style = new (mViewChunker.alloc(sizeof(TextStyle))) TextStyle;
   if (copyOf)
      *style = *copyOf;
   else
      *style = TextStyle{ColorI(), ColorI(), ColorI(), ColorI(), 0, 0, nullptr, false, nullptr};
   style->used = false;
   return style;
}

GuiMLTextCtrl::TextStyle* GuiMLTextCtrl::styleForChange()
{
   // Runs already laid out keep the look they were given.
   if (mCurStyle->used)
      mCurStyle = allocStyle(mCurStyle);
   return mCurStyle;
}

void GuiMLTextCtrl::resetLayoutState()
{
   mWidth = getWidth();
   mLeftMargin = 0;
   mRightMargin = mWidth;
   mJustify = 0;
   mDivStyle = 0;
   mCurY = 0;
   mCurX = 0;
   mCurClipX = 0;
   mLineStart = 0;
   mMaxY = 0;
   mTabStops = nullptr;
   mTabStopCount = 0;
   mCurTabStop = 0;
   mCurLink = nullptr;
   mEmitList = nullptr;
   mLineRuns = nullptr;
   mLineRunTail = &mLineRuns;
   mLineList = nullptr;
   mLineTail = &mLineList;
   mLastLine = nullptr;
   mFloatList = new (mViewChunker.alloc(sizeof(PlacedBitmap)))
      PlacedBitmap{mWidth, 0, 0, kEndSentinelHeight, nullptr, nullptr, nullptr};
}

void GuiMLTextCtrl::reflow()
{
   mViewChunker.freeBlocks();
   mBitmapList = nullptr;
   mTagList = nullptr;
   mHitLink = nullptr;
   mDirty = false;
   mScanPos = 0;
   mLineList = nullptr;
   mFloatList = nullptr;
   mEmitList = nullptr;
   mLineRuns = nullptr;
   mCurStyle = nullptr;
   if (!mProfile)
      return;

   const char* face = mProfile->mFontType ? mProfile->mFontType : "";
   FontEntry* font = findOrLoadFont(face, U32(dStrlen(face)), mProfile->mFontSize);
   if (!font)
      return;
   mCurStyle = allocStyle(nullptr);
   mCurStyle->font = font;
   mCurStyle->color = mProfile->mFontColors[0];
   mCurStyle->shadowColor = mProfile->mFontColors[0];
   mCurStyle->linkColor = mProfile->mFontColors[4];
   mCurStyle->linkHLColor = mProfile->mFontColors[5];
   resetLayoutState();

   const UTF16* text = mTextBuffer.getPtr();
   const U32 length = mTextBuffer.length();
   while (mScanPos < length && text[mScanPos])
   {
      const UTF16 c = text[mScanPos];
      if (c == '\n')
      {
         const U32 at = mScanPos++;
         flush();
         endLine(at);
         mDivStyle = 0;
         continue;
      }
      if (c == '\t')
      {
         ++mScanPos;
         flush();
         if (mTabStopCount && mCurTabStop < mTabStopCount && mCurX < mTabStops[mCurTabStop])
            mCurX = mTabStops[mCurTabStop];
         if (mTabStopCount)
            ++mCurTabStop;
         continue;
      }
      if (c == '<' && scanTag())
         continue;
      U32 end = mScanPos + 1;
      while (end < length && !isRunEnd(text[end]))
         ++end;
      emitTextRun(mScanPos, end - mScanPos);
      mScanPos = end;
   }
   flush();
   endLine(mScanPos);

   resize(getPosition(), Point2I(getWidth(), mMaxY));
   char width[16], height[16];
   dSprintf(width, sizeof(width), "%d", getWidth());
   dSprintf(height, sizeof(height), "%d", mMaxY);
   Con::executef4(this, "onResize", width, height);
}

bool GuiMLTextCtrl::scanTag()
{
   const UTF16* text = mTextBuffer.getPtr();
   const U32 length = mTextBuffer.length();
   const MLTag::Tag tag = MLTag::scan(text, length, mScanPos);
   if (tag.kind == MLTag::None)
      return false;
   auto number = [&](int i) { return MLTag::decimal(text, tag.argStart[i], tag.argLength[i]); };
   const U32 tagStart = mScanPos;
   mScanPos = tag.end;
   switch (tag.kind)
   {
   case MLTag::None:
      break;
   case MLTag::LineBreak:
      flush();
      endLine(tagStart);
      mDivStyle = 0;
      break;
   case MLTag::Font:
   {
      UTF8* face = mTextBuffer.createSubstring8(tag.argStart[0], tag.argLength[0]);
      if (FontEntry* font = findOrLoadFont(face, U32(dStrlen(face)), number(1)))
         styleForChange()->font = font;
      delete[] face;
      break;
   }
   case MLTag::LineTag:
      addLineMarker(number(0));
      break;
   case MLTag::Color:
      styleForChange()->color = readColor(text, tag);
      break;
   case MLTag::ShadowColor:
      styleForChange()->shadowColor = readColor(text, tag);
      break;
   case MLTag::LinkColor:
      styleForChange()->linkColor = readColor(text, tag);
      break;
   case MLTag::LinkColorHL:
      styleForChange()->linkHLColor = readColor(text, tag);
      break;
   case MLTag::Shadow:
   {
      TextStyle* style = styleForChange();
      style->shadowOffsetX = number(0);
      style->shadowOffsetY = number(1);
      break;
   }
   case MLTag::Bitmap:
   case MLTag::BitmapBelow:
   {
      flush();
      UTF8* name = mTextBuffer.createSubstring8(tag.argStart[0], tag.argLength[0]);
      placeBitmap(name, U32(dStrlen(name)), tag.kind == MLTag::BitmapBelow);
      delete[] name;
      break;
   }
   case MLTag::StylePush:
   {
      TextStyle* pushed = allocStyle(mCurStyle);
      pushed->below = mCurStyle;
      mCurStyle = pushed;
      break;
   }
   case MLTag::StylePop:
      if (mCurStyle->below)
         mCurStyle = mCurStyle->below;
      break;
   case MLTag::StyleBreak:
      flush();
      endLinesBelowFloats();
      break;
   case MLTag::JustLeft:
   case MLTag::JustRight:
   case MLTag::JustCenter:
      flush();
      mJustify = tag.kind == MLTag::JustLeft ? 0 : (tag.kind == MLTag::JustRight ? 1 : 2);
      break;
   case MLTag::Link:
   {
      auto* link = new (mViewChunker.alloc(sizeof(LinkSpan))) LinkSpan{false, tag.argStart[0], tag.argLength[0], false};
      char head[9];
      narrow(text, tag.argStart[0], getMin(tag.argLength[0], 8u), head, sizeof(head));
      link->noUnderline = dStrnicmp(head, "gamelink", 8) == 0;
      mCurLink = link;
      break;
   }
   case MLTag::LinkEnd:
      mCurLink = nullptr;
      break;
   case MLTag::LeftMarginPercent:
   case MLTag::LeftMargin:
   {
      flush();
      const S32 n = number(0);
      setLeftMargin(tag.kind == MLTag::LeftMargin ? n : S32(S64(mWidth) * n / 100));
      break;
   }
   case MLTag::RightMarginPercent:
   case MLTag::RightMargin:
   {
      flush();
      const S32 n = number(0);
      setRightMargin(tag.kind == MLTag::RightMargin ? n : S32(S64(mWidth) * n / 100));
      break;
   }
   case MLTag::Clip:
   {
      flush();
      const S32 n = number(0);
      mCurClipX = n ? mCurX + n : 0;
      if (mCurClipX > mRightMargin)
         mCurClipX = mRightMargin;
      break;
   }
   case MLTag::ClipEnd:
      flush();
      mCurClipX = 0;
      break;
   case MLTag::Div:
      mDivStyle = number(0);
      break;
   case MLTag::Tab:
   {
      U32 count = 1;
      for (U32 i = 0; i < tag.argLength[0]; ++i)
         count += text[tag.argStart[0] + i] == ',' ? 1 : 0;
      mTabStops = static_cast<S32*>(mViewChunker.alloc(S32(sizeof(S32) * count)));
      mTabStopCount = 0;
      U32 start = tag.argStart[0];
      const U32 end = tag.argStart[0] + tag.argLength[0];
      for (U32 i = start; i <= end; ++i)
      {
         if (i == end || text[i] == ',')
         {
            mTabStops[mTabStopCount++] = MLTag::decimal(text, start, i - start);
            start = i + 1;
         }
      }
      mCurTabStop = 0;
      break;
   }
   }
   return true;
}

void GuiMLTextCtrl::emitTextRun(U32 start, U32 length)
{
   if (mLeftMargin >= mRightMargin)
      return;
   GFont* font = mCurStyle->font->font;
   auto* run = new (mViewChunker.alloc(sizeof(TextRun))) TextRun{
      start, length, 0, 0, 0, font->getBaseline(), font->getDescent(), mCurStyle, false, mCurLink, nullptr};
   if (!mEmitList)
      mEmitTail = &mEmitList;
   *mEmitTail = run;
   mEmitTail = &run->next;
   mCurStyle->used = true;
}

void GuiMLTextCtrl::flush()
{
   U32 emptyWalks = 0;
   while (mEmitList)
   {
      bool placed = false;
      for (PlacedBitmap* region = mFloatList; region; region = region->nextFloat)
      {
         const S32 right = region->x + S32(region->width);
         if (right <= mCurX)
            continue;
         if (mCurX >= region->x)
         {
            mCurX = right;
            continue;
         }
         S32 end = getMin(region->x, mRightMargin);
         if (mCurClipX)
            end = getMin(end, mCurClipX);
         if (end <= mCurX)
            break;
         if (fitRunsInGap(U32(end - mCurX)))
            placed = true;
         if (!mEmitList)
            break;
         mCurX = right;
      }
      // A text that cannot be placed on a fresh, float-free line even once more is dropped, so that
      // layout always ends.
      if (!mFloatList->nextFloat && !placed && ++emptyWalks == 2)
      {
         mEmitList = nullptr;
         break;
      }
      if (mEmitList)
         endLine(mScanPos);
   }
}

bool GuiMLTextCtrl::fitRunsInGap(U32 gap)
{
   const UTF16* text = mTextBuffer.getPtr();
   U32 used = 0;
   TextRun* taken = nullptr;
   TextRun** takenTail = &taken;
   U32 takenCount = 0;
   TextRun* lastWhole = nullptr;
   bool full = false;

   while (mEmitList && used <= gap)
   {
      TextRun* run = mEmitList;
      GFont* font = run->style->font->font;
      const UTF16* chars = text + run->start;
      const U32 room = gap - used;
      U32 count;
      if (!mCurClipX)
      {
         count = font->findBreak(chars, run->length, room, true);
         if (count == 0)
            break;
         if (count < run->length && !isSpace(chars[count - 1]) && takenCount > 0)
            break;
         run->width = font->measureText(chars, count);
      }
      else
      {
         count = font->findBreak(chars, run->length, room, false);
         if (count == 0)
         {
            run->width = 0;
            full = true;
         }
         else if (count == run->length)
         {
            run->width = font->measureText(chars, count);
            lastWhole = run;
         }
         else
         {
            const U32 dots = font->getStrWidth("...");
            const U32 shortened = room > dots ? font->findBreak(chars, run->length, room - dots, false) : 0;
            if (shortened)
            {
               count = shortened;
               run->width = room;
               run->clipped = true;
               lastWhole = nullptr;
            }
            else
            {
               count = 0;
               run->width = 0;
               full = true;
            }
         }
      }
      const U32 originalLength = run->length;
      run->length = count;
      used += run->width;
      mEmitList = run->next;
      run->next = nullptr;
      *takenTail = run;
      takenTail = &run->next;
      ++takenCount;
      if (count < originalLength && !run->clipped)
      {
         auto* rest = new (mViewChunker.alloc(sizeof(TextRun))) TextRun{run->start + count, originalLength - count,
                                                                        0, 0, 0, run->baseline, run->descent,
                                                                        run->style, false, run->link, mEmitList};
         if (!mEmitList)
            mEmitTail = &rest->next;
         mEmitList = rest;
         break;
      }
   }

   if (full && lastWhole)
   {
      GFont* font = lastWhole->style->font->font;
      const U32 dots = font->getStrWidth("...");
      const U32 fits =
         lastWhole->width > dots ? font->findBreak(text + lastWhole->start, lastWhole->length, lastWhole->width - dots, false)
                                 : 0;
      if (fits)
      {
         lastWhole->length = fits;
         lastWhole->clipped = true;
      }
   }

   if (!taken)
      return false;
   if (used < gap)
   {
      if (mJustify == 2)
         mCurX += S32((gap - used) / 2);
      else if (mJustify == 1)
         mCurX += S32(gap - used);
   }
   for (TextRun* run = taken; run;)
   {
      TextRun* next = run->next;
      run->x = mCurX;
      mCurX += S32(run->width);
      run->next = nullptr;
      *mLineRunTail = run;
      mLineRunTail = &run->next;
      run = next;
   }
   return true;
}

void GuiMLTextCtrl::endLine(U32 textEnd)
{
   mCurClipX = 0;
   auto* line = new (mViewChunker.alloc(sizeof(LayoutLine))) LayoutLine;
   line->y = mCurY;
   line->divStyle = mDivStyle;
   line->textStart = mLineStart;
   line->textLength = textEnd > mLineStart ? textEnd - mLineStart : 0;
   line->height = mCurStyle->font->font->getHeight();
   line->runs = mLineRuns;
   line->next = nullptr;
   *mLineTail = line;
   mLineTail = &line->next;
   mLastLine = line;
   mLineStart = textEnd;

   mCurX = mLeftMargin;
   mCurTabStop = 0;

   if (mLineRuns)
   {
      U32 baseline = 0;
      U32 descent = 0;
      TextRun* last = mLineRuns;
      for (TextRun* run = mLineRuns; run; run = run->next)
      {
         baseline = getMax(baseline, run->baseline);
         descent = getMax(descent, run->descent);
         last = run;
      }
      line->height = baseline + descent;
      for (TextRun* run = mLineRuns; run; run = run->next)
         run->y = line->y + S32(baseline - run->baseline);
      const U32 runEnd = last->start + last->length;
      line->textLength = runEnd > line->textStart ? runEnd - line->textStart : 0;
      mLineStart = runEnd;
   }
   mLineRuns = nullptr;
   mLineRunTail = &mLineRuns;

   mCurY += S32(line->height);
   for (PlacedBitmap** region = &mFloatList; *region;)
   {
      if ((*region)->y + S32((*region)->height) <= mCurY)
         *region = (*region)->nextFloat;
      else
         region = &(*region)->nextFloat;
   }
   mMaxY = getMax(mMaxY, mCurY);
}

void GuiMLTextCtrl::endLinesBelowFloats()
{
   while (mFloatList->nextFloat)
   {
      const S32 before = mCurY;
      endLine(mScanPos);
      if (mCurY == before)
      {
         // A line of no height never gets below a float: go straight below the lowest one.
         S32 bottom = mCurY;
         for (PlacedBitmap* region = mFloatList; region->nextFloat; region = region->nextFloat)
            bottom = getMax(bottom, region->y + S32(region->height));
         mCurY = bottom;
         while (mFloatList->nextFloat)
            mFloatList = mFloatList->nextFloat;
         mMaxY = getMax(mMaxY, mCurY);
      }
   }
}

void GuiMLTextCtrl::placeBitmap(const char* name, U32 length, bool below)
{
   BitmapEntry* entry = allocBitmap(name, length);
   if (!entry)
      return;
   GFXTextureObject* texture = entry->texture;
   const S32 allocatedWidth = S32(texture->getWidth());
   if (mRightMargin <= mLeftMargin || mRightMargin - mLeftMargin < allocatedWidth)
      return;
   const U32 width = texture->mBitmapSize.x;
   const U32 height = texture->mBitmapSize.y;
   if (below)
      endLinesBelowFloats();

   for (;;)
   {
      S32 x = mCurX;
      for (PlacedBitmap** link = &mFloatList; *link; link = &(*link)->nextFloat)
      {
         PlacedBitmap* region = *link;
         if (region->x > x)
         {
            const S32 end = getMin(region->x, mRightMargin);
            if (end - x >= S32(width))
            {
               const S32 spare = end - x - S32(width);
               S32 placedX = x;
               if (mJustify == 2)
                  placedX += spare / 2;
               else if (mJustify == 1)
                  placedX += spare;
               auto* bitmap = new (mViewChunker.alloc(sizeof(PlacedBitmap)))
                  PlacedBitmap{placedX, mCurY, width, height, region, entry, mBitmapList};
               *link = bitmap;
               mBitmapList = bitmap;
               mMaxY = getMax(mMaxY, mCurY + S32(height));
               return;
            }
         }
         if (region->x + S32(region->width) > x)
            x = region->x + S32(region->width);
      }
      // No gap on a line free of floats is wide enough: it never will be, so the bitmap is dropped.
      if (!mFloatList->nextFloat && mCurX == mLeftMargin)
         return;
      endLine(mScanPos);
   }
}

void GuiMLTextCtrl::setLeftMargin(S32 margin)
{
   const S32 limit = getMax(mWidth - 1, 0);
   if (U32(margin) > U32(limit))
      margin = limit;
   const S32 old = mLeftMargin;
   mLeftMargin = margin;
   if (mCurX == old)
      mCurX = margin;
   if (mCurX < margin)
      mCurX = margin;
}

void GuiMLTextCtrl::setRightMargin(S32 margin)
{
   mRightMargin = margin;
   if (mLeftMargin >= mWidth)
      mLeftMargin = mWidth;
   if (mCurClipX > mRightMargin)
      mCurClipX = mRightMargin;
}

void GuiMLTextCtrl::addLineMarker(S32 id)
{
   for (LineMarker* marker = mTagList; marker; marker = marker->next)
   {
      if (marker->id == id)
      {
         Con::warnf("GuiMLTextCtrl - can't add duplicate line tags!");
         return;
      }
   }
   mTagList = new (mViewChunker.alloc(sizeof(LineMarker))) LineMarker{id, mCurY, mTagList};
}
