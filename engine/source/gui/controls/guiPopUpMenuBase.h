// GuiPopUpMenuBase: what the two drop-down selectors (GuiPopUpMenuCtrl, and GuiPopUpMenuCtrlEx with its
// categories) share: a text control that shows the chosen entry with an arrow and, when clicked, opens a
// scrolling list of its entries as a dialog over the whole canvas. Entries have a text, an id, a colour
// scheme and an optional swatch; the list controls exist only while the list is open. Not a console class
// of its own: both selectors report GuiTextCtrl as their parent class.
#pragma once

#include "gfx/gfxTextureHandle.h"
#include "gui/controls/guiPopUpListCtrls.h"
#include "gui/controls/guiScrollCtrl.h"
#include "gui/controls/guiTextCtrl.h"

#include <vector>

class GuiPopUpMenuBase : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   /// The most bytes of an entry's text.
   static constexpr U32 EntryTextLength = 255;

   struct PopUpEntry
   {
      char text[EntryTextLength + 1] = {};
      S32 id = 0;
      U16 hotKey = 0;  ///< the character after the first "~"; kept, not used
      U16 scheme = 0;  ///< 0: the profile's colours
      bool usesColorBox = false;
      ColorI colorBox;
   };

   struct PopUpScheme
   {
      S32 id = 0;
      ColorI fontColor, fontColorHL, fontColorSEL;
   };

   GuiPopUpMenuBase();
   ~GuiPopUpMenuBase() override;

   static void initPersistFields();

   // --- entries ------------------------------------------------------------------------------------------

   /// Appends an entry (id -1: the next automatic id); a null or duplicate text is refused. A text of the
   /// form text|red|green|blue gets a swatch of that colour. A category keeps the id -1.
   void addEntry(const char* text, S32 id = -1, U32 scheme = 0, bool category = false);
   /// Scheme 0 is refused.
   void addScheme(S32 id, const ColorI& fontColor, const ColorI& fontColorHL, const ColorI& fontColorSEL);
   void setSelected(S32 id, bool notify = true);
   void setFirstSelected(bool notify = true);
   void setNoneSelected();
   /// The selected entry's id, 0 when none is.
   S32 getSelected() const;
   const char* getTextById(S32 id) const;
   /// The id of the first entry whose text is exactly the text, -1 when none.
   S32 findText(const char* text) const;
   S32 size() const { return S32(mEntries.size()); }
   void clearEntry(S32 id);
   /// Natural order by text, ignoring case.
   virtual void sort();
   virtual void sortByID();
   /// Adds the labels and values of a class's enumeration field.
   void setEnumContent(const char* className, const char* fieldName);
   void replaceText(bool doReplace) { mReplaceText = doReplace; }
   void setBitmap(const char* name);
   const PopUpEntry* getEntry(S32 index) const
   {
      return index >= 0 && index < S32(mEntries.size()) ? &mEntries[size_t(index)] : nullptr;
   }
   S32 getSelectedIndex() const { return mSelIndex; }
   /// The entry a row of the open list shows (the list may show the entries reversed), or null.
   const PopUpEntry* entryOfRow(S32 row) const
   {
      return row < 0 ? nullptr : getEntry(mRevNum >= row ? mRevNum - row : row);
   }

   /// The text colour of an entry's row in the open list.
   virtual ColorI entryColour(const PopUpEntry& entry, bool selected, bool mouseOver) const;
   /// Whether category rows (id -1) behave as such: the categories variant says yes.
   virtual bool hasCategories() const { return false; }

   // --- opening and closing ------------------------------------------------------------------------------

   /// Opens the list below or above the menu; nothing outside a canvas or while open.
   void openPopUp();
   /// Takes the list's row as the choice, tells script, runs the command and deletes the list controls.
   void closePopUp();
   bool isOpen() const { return mOpen; }
   void setBackgroundPressed(bool pressed) { mBackgroundPressed = pressed; }
   bool isBackgroundPressed() const { return mBackgroundPressed; }
   GuiPopupTextListCtrl* getList() const { return mTextList; }
   GuiScrollCtrl* getScroll() const { return mScroll; }
   GuiPopUpBackgroundCtrl* getBackground() const { return mBackground; }

   // --- the control's operations -------------------------------------------------------------------------

   bool onAdd() override;
   void clear() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;
   void onAction() override;
   const char* getScriptValue() override { return getText(); }

protected:
   /// Makes the list, its scroll control and the background, registered.
   virtual bool createPopUpControls();
   /// A fresh list control of the variant's kind.
   virtual GuiPopupTextListCtrl* makeList() = 0;
   /// Told when an entry was added while the list is open.
   virtual void onEntryAddedWhileOpen() {}
   /// Gives every entry its position as id (the categories variant does after sorting).
   void renumber();
   /// The selectors' own fields, which come ahead of the text control's.
   static void addMenuFields();

   // --- persistent fields
   S32 mMaxPopupHeight = 200;
   bool mSbUsesNAColor = false;
   bool mReverseTextList = false;
   StringTableEntry mBitmapName;
   Point2I mBitmapBounds = Point2I(16, 16);

   // --- state
   std::vector<PopUpEntry> mEntries;
   std::vector<PopUpScheme> mSchemes;
   S32 mSelIndex = -1;
   S32 mMaxId = -1;
   bool mReplaceText = false;
   bool mOpen = false;
   bool mMouseOver = false;
   bool mBackgroundPressed = false;
   S32 mRevNum = 0;
   SimObjectPtr<GuiPopUpBackgroundCtrl> mBackground;
   SimObjectPtr<GuiScrollCtrl> mScroll;
   SimObjectPtr<GuiPopupTextListCtrl> mTextList;
   GFXTexHandle mTextureNormal;
   GFXTexHandle mTextureDepressed;

private:
   /// Whether the profile (and its children's profile) give the button a bitmap array.
   bool hasBitmapArray() const;
   void renderButton(Point2I offset);
   /// "onSelect"(id, text) when the script defines it.
   void callOnSelect(const PopUpEntry& entry);
   static bool setBitmapProt(ConsoleObject* object, const char* data);
};
