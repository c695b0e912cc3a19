// The message vector control: finding highlighted words, wrapping, text elements, drawing, the hit test and
// clicks on highlighted words, and its console methods.
#include "gui/utility/guiMessageVectorCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/strings/unicode.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/controls/guiScrollCtrl.h"
#include "gui/core/guiControlProfile.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <string>

// Shows the lines of an attached message vector as wrapped text, in which words that begin with an
// allowed match and "://" are coloured, underlined and clickable. The vector reports its changes
// through spectatorCallback. Each new line passes through findSpecials, wrapText and
// buildElements, and the results go into mSpecials, mWraps and mElements, where index i belongs to
// line i of the vector. onRender and findSpecial both walk mElements. Byte ranges include both
// ends, so an empty one ends one below its start. Attaching needs an awake control, and sleeping
// drops the attachment.
IMPLEMENT_CONOBJECT(GuiMessageVectorCtrl);

namespace
{
   // Match words are cut to this many bytes before "://" is added.
   constexpr U32 kMaxMatchLength = 499;

   /// The character starting at text[at] as one UTF-16 unit, and its byte count (at least 1, never past
   /// end, the last byte that may be read).
   UTF16 charAt(const char* text, S32 at, S32 end, S32& bytes)
   {
      U32 walked = 1;
      const UTF32 c = oneUTF8toUTF32(text + at, &walked);
      // Callers step forward by this count, so a zero would keep their loops on the same byte.
      bytes = S32(getMax(walked, 1u));
      // A sequence cut off by the end of the range is shortened: at 5 with end 6, three bytes
      // would reach 8, past 7, so the count becomes 2.
      if (at + bytes > end + 1)
         bytes = end + 1 - at;
      // One 16-bit unit cannot hold characters from 0x10000 up, so they are measured as the
      // replacement character.
      return c < 0x10000 ? UTF16(c) : UTF16(0xFFFD);
   }

   bool isSpaceOrTab(char c)
   {
      return c == ' ' || c == '\t';
   }
}

GuiMessageVectorCtrl::GuiMessageVectorCtrl() : mSpecialColor(0, 0, 255, 255)
{
   for (StringTableEntry& match : mAllowedMatches)
      match = StringTable::insert("");
}

// With the lists emptied first, lineDeleted stops at its index check and does not resize a control
// that is being destroyed.
GuiMessageVectorCtrl::~GuiMessageVectorCtrl()
{
   if (!mMessageVector)
      return;
   // Nothing is laid out any more, so the deletions the vector reports change nothing here.
   mSpecials.clear();
   mWraps.clear();
   mElements.clear();
   mMessageVector->unregisterSpectator(this);
}

void GuiMessageVectorCtrl::initPersistFields()
{
   addField("lineSpacing", TypeS32, Offset(mLineSpacing, GuiMessageVectorCtrl));
   addField("lineContinuedIndex", TypeS32, Offset(mLineContinuedIndex, GuiMessageVectorCtrl));
   // The matches are read when a line is laid out, so a change shows on lines laid out afterwards,
   // while matchColor is read at every draw.
   addField("allowedMatches", TypeString, Offset(mAllowedMatches, GuiMessageVectorCtrl), MaxAllowedMatches);
   addField("matchColor", TypeColorI, Offset(mSpecialColor, GuiMessageVectorCtrl));
   addField("maxColorIndex", TypeS32, Offset(mMaxColorIndex, GuiMessageVectorCtrl));
   Parent::initPersistFields();
}

// --- attaching -----------------------------------------------------------------------------------------------

void GuiMessageVectorCtrl::spectatorCallback(void* key, MessageVector::MessageCode message, U32 argument)
{
   // The key is the control pointer given to registerSpectator, so the cast gives back the same
   // type that went in.
   auto* control = static_cast<GuiMessageVectorCtrl*>(key);
   switch (message)
   {
      case MessageVector::LineInserted: control->lineInserted(argument); break;
      case MessageVector::LineDeleted: control->lineDeleted(argument); break;
      case MessageVector::VectorDeleted: control->vectorDeleted(); break;
   }
}

bool GuiMessageVectorCtrl::attach(MessageVector* vector)
{
   if (!vector || !isAwake())
      return false;
   if (mMessageVector)
   {
      Con::warnf("GuiMessageVectorCtrl::attach: overriding attachment");
      detach();
   }
   // Set before registering, because lineInserted ignores reports while the pointer is null.
   mMessageVector = vector;
   mMessageVector->registerSpectator(&spectatorCallback, this);
   return true;
}

void GuiMessageVectorCtrl::detach()
{
   if (!mMessageVector)
   {
      Con::warnf("GuiMessageVectorCtrl: double detach");
      return;
   }
   // The layout lists are not cleared here: the deletions the vector reports on unregistering go
   // through lineDeleted, which shrinks them.
   mMessageVector->unregisterSpectator(this);
   mMessageVector = nullptr;
}

// --- laying out messages -------------------------------------------------------------------------------------

std::vector<GuiMessageVectorCtrl::Special> GuiMessageVectorCtrl::findSpecials(const char* text,
                                                                           const StringTableEntry* matches,
                                                                           U32 count)
{
   std::vector<Special> specials;
   std::string lower(text);
   // Lowering byte by byte keeps the length, so offsets found in the copy also hold for the
   // original text.
   for (char& c : lower)
      c = char(std::tolower(U8(c)));
   std::vector<std::pair<S32, std::string>> patterns;
   // Unused slots are skipped; an empty one would become the bare pattern "://". The slot number
   // is kept, since skipping makes positions in the pattern list differ from it.
   for (U32 i = 0; i < count; ++i)
      if (matches[i] && matches[i][0])
         patterns.emplace_back(S32(i), std::string(matches[i], getMin(U32(dStrlen(matches[i])), kMaxMatchLength)) +
                                          "://");
   size_t from = 0;
   while (!patterns.empty() && from < lower.size())
   {
      size_t best = std::string::npos;
      S32 bestIndex = -1;
      // The earliest hit in the text wins. If two patterns hit at the same place, the strict
      // comparison keeps the one with the lower slot.
      for (const auto& [index, pattern] : patterns)
      {
         const size_t at = lower.find(pattern, from);
         if (at < best)
         {
            best = at;
            bestIndex = index;
         }
      }
      if (best == std::string::npos)
         break;
      size_t stop = best;
      while (stop < lower.size() && lower[stop] != ' ' && lower[stop] != '\t' && lower[stop] != '\n')
         ++stop;
      specials.push_back({bestIndex, S32(best), S32(stop) - 1});
      from = stop;
   }
   return specials;
}

// Cuts the text at newlines first, then splits each line that is too wide. "a\n\nb" gives the
// ranges 0-0, 2-1 (empty) and 3-3. A newline at the very end adds no empty line, and an empty text
// still gives one line, so each message takes up at least one.
std::vector<GuiMessageVectorCtrl::Wrap> GuiMessageVectorCtrl::wrapText(GFont* font, const char* text, S32 width,
                                                                     S32 continuedIndent)
{
   std::vector<Wrap> lines;
   const S32 length = S32(dStrlen(text));
   S32 start = 0;
   for (S32 i = 0; i < length; ++i)
   {
      if (text[i] == '\n')
      {
         lines.push_back({start, i - 1});
         start = i + 1;
      }
   }
   if (start < length || lines.empty())
      lines.push_back({start, length - 1});

   S64 limit = width;
   // Only the first line gets the full width; later ones, also those after a newline, are drawn
   // indented and lose that much. The list grows during the loop, so the rest of a split line is
   // handled in the next round.
   for (size_t k = 0; k < lines.size(); ++k, limit = S64(width) - continuedIndent)
   {
      // A copy, because the end of lines[k] is overwritten before the old end is needed for the
      // rest.
      const Wrap line = lines[k];
      // Walk the characters while the precise width of the text up to each one fits.
      S64 advances = 0;
      S32 characters = 0;
      S32 lastFitting = -1; // byte offset of the last character that fits
      S32 firstOver = -1;   // byte offset of the first that does not
      for (S32 at = line.start; at <= line.end;)
      {
         S32 bytes = 1;
         const UTF16 c = charAt(text, at, line.end, bytes);
         // Earlier characters count with their advance and the current one with its tight width,
         // so blank space after the last character does not force a break.
         const S64 precise = advances + font->measureTextTight(&c, 1);
         ++characters;
         if (firstOver < 0 && precise > limit)
            firstOver = at - line.start;
         if (firstOver < 0)
            lastFitting = at - line.start;
         advances += font->measureText(&c, 1);
         at += bytes;
      }
      // A single character stays on its line however wide it is; without this the splitting would
      // not end.
      if (characters < 2 || firstOver < 0)
         continue;
      // If even the first character is too wide, it gets a line of its own. This also happens when
      // the indent is larger than the width and the limit is negative.
      S32 d = firstOver == 0 ? 0 : lastFitting;
      S32 breakAt = d;
      if (text[line.start + d] != ' ')
      {
         breakAt = -1;
         // Looks back for the last space or tab. Stepping by bytes works because neither value
         // occurs inside a multi-byte UTF-8 character. Without one, the line breaks in mid-word
         // after the last character that fits.
         for (S32 b = d; b >= 0; --b)
            if (isSpaceOrTab(text[line.start + b]))
            {
               breakAt = b;
               break;
            }
         if (breakAt < 0)
            breakAt = d;
      }
      // The line keeps the whole character at the break.
      S32 bytes = 1;
      charAt(text, line.start + breakAt, line.end, bytes);
      const S32 lastByte = line.start + breakAt + bytes - 1;
      lines[k].end = lastByte;
      // In "hello big world" with offset 11 as the last that fits, the break falls on the space at
      // 9: the line keeps 0-9 and the rest is 10-14. The rest starts later each time and is not
      // empty, so the loop ends.
      lines.insert(lines.begin() + S64(k) + 1, Wrap{lastByte + 1, line.end});
   }
   return lines;
}

// Splits each wrapped line into plain pieces (specialRef -1) and highlighted ones, whose
// specialRef is the index in the message's specials. A word wrapped over two lines gives a piece
// on each with the same index, so both parts count as one word for clicks.
std::vector<std::vector<GuiMessageVectorCtrl::TextElement>> GuiMessageVectorCtrl::buildElements(
   const std::vector<Wrap>& wraps, const std::vector<Special>& specials)
{
   std::vector<std::vector<TextElement>> physicalLines;
   for (const Wrap& wrap : wraps)
   {
      std::vector<TextElement> pieces = {{-1, wrap.start, wrap.end}};
      for (size_t e = 0; e < pieces.size() && !specials.empty(); ++e)
      {
         if (pieces[e].specialRef != -1)
            continue;
         for (size_t s = 0; s < specials.size(); ++s)
         {
            const Special& special = specials[s];
            // A copy, since the cases below change pieces[e] and the insert may move the whole
            // list.
            const TextElement piece = pieces[e];
            if (special.start > piece.end || special.end < piece.start)
               continue;
            const S32 ref = S32(s);
            // The word lies inside the piece: 0-17 with a word at 4-13 becomes 0-3 plain, 4-13
            // highlighted and 14-17 plain.
            if (special.start > piece.start && special.end < piece.end)
            {
               pieces[e].end = special.start - 1;
               pieces.insert(pieces.begin() + S64(e) + 1,
                             {TextElement{ref, special.start, special.end}, TextElement{-1, special.end + 1, piece.end}});
               ++e; // the plain rest is scanned next
            }
            else if (special.start > piece.start)
            {
               pieces[e].end = special.start - 1;
               pieces.insert(pieces.begin() + S64(e) + 1, TextElement{ref, special.start, piece.end});
            }
            else if (special.end < piece.end)
            {
               pieces[e] = {ref, piece.start, special.end};
               pieces.insert(pieces.begin() + S64(e) + 1, TextElement{-1, special.end + 1, piece.end});
            }
            else
               pieces[e].specialRef = ref;
            // One split per round is enough: the specials are in text order, so the part left of
            // the first hit holds no other, and the plain rest comes up as a later piece.
            break;
         }
      }
      physicalLines.push_back(std::move(pieces));
   }
   return physicalLines;
}

S32 GuiMessageVectorCtrl::lineHeight() const
{
   // Never below one pixel: the hit test divides by it.
   const S32 font = mProfile && !mProfile->mFont.isNull() ? S32(mProfile->mFont->getHeight()) : 0;
   return getMax(font + mLineSpacing, 1);
}

void GuiMessageVectorCtrl::updatePhysicalLines()
{
   U32 total = 0;
   for (LineElement& element : mElements)
   {
      // Running count of the lines above: messages of 2 and 3 lines start at 0 and 2, and the
      // total is 5.
      element.physicalLineStart = total;
      total += U32(element.physicalLines.size());
   }
   // An empty control keeps the height of one line. The product is formed in 64 bits and capped,
   // so a huge count cannot overflow.
   const S64 height = S64(getMax(total, 1u)) * lineHeight();
   resize(getPosition(), Point2I(getWidth(), S32(getMin(height, S64(INT_MAX)))));
}

bool GuiMessageVectorCtrl::parentAtBottom() const
{
   auto* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
   if (!scroll)
      return false;
   // True when the control's lower edge is not below the visible part of the scroll control.
   return S64(getPosition().y) + getHeight() <= S64(scroll->getContentOrigin().y) + scroll->getContentExtent().y;
}

void GuiMessageVectorCtrl::lineInserted(U32 index)
{
   if (!mMessageVector || index > mElements.size() || index >= mMessageVector->getNumLines() || !mProfile ||
       mProfile->mFont.isNull())
      return;
   // Must be asked before the new line makes the control taller; afterwards the old bottom would
   // no longer count as the bottom.
   const bool atBottom = parentAtBottom();
   const char* text = mMessageVector->getLine(index).text.c_str();
   mSpecials.insert(mSpecials.begin() + index, findSpecials(text, mAllowedMatches, MaxAllowedMatches));
   mWraps.insert(mWraps.begin() + index, wrapText(mProfile->mFont, text, getWidth(), mLineContinuedIndex));
   // The start of 0 is a placeholder that updatePhysicalLines replaces, as it does for the
   // messages that follow.
   mElements.insert(mElements.begin() + index, LineElement{0, buildElements(mWraps[index], mSpecials[index])});
   updatePhysicalLines();
   if (atBottom)
      if (auto* scroll = dynamic_cast<GuiScrollCtrl*>(getParent()))
         scroll->setScrollPosition(0, INT_MAX);
}

void GuiMessageVectorCtrl::lineDeleted(U32 index)
{
   if (index >= mElements.size())
      return;
   mSpecials.erase(mSpecials.begin() + index);
   mWraps.erase(mWraps.begin() + index);
   mElements.erase(mElements.begin() + index);
   updatePhysicalLines();
}

void GuiMessageVectorCtrl::vectorDeleted()
{
   // The vector is going away, so the pointer is dropped without unregistering.
   mMessageVector = nullptr;
   mSpecials.clear();
   mWraps.clear();
   mElements.clear();
   resize(getPosition(), Point2I(getWidth(), lineHeight()));
}

// --- life cycle ----------------------------------------------------------------------------------------------

bool GuiMessageVectorCtrl::onAdd()
{
   return Parent::onAdd();
}

void GuiMessageVectorCtrl::onRemove()
{
   Parent::onRemove();
}

void GuiMessageVectorCtrl::inspectPostApply()
{
   Parent::inspectPostApply();
}

void GuiMessageVectorCtrl::parentResized(const RectI& oldParentRect, const RectI& newParentRect)
{
   // The parent class goes first, because wrapping reads the width it may change.
   Parent::parentResized(oldParentRect, newParentRect);
   if (!mMessageVector)
      return;
   // Everything is wrapped again for the new width.
   MessageVector* vector = mMessageVector;
   vector->unregisterSpectator(this);
   vector->registerSpectator(&spectatorCallback, this);
}

bool GuiMessageVectorCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Refuses to wake without a font, which measuring and drawing depend on.
   return mProfile && !mProfile->mFont.isNull();
}

void GuiMessageVectorCtrl::onSleep()
{
   // Detaches without the warning that detach gives; a script has to attach again after the next
   // wake.
   if (mMessageVector)
   {
      mMessageVector->unregisterSpectator(this);
      mMessageVector = nullptr;
   }
   Parent::onSleep();
}

// --- drawing and the mouse -----------------------------------------------------------------------------------

void GuiMessageVectorCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   GFXDevice* device = GFXDevice::get();
   if (!mMessageVector || !device || !mProfile || mProfile->mFont.isNull())
      return;
   GFXDrawer* drawer = device->getDrawer();
   GFont* font = mProfile->mFont;
   const S32 h = lineHeight();
   const S32 fontHeight = S32(font->getHeight());
   // The profile holds ten colours: a higher escape index would read past them.
   const U32 maxColorIndex = U32(getMax(getMin(mMaxColorIndex, 9), 0));
   const ColorI fontColor = mProfile->mFontColors[0];
   S64 n = 0;
   for (U32 i = 0; i < mElements.size() && i < mMessageVector->getNumLines(); ++i)
   {
      const char* text = mMessageVector->getLine(i).text.c_str();
      const auto& physical = mElements[i].physicalLines;
      // The line number n also advances for lines that are skipped as out of view, so those below
      // keep their place.
      for (size_t p = 0; p < physical.size(); ++p, ++n)
      {
         const S64 top = S64(offset.y) + n * h;
         if (top > updateRect.point.y + updateRect.extent.y || top + fontHeight < updateRect.point.y)
            continue;
         S32 x = offset.x + (p == 0 ? 0 : mLineContinuedIndex);
         const S32 y = S32(top);
         for (const TextElement& element : physical[p])
         {
            if (element.end < element.start)
               continue;
            const U32 bytes = U32(element.end - element.start + 1);
            if (element.specialRef == -1)
            {
               drawer->setBitmapModulation(fontColor);
               drawer->setSavedTextColour(fontColor);
               // The returned x is where the next piece starts. Plain text gets the profile's
               // colour table, while highlighted words are drawn without it, in mSpecialColor.
               x = S32(drawer->drawTextN(font, Point2I(x, y), text + element.start, bytes, mProfile->mFontColors,
                                         maxColorIndex));
               continue;
            }
            const ColorI saved = drawer->getBitmapModulation();
            drawer->setBitmapModulation(mSpecialColor);
            drawer->setSavedTextColour(fontColor);
            const S32 end = S32(drawer->drawTextN(font, Point2I(x, y), text + element.start, bytes));
            drawer->setBitmapModulation(saved);
            const S32 underline = y + S32(font->getBaseline()) + 1;
            drawer->drawLine(Point2I(x, underline), Point2I(end, underline), mSpecialColor);
            x = end;
         }
      }
   }
   drawer->clearBitmapModulation();
}

// Returns the message and the index of the highlighted word at a local point. Over plain text the
// second value is -1; outside the text both are.
std::pair<S32, S32> GuiMessageVectorCtrl::findSpecial(const Point2I& local)
{
   const std::pair<S32, S32> none(-1, -1);
   if (mElements.empty() || !mMessageVector || !mProfile || mProfile->mFont.isNull() || local.x < 0 || local.y < 0 ||
       local.x >= getWidth() || local.y >= getHeight())
      return none;
   const U32 physicalLine = U32(local.y / lineHeight());
   size_t message = 0;
   for (size_t i = 0; i < mElements.size(); ++i)
      if (mElements[i].physicalLineStart <= physicalLine)
         message = i;
   const LineElement& element = mElements[message];
   const U32 within = physicalLine - element.physicalLineStart;
   if (within >= element.physicalLines.size() || message >= mMessageVector->getNumLines())
      return none;
   S32 x = within == 0 ? 0 : mLineContinuedIndex;
   if (local.x < x)
      return none;
   const char* text = mMessageVector->getLine(U32(message)).text.c_str();
   for (const TextElement& piece : element.physicalLines[within])
   {
      if (piece.end >= piece.start)
         x += S32(mProfile->mFont->measureBytes(text + piece.start, U32(piece.end - piece.start + 1)));
      // The first piece whose right edge lies beyond the point is hit; empty pieces add no width.
      if (x > local.x)
         return {S32(message), piece.specialRef};
   }
   return none;
}

void GuiMessageVectorCtrl::onMouseDown(const GuiEvent& event)
{
   Parent::onMouseDown(event);
   mouseUnlock();
   mMouseDown = true;
   // Remembers what was pressed, for onMouseUp to compare with what is under the mouse at release.
   const std::pair<S32, S32> hit = findSpecial(globalToLocalCoord(event.mousePoint));
   mMouseLine = hit.first;
   mMouseSpecial = hit.second;
}

void GuiMessageVectorCtrl::onMouseUp(const GuiEvent& event)
{
   Parent::onMouseUp(event);
   mouseUnlock();
   if (!mMouseDown)
      return;
   const std::pair<S32, S32> hit = findSpecial(globalToLocalCoord(event.mousePoint));
   // A click needs press and release on the same word. The test for -1 matters, because two points
   // on plain text of one message also compare equal.
   const bool same = hit.second != -1 && hit.first == mMouseLine && hit.second == mMouseSpecial;
   // The press is forgotten before any return and before the script runs, so it cannot count
   // twice.
   mMouseDown = false;
   mMouseLine = -1;
   mMouseSpecial = -1;
   if (!same || !mMessageVector)
      return;
   const Special& special = mSpecials[size_t(hit.first)][size_t(hit.second)];
   const std::string& text = mMessageVector->getLine(U32(hit.first)).text;
   const std::string word = text.substr(size_t(special.start), size_t(special.end - special.start + 1));
   Con::executef3(this, "urlClickCallback", word.c_str());
}

// --- console methods -----------------------------------------------------------------------------------------

ConsoleMethod(GuiMessageVectorCtrl, attach, bool, 3, 3,
              "(MessageVector item)Make this gui control display messages from the specified MessageVector")
{
   // The cast gives null for an object of another class as well, so a wrong object and an unknown
   // name end in the same error.
   auto* vector = dynamic_cast<MessageVector*>(Sim::findObject(argv[2]));
   if (!vector)
   {
      Con::errorf("Could not find MessageVector: %s", argv[2]);
      return false;
   }
   return object->attach(vector);
}

ConsoleMethod(GuiMessageVectorCtrl, detach, void, 2, 2,
              "()Stop listing messages from the MessageVector previously attached to, if any.")
{
   object->detach();
}
