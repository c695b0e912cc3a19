// How the tree view draws its rows (tree lines and expand images from the profile's bitmap array, icons
// from its own table or the editor's class icons, lock and hidden markers, text with its highlights), the
// drop indicator of a drag, the per-row tooltip, the display texts' widths and the hit test.
#include "gui/controls/guiTreeViewCtrl.h"

#include "core/color.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTextureProfile.h"
#include "gui/controls/guiScrollCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "math/mMathFn.h"
#include "worldEditor/editorIconRegistry.h"

#include <cstdio>
#include <cstring>

namespace
{
   // A null texture counts as width 0, so a missing icon adds nothing to a row's measured width.
   S32 textureWidth(GFXTextureObject* texture)
   {
      return texture ? S32(texture->mBitmapSize.x) : 0;
   }
   S32 textureHeight(GFXTextureObject* texture)
   {
      return texture ? S32(texture->mBitmapSize.y) : 0;
   }
}

// --- icons and widths ----------------------------------------------------------------------------------------

bool GuiTreeViewCtrl::buildIconTable(const char* icons)
{
   std::string list = icons ? icons : "";
   // Text from the first tab on is dropped; what is left is read as paths separated by colons.
   if (const size_t tab = list.find('\t'); tab != std::string::npos)
      list.resize(tab);
   size_t start = 0;
   // A path's place in the list is its slot: "a::b" fills slots 0 and 2, and the empty path
   // between them leaves slot 1 as it was. The test against the list's size keeps substr from a
   // start past the end, which would throw; a start equal to the size still passes and yields one
   // empty path.
   for (S32 slot = 0; slot < IconTableSize && start <= list.size(); ++slot)
   {
      size_t end = list.find(':', start);
      if (end == std::string::npos)
         end = list.size();
      std::string path = list.substr(start, end - start);
      if (path.size() > 1023)
         path.resize(1023);
      if (!path.empty())
      {
         char description[128];
         std::snprintf(description, sizeof(description), "%s() - mIconTable[%d] (line %d)",
                       "GuiTreeViewCtrl::buildIconTable", slot, 1304);
         mIconTable[slot] = GFXTexHandle(String(path.c_str()), &GFXDefaultGUIProfile, String(description));
      }
      start = end + 1;
   }
   return true;
}

// A slot outside the table gives null, so callers can pass an unchecked number as long as they
// test the result.
GFXTextureObject* GuiTreeViewCtrl::getIcon(S32 slot) const
{
   return slot >= 0 && slot < IconTableSize ? mIconTable[slot].getPointer() : nullptr;
}

// Without a profile or a font, or with an empty text, the width is 0. The result feeds the widest
// row in buildItem, the text part in hitTest and the tooltip's text rectangle.
S32 GuiTreeViewCtrl::getDisplayTextWidth(const Item* item) const
{
   if (!mProfile || mProfile->mFont.isNull())
      return 0;
   const std::string text = item->getDisplayText();
   return text.empty() ? 0 : S32(mProfile->mFont->getStrWidth(text.c_str()));
}

// Adds the lock and hidden markers that apply and one icon: the item's own or, when that gives no
// texture, the editor's icon for the object. buildItem, hitTest and renderItemTooltip share this
// sum, so a change here moves the right edge of the clickable text as well as the row width.
S32 GuiTreeViewCtrl::getIconsWidth(const Item* item) const
{
   if (!item->isInspectorData() || !item->object)
      return 0;
   S32 width = 0;
   if (item->object->isLocked())
      width += textureWidth(getIcon(IconLocked));
   if (item->object->isHidden())
      width += textureWidth(getIcon(IconHidden));
   if (GFXTextureObject* own = item->icon != -1 ? getIcon(item->icon) : nullptr)
      width += textureWidth(own);
   else
      width += textureWidth(EditorIconRegistry::findIconForObject(item->object).getPointer());
   return width;
}

// --- hit test ------------------------------------------------------------------------------------------------

bool GuiTreeViewCtrl::hitTest(const Point2I& canvasPoint, Item*& item, U32& flags) const
{
   // Both results are reset first, so a caller that gets false still reads defined values.
   item = nullptr;
   flags = 0;
   const Point2I local = globalToLocalCoord(canvasPoint);
   if (local.x < 0 || mItemHeight <= 0 || mCellSize.x <= 0)
      return false;
   // Integer division rounds towards zero, so a point 5 pixels above the first row would land in
   // row 0 (-5 / 20 is 0); a negative y is therefore mapped to -1 by hand. The test above keeps
   // both divisors positive.
   const Point2I cell(local.x / mCellSize.x, local.y < 0 ? -1 : local.y / mItemHeight);
   if (!isCellInGrid(cell))
      return false;
   // A grid cell with no item behind it returns false with OnRow set, so the flags alone don't
   // prove that there is an item.
   flags |= OnRow;
   if (cell.y >= S32(mVisibleItems.size()))
      return false;
   item = mVisibleItems[size_t(cell.y)];

   // The row is split from left to right. With level 2, tabs of 16 and an expand image of 16, x
   // from 0 to 31 is OnIndent and 32 to 47 is OnImage; with a text offset of 4, icons of 16 and a
   // text of 50, 48 to 117 is OnText. Further right just OnRow is left, still with the item and
   // true.
   S32 x = item->tabLevel * mTabSize;
   if (local.x < x)
   {
      flags |= OnIndent;
      return true;
   }
   x += expandImageWidth(item);
   if (local.x < x)
   {
      flags |= OnImage;
      return true;
   }
   if (local.x < x + mTextOffset + getIconsWidth(item) + getDisplayTextWidth(item))
      flags |= OnText;
   return true;
}

// --- drawing -------------------------------------------------------------------------------------------------

void GuiTreeViewCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   device->setClipRect(updateRect);
   if ((mDragMidPoint != DropAbove && mDragMidPoint != DropBelow) || !mSupportMouseDragging)
      return;
   const ColorI colour = ColorF(0.5f, 0.5f, 0.5f, 1.0f).toColorI();
   // The indicator sits on the edge between two rows: for drag cell 3 and a height of 20 it is 60
   // pixels down for DropAbove and 80 for DropBelow.
   const S32 y = offset.y + (mDragMidPoint == DropAbove ? mCurrentDragCell : mCurrentDragCell + 1) * mItemHeight;
   GFXDrawer* drawer = device->getDrawer();
   drawer->drawLine(Point2I(offset.x, y), Point2I(offset.x + 250, y), colour);
   drawer->drawRotatedSquare(Point2F(F32(offset.x + 125), F32(y)), 6.0f, 90.0f);
}

void GuiTreeViewCtrl::onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   VARNOK_UNUSED(selected);
   VARNOK_UNUSED(mouseOver);
   if (cell.y < 0 || cell.y >= S32(mVisibleItems.size()) || !mProfile)
      return;
   Item* item = mVisibleItems[size_t(cell.y)];
   // The object went after the last build; the row stays blank until buildItem removes the item.
   if (item->isInspectorData() && !item->object)
      return;
   GFXDrawer* drawer = GFXDevice::get()->getDrawer();
   // The text colour set as modulation near the end of this method is not reset there, so it would
   // tint the bitmaps of the next row.
   drawer->clearBitmapModulation();
   GFXTextureObject* sheet = mProfile->mTextureObject.getPointer();
   const Vector<RectI>& cells = mProfile->mBitmapArrayRects;
   // A profile with no sheet, or with fewer cells than an index needs, skips that image instead of
   // reading past the array.
   auto hasCell = [&](S32 index) { return sheet && index >= 0 && index < S32(cells.size()); };
   const S32 y = offset.y;

   // Tree lines: one continuing line at each ancestor's column whose ancestor has a following sibling.
   S32 x = offset.x + item->tabLevel * mTabSize;
   if (mFlags & ShowTreeLines)
   {
      const Item* ancestor = item->parent;
      // Each step goes one tab left and one parent up: at level 2 with tabs of 16 the lines fall
      // at 16 and 0. Counting levels, and not just parents, stops the walk before a hidden root,
      // which has no column.
      for (S32 level = 0; level < item->tabLevel && ancestor; ++level, ancestor = ancestor->parent)
      {
         x -= mTabSize;
         if (ancestor->next && hasCell(BmpLine))
            drawer->drawBitmapSR(sheet, Point2I(x, y), cells[BmpLine]);
      }
   }

   x = offset.x + item->tabLevel * mTabSize;
   const bool parent = item->hasChildren();
   const bool expanded = item->isExpanded();
   if (parent && item->isSet(Item::MouseOverImage) && hasCell(BmpGlow))
      drawer->drawBitmapSR(sheet, Point2I(x, y), cells[BmpGlow]);

   // The image depends on what the item connects to. The added 1 relies on the cell after BmpExpP
   // and BmpConP being the variant with a following sibling: an expanded item with a parent and a
   // next sibling takes BmpExpP + 1, while an expanded root with no siblings takes BmpExp.
   S32 expandIndex;
   if (parent)
   {
      if (item->parent || item->previous)
         expandIndex = (expanded ? BmpExpP : BmpConP) + (item->next ? 1 : 0);
      else if (item->next)
         expandIndex = expanded ? BmpExpN : BmpConN;
      else
         expandIndex = expanded ? BmpExp : BmpCon;
   }
   else
      expandIndex = item->next ? BmpChild : BmpLastChild;
   S32 expandWidth = 0;
   if (hasCell(expandIndex))
   {
      drawer->drawBitmapSR(sheet, Point2I(x, y), cells[expandIndex]);
      expandWidth = cells[expandIndex].extent.x;
   }

   GFXTextureObject* icon = nullptr;
   // Declared out here so that the handle still holds the texture when the raw pointer in icon is
   // drawn below.
   GFXTexHandle editorIcon;
   if (item->isInspectorData())
   {
      SimObject* shown = item->object;
      if (GFXTextureObject* locked = shown->isLocked() ? getIcon(IconLocked) : nullptr)
      {
         x += textureWidth(locked);
         drawer->drawBitmap(locked, Point2I(x, y));
      }
      if (GFXTextureObject* hidden = shown->isHidden() ? getIcon(IconHidden) : nullptr)
      {
         x += textureWidth(hidden);
         drawer->drawBitmap(hidden, Point2I(x, y));
      }
      const bool group = dynamic_cast<SimGroup*>(shown) != nullptr;
      // Later choices win: the item's own slot, then the group icons for a virtual parent, then
      // the marked icons for a marked group. If the chosen slot has no texture, the editor's icon
      // for the object is used.
      S32 slot = item->icon;
      if (item->isSet(Item::VirtualParent))
         slot = group && expanded ? IconGroupExpanded : IconGroupCollapsed;
      if (item->isSet(Item::Marked) && group)
         slot = expanded ? IconMarkedExpanded : IconMarkedCollapsed;
      icon = slot != -1 ? getIcon(slot) : nullptr;
      if (!icon)
      {
         editorIcon = EditorIconRegistry::findIconForObject(shown);
         icon = editorIcon.getPointer();
      }
   }
   else
   {
      // Image numbers come from script: only the table's slots 1 to 31 name icons.
      const S32 slot = expanded ? item->expandedImage : item->normalImage;
      icon = slot >= 1 && slot < IconTableSize ? getIcon(slot) : nullptr;
   }
   if (icon)
   {
      // Centres the icon when at least 2 pixels are spare: 20 against 16 gives 2, while an icon
      // taller than the row gives 0 and stays at the top.
      const S32 drop = mItemHeight - textureHeight(icon) >= 2 ? (mItemHeight - textureHeight(icon)) / 2 : 0;
      x += textureWidth(icon);
      drawer->drawBitmap(icon, Point2I(x, y + drop));
   }

   // The expand image was drawn without moving x, so its width is added here. With image and icon
   // both 16 wide, the icon starts at 16 and this brings x to 32.
   x += expandWidth;
   const std::string text = item->getDisplayText();
   GFont* font = mProfile->mFont.getPointer();
   const S32 textWidth = font && !text.empty() ? S32(font->getStrWidth(text.c_str())) : 0;
   const RectI highlight(x + mTextOffset, y, textWidth + 2 * mTextOffset, mCellSize.y);
   x += mTextOffset;
   ColorI colour = mProfile->mFontColors[0];
   // Selection wins over hover when an item has both states.
   if (item->isSet(Item::Selected))
   {
      colour = mProfile->mFontColors[3];
      drawer->drawRectFill(highlight, mProfile->mFillColorSEL);
   }
   else if (item->isSet(Item::MouseOverText))
   {
      colour = mProfile->mFontColors[1];
      drawer->drawRectFill(highlight, mProfile->mFillColorHL);
   }
   drawer->setBitmapModulation(colour);
   if (!font)
      return;
   S32 textY = y;
   if (mItemHeight - S32(font->getHeight()) >= 2)
      textY += (mItemHeight - S32(font->getHeight())) / 2;
   x += 2;
   drawer->drawText(font, Point2I(x, textY), text.c_str(), mProfile->mFontColors, 9);
}

// --- tooltip -------------------------------------------------------------------------------------------------

bool GuiTreeViewCtrl::renderItemTooltip(const Point2I& hoverPos, const Point2I& cursorPos, const char* tipText)
{
   Item* item = nullptr;
   U32 flags = 0;
   // With no item under the pointer, or no tip of its own to show, the control's general tip is
   // used.
   if (!hitTest(hoverPos, item, flags) || !item || (item->tooltip.isEmpty() && !mUseInspectorTooltips))
      return renderTooltip(hoverPos, cursorPos, tipText);
   // In this mode the item's tip is for text that is cut off: if the whole text rectangle is
   // visible in the scroll parent, the general tip is shown. Without a scroll parent this test is
   // skipped and the item's tip appears.
   if (mTooltipOnWidthOnly && mProfile)
   {
      if (auto* scroll = dynamic_cast<GuiScrollCtrl*>(getParent()))
      {
         const S32 arrayWidth = mProfile->mBitmapArrayRects.size() > 2 ? mProfile->mBitmapArrayRects[2].extent.x : 0;
         const S32 fontHeight = mProfile->mFont.isNull() ? 0 : S32(mProfile->mFont->getHeight());
         const RectI textRect(item->tabLevel * mTabSize + arrayWidth + mTextOffset + getIconsWidth(item),
                              getRowOf(item) * mCellSize.y, getDisplayTextWidth(item), fontHeight);
         if (scroll->isRectCompletelyVisible(textRect))
            return renderTooltip(hoverPos, cursorPos, tipText);
      }
   }
   std::string tip;
   if (mUseInspectorTooltips)
   {
      tip = item->getDisplayText();
      if (tip.size() > 1023)
         tip.resize(1023);
   }
   else
      tip = item->tooltip.utf8();
   return renderTooltip(hoverPos, cursorPos, tip.c_str());
}
