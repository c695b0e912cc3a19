// The drop-down selectors' shared work: entries and schemes, selection, sorting, enumerated content, the
// button bitmaps, where the list opens and what closing it reports, and the button's drawing.
#include "gui/controls/guiPopUpMenuBase.h"

#include "console/consoleTypes.h"
#include "console/dynamicTypes.h"
#include "core/strings/stringFunctions.h"
#include "core/strings/unicode.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTextureProfile.h"
#include "gui/controls/guiPopUpListCtrls.h"
#include "gui/controls/guiScrollCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiDefaultControlRender.h"
#include "math/mMathFn.h"
#include "math/mathTypes.h"
#include "platform/event.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
   /// The first tab-separated field and the second, if any.
   void splitFields(const char* text, std::string& first, std::string& second, bool& hasTab)
   {
      // "a\tb\tc" gives "a" and "b" and drops the rest. "a\t" sets hasTab with an empty second
      // field, which tells it from a plain "a".
      const char* tab = std::strchr(text, '\t');
      hasTab = tab != nullptr;
      first = hasTab ? std::string(text, tab) : std::string(text);
      second.clear();
      if (hasTab)
      {
         const char* next = std::strchr(tab + 1, '\t');
         second = next ? std::string(tab + 1, next) : std::string(tab + 1);
      }
   }
}

GuiPopUpMenuBase::GuiPopUpMenuBase() : mBitmapName(StringTable::insert("", true))
{
   mActive = true;
}

GuiPopUpMenuBase::~GuiPopUpMenuBase() = default;

void GuiPopUpMenuBase::initPersistFields()
{
   addMenuFields();
   Parent::initPersistFields();
}

void GuiPopUpMenuBase::addMenuFields()
{
   addField("maxPopupHeight", TypeS32, Offset(mMaxPopupHeight, GuiPopUpMenuBase));
   addField("sbUsesNAColor", TypeBool, Offset(mSbUsesNAColor, GuiPopUpMenuBase));
   addField("reverseTextList", TypeBool, Offset(mReverseTextList, GuiPopUpMenuBase));
   addProtectedField("bitmap", TypeFilename, Offset(mBitmapName, GuiPopUpMenuBase), &setBitmapProt,
                     &defaultProtectedGetFn);
   addField("bitmapBounds", TypePoint2I, Offset(mBitmapBounds, GuiPopUpMenuBase));
}

bool GuiPopUpMenuBase::setBitmapProt(ConsoleObject* object, const char* data)
{
   static_cast<GuiPopUpMenuBase*>(object)->setBitmap(data);
   // False tells the console not to store the raw value itself; setBitmap has already filled the
   // field.
   return false;
}

// --- entries and schemes -------------------------------------------------------------------------------------

void GuiPopUpMenuBase::addEntry(const char* text, S32 id, U32 scheme, bool category)
{
   if (!text)
      return;
   PopUpEntry entry;
   // The text is cut before the colour parts are looked for, so bars beyond the limit do not
   // count.
   std::string shown(text, utf8PrefixLength(text, EntryTextLength));
   // text|red|green|blue: the text before the first "|", and a swatch. With fewer parts the text is plain.
   const size_t bar = shown.find('|');
   if (bar != std::string::npos)
   {
      const size_t second = shown.find('|', bar + 1);
      const size_t third = second == std::string::npos ? second : shown.find('|', second + 1);
      if (third != std::string::npos)
      {
         // atoi stops at the next bar, so the parts need no cutting. "Red|300|-5|0" becomes the
         // text "Red" with the swatch 255, 0, 0 after clamping.
         const S32 red = std::atoi(shown.c_str() + bar + 1), green = std::atoi(shown.c_str() + second + 1),
                   blue = std::atoi(shown.c_str() + third + 1);
         entry.colorBox.set(U8(mClamp(red, 0, 255)), U8(mClamp(green, 0, 255)), U8(mClamp(blue, 0, 255)), 255);
         entry.usesColorBox = true;
         shown.resize(bar);
      }
   }
   // Compared after the colour parts are gone, so "Red|255|0|0" is refused when "Red" exists. The
   // earlier entry keeps its id and colour, and mMaxId does not move.
   for (const PopUpEntry& existing : mEntries)
      if (dStrcmp(existing.text, shown.c_str()) == 0)
         return;
   // For an ordinary entry -1 asks for the next number: after an entry with id 3 it gets 4, and in
   // a cleared menu, where mMaxId is -1, it gets 0. An id passed explicitly is taken as it is,
   // without a check for repeats; lookups by id then find the first such entry.
   if (category)
      id = -1;
   else if (id == -1)
      id = mMaxId + 1;
   if (id > mMaxId)
      mMaxId = id;
   std::memcpy(entry.text, shown.c_str(), shown.size() + 1);
   // The hot key is the byte after the first tilde, or 0 when the tilde ends the text. The tilde
   // itself stays in the text.
   if (const char* tilde = std::strchr(entry.text, '~'))
      entry.hotKey = U16(U8(tilde[1]));
   entry.id = id;
   entry.scheme = U16(scheme);
   mEntries.push_back(entry);
   // An open list holds rows of its own, so it has to be given the new entry as well.
   if (mOpen && !mTextList.isNull())
   {
      mTextList->addEntry(entry.id, entry.text);
      onEntryAddedWhileOpen();
   }
}

void GuiPopUpMenuBase::addScheme(S32 id, const ColorI& fontColor, const ColorI& fontColorHL,
                                 const ColorI& fontColorSEL)
{
   // 0 marks an entry without a scheme, so a scheme with that id could not be reached.
   if (id == 0)
      return;
   mSchemes.push_back(PopUpScheme{id, fontColor, fontColorHL, fontColorSEL});
}

ColorI GuiPopUpMenuBase::entryColour(const PopUpEntry& entry, bool selected, bool mouseOver) const
{
   // Entries keep the low 16 bits of the scheme id, so the ids are compared in that width. The
   // first scheme added under an id wins, and an id without a scheme falls through to the
   // profile's colours.
   if (entry.scheme != 0)
      for (const PopUpScheme& scheme : mSchemes)
         if (U16(scheme.id) == entry.scheme)
            return selected ? scheme.fontColorSEL : mouseOver ? scheme.fontColorHL : scheme.fontColor;
   if (!mProfile)
      return ColorI(255, 255, 255, 255);
   // Selection outranks hovering: 3 for a selected row, 1 for a hovered one, 2 for the rest.
   return selected ? mProfile->mFontColors[3] : mouseOver ? mProfile->mFontColors[1] : mProfile->mFontColors[2];
}

// --- selection -----------------------------------------------------------------------------------------------

void GuiPopUpMenuBase::callOnSelect(const PopUpEntry& entry)
{
   if (!isMethod("onSelect"))
      return;
   char number[16];
   std::snprintf(number, sizeof(number), "%d", entry.id);
   // Copied: the callback may change the entries.
   const std::string text = entry.text;
   Con::executef4(this, "onSelect", number, text.c_str());
}

// Selects the first entry with this id. When none matches, the selection and, if mReplaceText is
// on, the text are emptied; with notify that is reported as onCancel, and the command follows
// unless the id was -1, the value for deselecting.
void GuiPopUpMenuBase::setSelected(S32 id, bool notify)
{
   // onCancel may delete this control; the pointer then reads null and runCommand is skipped.
   SimObjectPtr<GuiPopUpMenuBase> self(this);
   for (size_t i = 0; i < mEntries.size(); ++i)
      if (mEntries[i].id == id)
      {
         mSelIndex = S32(i);
         if (mReplaceText)
            setText(mEntries[i].text);
         if (notify)
            callOnSelect(mEntries[i]);
         // The loop must end here: onSelect may have changed mEntries or deleted this control.
         return;
      }
   if (mReplaceText)
      setText("");
   mSelIndex = -1;
   if (notify && isMethod("onCancel"))
      Con::executef2(this, "onCancel");
   if (!self.isNull() && id != -1 && notify)
      runCommand();
}

void GuiPopUpMenuBase::setFirstSelected(bool notify)
{
   // An empty menu ends up as after setNoneSelected, with onCancel reported on request.
   if (mEntries.empty())
   {
      if (mReplaceText)
         setText("");
      mSelIndex = -1;
      if (notify && isMethod("onCancel"))
         Con::executef2(this, "onCancel");
      return;
   }
   mSelIndex = 0;
   if (mReplaceText)
      setText(mEntries[0].text);
   SimObjectPtr<GuiPopUpMenuBase> self(this);
   callOnSelect(mEntries[0]);
   if (!self.isNull() && notify)
      runCommand();
}

void GuiPopUpMenuBase::setNoneSelected()
{
   if (mReplaceText)
      setText("");
   mSelIndex = -1;
}

// Returns 0 when nothing is selected, which is also the answer for a selected entry whose id is 0.
S32 GuiPopUpMenuBase::getSelected() const
{
   const PopUpEntry* entry = getEntry(mSelIndex);
   return entry ? entry->id : 0;
}

const char* GuiPopUpMenuBase::getTextById(S32 id) const
{
   for (const PopUpEntry& entry : mEntries)
      if (entry.id == id)
         return entry.text;
   return "";
}

// Gives the id of the entry with exactly this text. -1 stands for null or unknown text, and a
// category row gives -1 too.
S32 GuiPopUpMenuBase::findText(const char* text) const
{
   if (!text)
      return -1;
   for (const PopUpEntry& entry : mEntries)
      if (dStrcmp(entry.text, text) == 0)
         return entry.id;
   return -1;
}

void GuiPopUpMenuBase::clearEntry(S32 id)
{
   // Categories share the id -1, so it does not name one entry.
   if (id == -1)
      return;
   for (size_t i = 0; i < mEntries.size(); ++i)
   {
      if (mEntries[i].id != id)
         continue;
      // Removes the first match. mMaxId stays, so the number is not handed out again: with 7 as
      // the highest id, removing 7 still makes the next automatic id 8.
      mEntries.erase(mEntries.begin() + S32(i));
      if (mEntries.empty())
      {
         setText("");
         mSelIndex = -1;
         mRevNum = 0;
      }
      else if (S32(i) == mSelIndex)
      {
         setText("");
         mSelIndex = -1;
      }
      else if (S32(i) < mSelIndex)
         --mSelIndex;
      return;
   }
}

// Unlike removing entries one by one, this resets mMaxId, so automatic ids start from 0 again. The
// text is emptied whatever mReplaceText says.
void GuiPopUpMenuBase::clear()
{
   mEntries.clear();
   setText("");
   mSelIndex = -1;
   mRevNum = 0;
   mMaxId = -1;
}

// A merge sort: natural order is not a strict order for every text, and a merge reads no element outside
// the entries whatever the comparison says.
void GuiPopUpMenuBase::sort()
{
   std::stable_sort(mEntries.begin(), mEntries.end(),
                    [](const PopUpEntry& a, const PopUpEntry& b) { return dStrnatcasecmp(a.text, b.text) < 0; });
}

// Stable, so entries with equal ids, such as categories with -1, keep their order among
// themselves.
void GuiPopUpMenuBase::sortByID()
{
   std::stable_sort(mEntries.begin(), mEntries.end(),
                    [](const PopUpEntry& a, const PopUpEntry& b) { return a.id < b.id; });
}

// Entries with the ids 3, 7 and 9 become 0, 1 and 2; the old ids are lost.
void GuiPopUpMenuBase::renumber()
{
   for (size_t i = 0; i < mEntries.size(); ++i)
      mEntries[i].id = S32(i);
}

// Fills the menu from an enumerated field of a console class, both looked up without regard to
// case. Each failed step warns and leaves the entries as they were. The labels are added to what
// the menu already holds, and addEntry's rules apply: a label already present is skipped, and a
// value of -1 is replaced by the next automatic id.
void GuiPopUpMenuBase::setEnumContent(const char* className, const char* fieldName)
{
   AbstractClassRep* rep = nullptr;
   for (AbstractClassRep* r = AbstractClassRep::getClassList(); r; r = r->getNextClass())
      if (className && dStricmp(r->getClassName(), className) == 0)
      {
         rep = r;
         break;
      }
   if (!rep)
   {
      Con::warnf("failed to locate class rep for '%s'", className ? className : "");
      return;
   }
   const AbstractClassRep::Field* field = nullptr;
   for (const AbstractClassRep::Field& f : rep->getFieldList())
      if (f.pFieldname && fieldName && dStricmp(f.pFieldname, fieldName) == 0)
      {
         field = &f;
         break;
      }
   if (!field)
   {
      // className cannot be null here, since a null name matches no class above; the same holds
      // for fieldName in the next warning.
      Con::warnf("failed to locate field '%s' for class '%s'", fieldName ? fieldName : "", className);
      return;
   }
   if (field->type != TypeEnum || !field->table)
   {
      Con::warnf("field '%s' is not an enumeration for class '%s'", fieldName, className);
      return;
   }
   for (S32 i = 0; i < field->table->count; ++i)
      addEntry(field->table->entries[i].label, field->table->entries[i].value, 0);
}

void GuiPopUpMenuBase::setBitmap(const char* name)
{
   mBitmapName = StringTable::insert(name ? name : "", true);
   // While asleep the name is just stored; onWake calls this method again to load the textures.
   if (!mAwake)
      return;
   if (mBitmapName[0])
   {
      // "ui/drop" loads "ui/drop_n" and "ui/drop_d". Without a pressed picture the normal one
      // serves for both states.
      mTextureNormal.set(String(mBitmapName) + "_n", &GFXDefaultGUIProfile, "GuiPopUpMenuCtrl normal");
      mTextureDepressed.set(String(mBitmapName) + "_d", &GFXDefaultGUIProfile, "GuiPopUpMenuCtrl pressed");
      if (mTextureDepressed.isNull())
         mTextureDepressed = mTextureNormal;
   }
   else
   {
      mTextureNormal.free();
      mTextureDepressed.free();
   }
   setUpdate();
}

// --- life cycle and input ------------------------------------------------------------------------------------

bool GuiPopUpMenuBase::onAdd()
{
   if (!Parent::onAdd())
      return false;
   mSelIndex = -1;
   mReplaceText = true;
   return true;
}

bool GuiPopUpMenuBase::onWake()
{
   if (!Parent::onWake())
      return false;
   // Comes after Parent::onWake because setBitmap loads nothing while mAwake is off.
   setBitmap(mBitmapName);
   // hasBitmapArray and the button's drawing read the rectangles built here.
   mProfile->constructBitmapArray();
   if (GuiControlProfile* children = mProfile->getChildrenProfile())
      children->constructBitmapArray();
   return true;
}

void GuiPopUpMenuBase::onSleep()
{
   mTextureNormal.free();
   mTextureDepressed.free();
   Parent::onSleep();
   // Kept last: closing an open list reports to script, which may delete this control, and no
   // member is touched afterwards.
   closePopUp();
}

void GuiPopUpMenuBase::onMouseDown(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   onAction();
}

void GuiPopUpMenuBase::onMouseEnter(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   mMouseOver = true;
}

void GuiPopUpMenuBase::onMouseLeave(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   mMouseOver = false;
}

// Plain Return opens the list. Other keys, and Return with a modifier, go up to the parent;
// without a parent they count as unhandled.
bool GuiPopUpMenuBase::onKeyDown(const GuiEvent& event)
{
   if (!mVisible || !mActive || !mAwake)
      return false;
   if (U32(event.keyCode) == EngineKey::Return && event.modifier == 0)
   {
      onAction();
      return true;
   }
   GuiControl* parent = getParent();
   return parent && parent->onKeyDown(event);
}

// Shared by the mouse press and the Return key. While the list is open, openPopUp returns at once.
void GuiPopUpMenuBase::onAction()
{
   openPopUp();
}

// --- opening and closing -------------------------------------------------------------------------------------

bool GuiPopUpMenuBase::createPopUpControls()
{
   GuiControlProfile* children = mProfile ? mProfile->getChildrenProfile() : nullptr;
   GuiControlProfile* listProfile = children ? children : mProfile;

   GuiPopupTextListCtrl* list = makeList();
   list->setControlProfile(listProfile);
   // closePopUp turns the chosen row back into an entry by position, so the list must not leave
   // out rows that mEntries has.
   list->setDataField(StringTable::insert("noDuplicates"), nullptr, "false");

   auto* scroll = new GuiScrollCtrl;
   auto* scrollProfile = dynamic_cast<GuiControlProfile*>(Sim::findObject("GuiScrollProfile"));
   scroll->setControlProfile(scrollProfile ? scrollProfile : listProfile);
   scroll->setDataField(StringTable::insert("hScrollBar"), nullptr, "AlwaysOff");
   scroll->setDataField(StringTable::insert("vScrollBar"), nullptr, "dynamic");

   auto* background = new GuiPopUpBackgroundCtrl(this, list);
   // Registered at once: the list's rows are selected (with their callbacks) before it is shown.
   const bool registered = list->registerObject() && scroll->registerObject() && background->registerObject();
   if (!registered)
   {
      // The && chain stops at the first failure, so the controls can be in either state:
      // registered ones go through deleteObject, the others are plainly deleted.
      for (SimObject* object : {static_cast<SimObject*>(list), static_cast<SimObject*>(scroll),
                                static_cast<SimObject*>(background)})
      {
         if (object->isProperlyAdded())
            object->deleteObject();
         else
            delete object;
      }
      return false;
   }
   mTextList = list;
   mScroll = scroll;
   mBackground = background;
   return true;
}

// Creates the controls, measures and fills the list, places it and then shows it. Nothing happens
// while it is already open, off a canvas, or without a profile or font. mOpen is set at the very
// end, so during the row callbacks the menu still counts as closed, and a closePopUp from one of
// them returns at once.
void GuiPopUpMenuBase::openPopUp()
{
   GuiCanvas* root = getRoot();
   if (mOpen || !root || !mProfile || mFont.isNull())
      return;
   if (!createPopUpControls())
      return;
   GuiPopupTextListCtrl* list = mTextList;
   GuiScrollCtrl* scroll = mScroll;
   GuiPopUpBackgroundCtrl* background = mBackground;
   background->resize(Point2I(0, 0), root->getExtent());

   // The list's width: the menu's, or wide enough for the widest entry beside the bar and margins.
   GuiControlProfile* scrollProfile = scroll->getControlProfile();
   const S32 border = scrollProfile ? scrollProfile->mBorderThickness : 1;
   Point2I margin(0, 0);
   std::sscanf(scroll->getDataField(StringTable::insert("childMargin"), nullptr), "%d %d", &margin.x, &margin.y);
   const S32 bar = scroll->getBarThickness();
   const S32 textOffset = mProfile->mTextOffset.x;
   S32 widest = 0;
   for (const PopUpEntry& entry : mEntries)
      widest = getMax(widest, S32(mFont->getStrWidth(entry.text)));
   S32 width = getWidth();
   // With a menu width of 100, text offset 4, bar 16, border 1, no margin and a widest entry of
   // 120, 78 pixels are left for text, so the width becomes 4 + 16 + 2 + 120 + 2 = 144.
   if (width - textOffset - 2 * margin.x - bar - 2 * border < widest)
      width = 2 * margin.x + textOffset + bar + 2 * border + widest + (margin.x == 0 ? 2 : 0);

   const S32 rowHeight = S32(mFont->getHeight()) + 2;
   list->setCellSize(Point2I(width, rowHeight));
   for (const PopUpEntry& entry : mEntries)
      list->addEntry(entry.id, entry.text);

   // Below the menu when the list fits there; else above when there is more room above.
   const Point2I position = localToGlobalCoord(Point2I(0, 0));
   const S32 frame = 2 * (border + margin.y);
   const S32 listHeight = S32(mEntries.size()) * rowHeight;
   // Canvas height 600, a menu 20 high at y 500 and a frame of 2 leave 78 below. Ten rows of 16
   // need 162, so the list goes above, from 500 - 162 = 338.
   const S32 below = root->getHeight() - getHeight() - frame - position.y;
   S32 y = position.y + getHeight(), height = 0;
   bool clamped = false;
   if (below >= frame + listHeight)
   {
      height = frame + listHeight;
      list->setSelectedCell(Point2I(0, mSelIndex));
   }
   else if (below < position.y)
   {
      if (mReverseTextList)
      {
         // Refilled backwards, so the first entry lies at the bottom, next to the button. With 5
         // entries, index 1 becomes row 3 and mRevNum is 4; closePopUp gets the index back as 4 -
         // 3 = 1.
         list->clear();
         for (size_t i = mEntries.size(); i-- > 0;)
            list->addEntry(mEntries[i].id, mEntries[i].text);
         if (mSelIndex >= 0)
            list->setSelectedCell(Point2I(0, S32(mEntries.size()) - 1 - mSelIndex));
         mRevNum = S32(mEntries.size()) - 1;
      }
      const S32 upward = frame + listHeight;
      if (position.y < upward)
      {
         // Too little room above: the list takes the space from the canvas top down to the menu
         // and scrolls.
         y = 0;
         height = position.y;
         clamped = true;
      }
      else
      {
         y = position.y - upward;
         height = upward;
      }
   }
   else
   {
      height = below;
      clamped = true;
      list->setSelectedCell(Point2I(0, mSelIndex));
   }
   if (mTextList.isNull() || mBackground.isNull())
      return; // a row's callback took the list away

   Point2I at = background->globalToLocalCoord(Point2I(position.x, y));
   // A list that would pass the right edge moves left by its extra width, so its right side lines
   // up with the menu's: 144 against 100 moves it by 44.
   if (at.x + width > background->getWidth())
      at.x -= width - getWidth();
   scroll->resize(at, Point2I(width, height));

   scroll->addObject(list);
   background->addObject(scroll);
   // The background's click leaves this on, and rows selected while it is on go unreported, so
   // each opening clears it.
   mBackgroundPressed = false;
   root->pushDialog(background, 99);

   if (clamped)
   {
      // A shortened list shows the scroll bar, so the cells give up its width and the frame's. The
      // selected row may lie outside the visible part and is scrolled into view.
      list->setCellSize(Point2I(width - bar - frame, rowHeight));
      list->setExtent(Point2I(width - bar - frame, list->getExtent().y));
      list->scrollCellVisible(list->getSelectedCell());
   }
   list->setFirstResponder();
   mOpen = true;
}

// Ends an open list: takes over its selected row, updates text and variable, reports to script,
// then removes the controls. A valid row gives onSelect and no row gives onCancel; the command
// follows either way if the menu still exists.
void GuiPopUpMenuBase::closePopUp()
{
   if (!mOpen)
      return;
   // The controls are taken out of the menu first: script below may delete the menu, or open it again.
   SimObjectPtr<GuiPopUpBackgroundCtrl> background = mBackground;
   SimObjectPtr<GuiScrollCtrl> scroll = mScroll;
   SimObjectPtr<GuiPopupTextListCtrl> list = mTextList;
   mBackground = nullptr;
   mScroll = nullptr;
   mTextList = nullptr;

   const S32 row = list.isNull() ? -1 : list->getSelectedCell().y;
   // mRevNum is 0 for a list in normal order, so the row is the index: row 0 gives 0 - 0, and row
   // 3 is larger than 0 and is kept. In a reversed list of 5 it is 4, so row 1 means entry 3.
   mSelIndex = mRevNum >= row && row != -1 ? mRevNum - row : row;
   const PopUpEntry* chosen = getEntry(mSelIndex);
   if (!chosen)
      mSelIndex = -1;
   // Text and variable change before the callbacks, so script already sees the new choice.
   if (chosen)
   {
      if (mReplaceText)
         setText(chosen->text);
      setIntVariable(chosen->id);
   }
   // Cleared before script runs, so a nested closePopUp returns at once instead of reporting
   // twice.
   mOpen = false;
   if (!list.isNull())
      list->mouseUnlock();

   SimObjectPtr<GuiPopUpMenuBase> self(this);
   if (chosen)
      callOnSelect(*chosen);
   else if (isMethod("onCancel"))
      Con::executef2(this, "onCancel");
   if (!self.isNull())
      runCommand();

   // The list controls go whether or not the menu survived its callbacks. The handler that called this
   // keeps its own control in memory until it returns.
   if (!background.isNull())
   {
      if (GuiCanvas* root = dynamic_cast<GuiCanvas*>(background->getParent()))
         root->popDialog(background);
      if (!scroll.isNull() && scroll->getParent() == background)
         background->removeObject(scroll);
   }
   // The plain pointers are gathered before the first deletion, and the controls go from the
   // inside out: list, scroll control, background.
   for (SimObject* object : {static_cast<SimObject*>(list.getObject()), static_cast<SimObject*>(scroll.getObject()),
                             static_cast<SimObject*>(background.getObject())})
      if (object)
         object->deleteObject();
   // Members may be touched again just when the menu outlived its callbacks; the keyboard focus
   // then returns to it.
   if (!self.isNull())
   {
      mRevNum = 0;
      setFirstResponder();
   }
}

// --- drawing -------------------------------------------------------------------------------------------------

bool GuiPopUpMenuBase::hasBitmapArray() const
{
   // Bitmap borders need both a named children's profile and a non-empty array; otherwise the
   // button is drawn with plain fills and lines.
   return mProfile && mProfile->mProfileForChildren && mProfile->mProfileForChildren[0] &&
          !mProfile->mBitmapArrayRects.empty();
}

void GuiPopUpMenuBase::onRender(Point2I offset, const RectI& updateRect)
{
   // renderButton uses the profile and the device without testing them, so this check must stay in
   // front of it.
   if (mProfile && GFXDevice::get())
      renderButton(offset);
   renderChildControls(offset, updateRect);
}

void GuiPopUpMenuBase::renderButton(Point2I offset)
{
   GFXDrawer* drawer = GFXDevice::get()->getDrawer();
   const RectI bounds(offset, getExtent());
   const bool bitmaps = hasBitmapArray();

   // Open outranks hovering, and hovering outranks idle: border sets 3, 2 and 1, or the matching
   // fill colours without bitmaps.
   if (mOpen)
   {
      if (bitmaps)
         renderFixedBitmapBordersFilled(bounds, 3, mProfile);
      else
         drawer->drawRectFill(bounds, mProfile->mFillColor);
   }
   else if (mMouseOver)
   {
      if (bitmaps)
         renderFixedBitmapBordersFilled(bounds, 2, mProfile);
      else
         drawer->drawRectFill(bounds, mProfile->mFillColorHL);
   }
   else if (bitmaps)
      renderFixedBitmapBordersFilled(bounds, 1, mProfile);
   else
      drawer->drawRectFill(bounds, mProfile->mFillColorNA);

   GFXTextureObject* picture = mOpen && !mTextureDepressed.isNull() ? mTextureDepressed.getPointer()
                                                                    : mTextureNormal.getPointer();
   if (picture)
   {
      // Clears the tint left by earlier drawing, which would otherwise colour the picture.
      drawer->clearBitmapModulation();
      drawer->drawBitmapStretch(picture, RectI(offset, mBitmapBounds));
   }

   const S32 x0 = bounds.point.x, y0 = bounds.point.y;
   // The last column and row inside the button: x 10 with a width of 50 ends at 59.
   const S32 x1 = x0 + bounds.extent.x - 1, y1 = y0 + bounds.extent.y - 1;
   if (!bitmaps)
   {
      if (mOpen || mMouseOver)
      {
         const ColorI white(255, 255, 255, 255);
         drawer->drawLine(Point2I(x0, y0), Point2I(x0, y1), white);
         drawer->drawLine(Point2I(x0, y0), Point2I(x1, y0), white);
         drawer->drawLine(Point2I(x0 + 1, y1), Point2I(x1, y1), mProfile->mBorderColor);
         drawer->drawLine(Point2I(x1, y0 + 1), Point2I(x1, y1 - 1), mProfile->mBorderColor);
      }
      else
         drawer->drawRect(bounds, mProfile->mBorderColorNA);
   }

   if (!mFont.isNull())
   {
      std::string first, second;
      bool hasTab = false;
      splitFields(mText, first, second, hasTab);
      const S32 width = getWidth(), height = getHeight();
      const S32 textWidth = S32(mFont->getStrWidth(first.c_str()));
      // Width of the third rectangle, or of the last one in a shorter array. hasBitmapArray
      // ensures there is at least one, so the index does not drop below 0.
      const S32 arrowRoom = bitmaps ? mProfile->mBitmapArrayRects[getMin(2, S32(mProfile->mBitmapArrayRects.size()) - 1)].extent.x : 0;
      const S32 leftRoom = bitmaps ? arrowRoom : 12;
      Point2I text(0, (height - S32(mFont->getHeight())) / 2);
      switch (mProfile->mAlignment)
      {
      case GuiControlProfile::RightJustify: text.x = width - textWidth - arrowRoom; break;
      case GuiControlProfile::CenterJustify: text.x = (width - textWidth - arrowRoom) / 2; break;
      // Text wider than the button keeps its end visible: width 100, text 130 and room 12 give x =
      // -42, so the text ends at 88, before the arrow.
      default: text.x = textWidth <= width ? mProfile->mTextOffset.x : width - textWidth - leftRoom; break;
      }
      if (const PopUpEntry* selected = getEntry(mSelIndex); selected && selected->usesColorBox)
      {
         const RectI box(offset.x + mProfile->mTextOffset.x, offset.y + (height - 10) / 2, 15, 10);
         drawer->drawRectFill(box, selected->colorBox);
         drawer->drawRect(box, ColorI(0, 0, 0, 255));
         // Makes room for the swatch: a text offset of 4 puts the box at 4 and moves left-aligned
         // text from 4 to 23.
         text.x += mProfile->mTextOffset.x + 15;
      }
      drawer->setBitmapModulation(mOpen ? mProfile->mFontColors[0] : mProfile->mFontColors[2]);
      drawer->drawText(mFont, offset + text, first.c_str(), mProfile->mFontColors, 9);
      if (hasTab)
      {
         // The second field is set against the right side, ending where the arrow's room begins.
         const S32 secondWidth = S32(mFont->getStrWidth(second.c_str()));
         drawer->drawText(mFont, Point2I(offset.x + width - secondWidth - leftRoom, offset.y + text.y), second.c_str(),
                          mProfile->mFontColors, 9);
      }
   }

   if (!bitmaps)
   {
      // The drop-down mark: a triangle 8 wide at the top narrowing to its point 8 rows below.
      const S32 right = bounds.point.x + bounds.extent.x, middle = bounds.point.y + bounds.extent.y / 2;
      for (S32 row = 0; row <= 8; ++row)
      {
         // The halving drops remainders, so the rows are 9, 7, 7, 5, 5, 3, 3, 1 and 1 pixels wide.
         // The odd widths keep each row centred on the column at right - 8.
         const S32 half = (8 - row) / 2;
         drawer->drawRectFill(RectI(right - 8 - half, middle - 4 + row, 2 * half + 1, 1), mProfile->mFontColors[0]);
      }
   }
}
