// The game list menu: rows, selection and its wrapping steps, mouse, keys and gamepad, and the drawing of
// rows, icons and labels from the profile's bitmap array.
#include "gui/controls/guiGameListMenuCtrl.h"

#include "console/consoleTypes.h"
#include "core/strings/stringFunctions.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/controls/guiGameListMenuProfile.h"
#include "gui/core/guiCanvas.h"
#include "platform/event.h"

// Keeps an owned list of rows with at most one selected, and turns mouse, key and gamepad input
// into selection steps and script calls. Positions come from usableProfile, geometry and rowTop,
// which hit testing, drawing and the minimum height share, so a click lands on the row that is
// seen. Steps go through changeRow, which skips disabled rows and then calls "onChange"; releasing
// the mouse on the selected row runs that row's callback, while buttons run the scripts set for
// the whole menu. Rows must be added before the control wakes, since an empty menu refuses to.
IMPLEMENT_CONOBJECT(GuiGameListMenuCtrl);

namespace
{
   // Empty and null text both become null, so activateRow needs just one test for a row without a
   // callback.
   StringTableEntry internOrNull(const char* text)
   {
      return text && text[0] ? StringTable::insert(text) : nullptr;
   }
}

GuiGameListMenuCtrl::~GuiGameListMenuCtrl()
{
   // The rows are held as raw pointers that the menu owns, including those passed to the addRow
   // overload that takes a Row.
   for (Row* row : mRows)
      delete row;
   mRows.clear();
}

void GuiGameListMenuCtrl::initPersistFields()
{
   addField("DebugRender", TypeBool, Offset(mDebugRender, GuiGameListMenuCtrl));
   addField("CallbackOnA", TypeString, Offset(mCallbackOnA, GuiGameListMenuCtrl));
   addField("CallbackOnB", TypeString, Offset(mCallbackOnB, GuiGameListMenuCtrl));
   addField("CallbackOnX", TypeString, Offset(mCallbackOnX, GuiGameListMenuCtrl));
   addField("CallbackOnY", TypeString, Offset(mCallbackOnY, GuiGameListMenuCtrl));
   Parent::initPersistFields();
}

bool GuiGameListMenuCtrl::onAdd()
{
   // Registration fails when the profile is of another type, since the row layout is read from
   // GuiGameListMenuProfile.
   return Parent::onAdd() && hasValidProfile();
}

bool GuiGameListMenuCtrl::hasValidProfile() const
{
   return dynamic_cast<GuiGameListMenuProfile*>(mProfile) != nullptr;
}

// The gate for all layout code: geometry divides by the row width, so it must only be given a
// profile that came from here.
GuiGameListMenuProfile* GuiGameListMenuCtrl::usableProfile() const
{
   auto* profile = dynamic_cast<GuiGameListMenuProfile*>(mProfile);
   return profile && hasValidProfile() && profile->hasRowSize() ? profile : nullptr;
}

// Only the horizontal direction is scaled. A control 600 wide with a profile row width of 400 has
// a scale of 1.5, so a hit area starting at 10 begins at 15, while row heights stay as the profile
// gives them.
GuiGameListMenuCtrl::Geometry GuiGameListMenuCtrl::geometry(GuiGameListMenuProfile* profile) const
{
   Geometry geo;
   geo.scale = F32(getWidth()) / F32(profile->getRowWidth());
   geo.rowHeight = profile->getRowHeight();
   return geo;
}

// A row's yPad is the gap above it, and that of row 0 is ignored. Height 40 with pads 5, 10 and 0
// gives tops 0, 50 and 90. The index must be below the row count, as it is not checked here.
S32 GuiGameListMenuCtrl::rowTop(S32 index, const Geometry& geo) const
{
   S32 y = 0;
   for (S32 i = 1; i <= index; ++i)
      y += geo.rowHeight + mRows[U32(i)]->yPad;
   return y;
}

// Returns a reference to a member that the next call overwrites, so copy the value if it has to
// last.
const Point2I& GuiGameListMenuCtrl::getMinExtent() const
{
   mMinExtentWithRows = Parent::getMinExtent();
   if (GuiGameListMenuProfile* profile = usableProfile(); profile && !mRows.empty())
   {
      const Geometry geo = geometry(profile);
      // The bottom of the last row sets the least height: a top of 90 and a row height of 40 need
      // 130. The parent's minimum still holds when it is larger.
      mMinExtentWithRows.y = getMax(mMinExtentWithRows.y, rowTop(S32(mRows.size()) - 1, geo) + geo.rowHeight);
   }
   return mMinExtentWithRows;
}

void GuiGameListMenuCtrl::enforceConstraints()
{
   // The profile goes first because its row sizes feed the minimum height computed next.
   if (GuiGameListMenuProfile* profile = usableProfile())
      profile->enforceConstraints();
   const S32 minHeight = getMinExtent().y;
   // The height is only ever raised here; a menu taller than its rows keeps its size.
   if (getHeight() < minHeight)
      setHeight(minHeight);
}

bool GuiGameListMenuCtrl::onWake()
{
   // A profile whose rows have no size could not lay them out: such a menu does not wake.
   if (mRows.empty() || !usableProfile())
      return false;
   if (!Parent::onWake())
      return false;
   enforceConstraints();
   // Each wake starts afresh: an earlier selection is dropped for the first enabled row, and the
   // highlight is cleared until the mouse moves.
   selectFirstEnabledRow();
   setFirstResponder();
   mHighlighted = -1;
   return true;
}

// --- rows ---------------------------------------------------------------------------------------------------

void GuiGameListMenuCtrl::selectRow(S32 index)
{
   // -1 is the one value that clears the selection, so it is handled before clamping would turn it
   // into row 0.
   if (index == -1)
   {
      mSelected = -1;
      return;
   }
   if (mRows.empty())
      return;
   // Other indices are clamped: with four rows, 9 means row 3 and -5 means row 0. If that row is
   // disabled the old selection stays.
   index = getMax(0, getMin(index, S32(mRows.size()) - 1));
   if (mRows[U32(index)]->enabled)
      mSelected = index;
}

void GuiGameListMenuCtrl::selectFirstEnabledRow()
{
   // Cleared first, so the result is -1 when no row is enabled.
   mSelected = -1;
   for (U32 i = 0; i < mRows.size(); ++i)
      if (mRows[i]->enabled)
      {
         selectRow(S32(i));
         return;
      }
}

bool GuiGameListMenuCtrl::isRowEnabled(S32 index) const
{
   return isValidRowIndex(index) && mRows[U32(index)]->enabled;
}

void GuiGameListMenuCtrl::setRowEnabled(S32 index, bool enabled)
{
   if (!isValidRowIndex(index))
      return;
   mRows[U32(index)]->enabled = enabled;
   // A disabled row must not stay selected, so the selection moves to the first enabled row, or to
   // -1 if none is left.
   if (index == mSelected)
      selectFirstEnabledRow();
}

StringTableEntry GuiGameListMenuCtrl::getRowLabel(S32 index) const
{
   // An invalid index gives an empty string rather than null, so script gets a usable label.
   return isValidRowIndex(index) ? mRows[U32(index)]->label : StringTable::insert("");
}

void GuiGameListMenuCtrl::setRowLabel(S32 index, const char* label)
{
   if (isValidRowIndex(index))
      mRows[U32(index)]->label = StringTable::insert(label ? label : "");
}

// Takes over the row, which the destructor deletes. Label and callback are interned, so the
// caller's text need not outlive the call.
void GuiGameListMenuCtrl::addRow(Row* row, const char* label, const char* callback, S32 icon, S32 yPad,
                                 bool useHighlightIcon, bool enabled)
{
   row->label = StringTable::insert(label ? label : "");
   row->callback = internOrNull(callback);
   // Any negative icon becomes -1, the only value the drawing code treats as no icon.
   row->iconIndex = icon < 0 ? -1 : icon;
   row->yPad = yPad;
   row->useHighlightIcon = useHighlightIcon;
   row->enabled = enabled;
   mRows.push_back(row);
   // The new row may not fit, so the control grows at once instead of waiting for the next wake.
   const S32 minHeight = getMinExtent().y;
   if (getHeight() < minHeight)
      setHeight(minHeight);
   // Covers the first enabled row of a menu that had none to select; otherwise the selection is
   // left alone.
   if (mSelected == -1)
      selectFirstEnabledRow();
}

void GuiGameListMenuCtrl::addRow(const char* label, const char* callback, S32 icon, S32 yPad,
                                 bool useHighlightIcon, bool enabled)
{
   addRow(new Row, label, callback, icon, yPad, useHighlightIcon, enabled);
}

// Steps by delta until an enabled row is met. Passing an end goes to the opposite end, not by the
// remainder: in four rows, +1 from row 3 gives row 0, and row 1 if row 0 is disabled. From no
// selection (-1), +1 gives row 0 and -1 gives the last row.
void GuiGameListMenuCtrl::changeRow(S32 delta)
{
   const S32 count = S32(mRows.size());
   S32 index = mSelected;
   // Limiting the steps to the row count ends the search when every row is disabled.
   for (S32 visited = 0; visited < count; ++visited)
   {
      index += delta;
      if (index >= count)
         index = 0;
      else if (index < 0)
         index = count - 1;
      if (mRows[U32(index)]->enabled)
      {
         selectRow(index);
         break;
      }
   }
   // Called after each step, even when the selection ended where it was, so the script should not
   // assume a change.
   if (isMethod("onChange"))
      Con::executef2(this, "onChange");
}

void GuiGameListMenuCtrl::setThisControl()
{
   Con::setVariable("$ThisControl", getIdString());
}

void GuiGameListMenuCtrl::activateRow()
{
   if (!isRowEnabled(mSelected))
      return;
   // The callback is a function name, unlike the button scripts, which are evaluated as script
   // text.
   StringTableEntry callback = mRows[U32(mSelected)]->callback;
   if (!callback)
      return;
   // Set before the call so that the script can find out which menu ran it.
   setThisControl();
   if (Con::isFunction(callback))
      Con::executefGlobal1(callback);
}

void GuiGameListMenuCtrl::runButtonScript(StringTableEntry script)
{
   if (!script || !script[0])
      return;
   setThisControl();
   Con::evaluate(script, false);
}

// --- input --------------------------------------------------------------------------------------------------

S32 GuiGameListMenuCtrl::getRow(Point2I globalPoint)
{
   GuiGameListMenuProfile* profile = usableProfile();
   if (!profile)
      return -1;
   const Point2I local = globalToLocalCoord(globalPoint);
   const Geometry geo = geometry(profile);
   const F32 left = F32(profile->mHitAreaUpperLeft.x) * geo.scale;
   const F32 right = F32(profile->mHitAreaLowerRight.x) * geo.scale;
   if (F32(local.x) < left || F32(local.x) >= right)
      return -1;
   for (S32 i = 0; i < S32(mRows.size()); ++i)
   {
      const S32 top = rowTop(i, geo);
      if (local.y >= top + profile->mHitAreaUpperLeft.y && local.y < top + profile->mHitAreaLowerRight.y)
         return i;
   }
   return -1;
}

void GuiGameListMenuCtrl::onMouseDown(const GuiEvent& event)
{
   const S32 hit = getRow(event.mousePoint);
   // The difference makes changeRow's first step land on the clicked row, also from -1: a hit on
   // row 2 gives a delta of 3, and -1 + 3 = 2.
   if (hit != -1)
      changeRow(hit - mSelected);
}

void GuiGameListMenuCtrl::onMouseDragged(const GuiEvent& event)
{
   // Dragging moves the selection along with the pointer. A drag within the same row has a delta
   // of 0 and still calls "onChange".
   onMouseDown(event);
}

void GuiGameListMenuCtrl::onMouseUp(const GuiEvent& event)
{
   const S32 hit = getRow(event.mousePoint);
   // The press has already moved the selection, so a release activates only the row that is
   // selected; releasing elsewhere does nothing.
   if (hit != -1 && isRowEnabled(hit) && hit == mSelected)
      activateRow();
}

void GuiGameListMenuCtrl::onMouseMove(const GuiEvent& event)
{
   mHighlighted = getRow(event.mousePoint);
}

void GuiGameListMenuCtrl::onMouseLeave(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   mHighlighted = -1;
}

bool GuiGameListMenuCtrl::onGamepadAxisUp(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   changeRow(-1);
   return true;
}

bool GuiGameListMenuCtrl::onGamepadAxisDown(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   changeRow(1);
   return true;
}

bool GuiGameListMenuCtrl::onKeyDown(const GuiEvent& event)
{
   // Keyboard and gamepad codes arrive in the same field. The handled ones return true even if no
   // script is set, so they do not reach the parent.
   switch (U32(event.keyCode))
   {
      case EngineKey::Return:
      case EngineKey::Space:
      case EngineKey::A:
      case EngineKey::NumpadEnter:
      case InputObjectCode::ButtonStart:
      // Runs the menu's script and not the row's callback; a script that wants the latter calls
      // activateRow itself.
      case InputObjectCode::ButtonA: runButtonScript(mCallbackOnA); return true;
      case EngineKey::Backspace:
      case EngineKey::Escape:
      case EngineKey::Delete:
      // B, X and Y are counted from A, which relies on the letter codes being consecutive.
      case EngineKey::A + 1: // B
      case InputObjectCode::ButtonBack:
      case InputObjectCode::ButtonB: runButtonScript(mCallbackOnB); return true;
      case EngineKey::A + 23: // X
      case InputObjectCode::ButtonX: runButtonScript(mCallbackOnX); return true;
      case EngineKey::A + 24: // Y
      case InputObjectCode::ButtonY: runButtonScript(mCallbackOnY); return true;
      case EngineKey::Up: changeRow(-1); return true;
      case EngineKey::Down: changeRow(1); return true;
      default: return Parent::onKeyDown(event);
   }
}

// --- drawing ------------------------------------------------------------------------------------------------

void GuiGameListMenuCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiGameListMenuProfile* profile = usableProfile();
   GFXDevice* device = GFXDevice::get();
   if (!profile || !device)
   {
      // Without a usable profile or a device the rows are left out, but child controls are still
      // drawn.
      renderChildControls(offset, updateRect);
      return;
   }
   GFXDrawer* drawer = device->getDrawer();
   const Geometry geo = geometry(profile);
   const S32 width = getWidth();
   const S32 textInset = S32(F32(profile->mTextOffset.x) * geo.scale);
   // One rectangle decides for the whole menu whether icons are drawn.
   const bool iconsUsed = profile->getBitmapArrayRect(4).isValidRect();
   const Point2I iconSize = profile->getIconSize();
   const S32 iconX = S32(F32(profile->mIconOffset.x) * geo.scale);
   // Centres the icon in the row before adding the profile's offset: a row of 40 and an icon of 24
   // leave 8 above.
   const S32 iconY = (geo.rowHeight - iconSize.y) / 2 + profile->mIconOffset.y;
   GFXTextureObject* sheet = profile->mTextureObject;

   for (S32 i = 0; i < S32(mRows.size()); ++i)
   {
      const Row* row = mRows[U32(i)];
      const S32 y = offset.y + rowTop(i, geo);
      U32 state = 3, colour = 2; // disabled: rectangle 3, "fontColorNA"
      S32 icon = row->iconIndex;
      // Selection is tested before the highlight, so a selected row under the mouse looks
      // selected. Rectangles 0 to 3 are normal, selected, highlighted and disabled, while the font
      // colours use another order, hence two variables.
      if (row->enabled && i == mSelected)
      {
         state = 1;
         colour = 3;
         if (icon != -1)
            ++icon;
      }
      else if (row->enabled && i == mHighlighted)
      {
         state = 2;
         colour = 1;
         if (icon != -1 && row->useHighlightIcon)
            ++icon;
      }
      else if (row->enabled)
         state = colour = 0;

      // The previous row's label left its font colour as modulation, which would tint this row's
      // bitmaps.
      drawer->clearBitmapModulation();
      const RectI background = profile->getBitmapArrayRect(state);
      if (sheet && background.isValidRect())
         drawer->drawBitmapStretchSR(sheet, RectI(offset.x, y, width, geo.rowHeight), background);
      if (iconsUsed && icon != -1)
      {
         // Icons follow the first eight rectangles: icon 2 is rectangle 10, and 11 when marked.
         const RectI iconRect = profile->getBitmapArrayRect(U32(icon) + 8);
         if (sheet && iconRect.isValidRect())
            drawer->drawBitmapStretchSR(sheet, RectI(offset.x + iconX, y + iconY, iconSize.x, iconSize.y), iconRect);
      }
      drawer->setBitmapModulation(profile->mFontColors[colour]);
      renderJustifiedText(Point2I(offset.x + textInset, y + profile->mTextOffset.y),
                          Point2I(width - textInset, geo.rowHeight), row->label);
   }
   // The last label's colour must not tint what the children draw.
   drawer->clearBitmapModulation();
   if (mDebugRender)
      onDebugRender(offset);
   renderChildControls(offset, updateRect);
}

void GuiGameListMenuCtrl::onDebugRender(Point2I offset)
{
   GuiGameListMenuProfile* profile = usableProfile();
   if (!profile)
      return;
   // The device is used unchecked because onRender, the caller, has tested it.
   GFXDrawer* drawer = GFXDevice::get()->getDrawer();
   const Geometry geo = geometry(profile);
   drawer->drawRect(offset, offset + getExtent() - Point2I(1, 1), ColorI(200, 200, 200, 255));
   const Point2I hitSize = profile->getHitAreaSize();
   for (S32 i = 0; i < S32(mRows.size()); ++i)
   {
      const Point2I top(offset.x, offset.y + rowTop(i, geo));
      // Corners are inclusive, hence the -1: a row 100 wide starting at 0 is outlined from 0 to
      // 99.
      drawer->drawRect(top, top + Point2I(getWidth() - 1, geo.rowHeight - 1), ColorI(255, 127, 255, 255));
      const Point2I hit(top.x + S32(F32(profile->mHitAreaUpperLeft.x) * geo.scale),
                        top.y + profile->mHitAreaUpperLeft.y);
      drawer->drawRect(hit, hit + Point2I(S32(F32(hitSize.x) * geo.scale) - 1, hitSize.y - 1),
                       ColorI(255, 0, 0, 255));
   }
}

// --- console ------------------------------------------------------------------------------------------------

ConsoleMethod(GuiGameListMenuCtrl, addRow, void, 4, 8,
              "(label, callback, icon = -1, yPad = 0, useHighlightIcon = true, enabled = true) Add a row.")
{
   // Left out arguments mean no icon, no gap, a highlight icon and an enabled row.
   object->addRow(argv[2], argv[3], argc > 4 ? dAtoi(argv[4]) : -1, argc > 5 ? dAtoi(argv[5]) : 0,
                  argc > 6 ? stringToBool(argv[6]) : true, argc > 7 ? stringToBool(argv[7]) : true);
}

ConsoleMethod(GuiGameListMenuCtrl, isRowEnabled, bool, 3, 3, "(row) Whether the row is enabled.")
{
   return object->isRowEnabled(dAtoi(argv[2]));
}

ConsoleMethod(GuiGameListMenuCtrl, setRowEnabled, void, 4, 4, "(row, enabled) Enable or disable the row.")
{
   object->setRowEnabled(dAtoi(argv[2]), stringToBool(argv[3]));
}

ConsoleMethod(GuiGameListMenuCtrl, activateRow, void, 2, 2, "() Activate the selected row.")
{
   object->activateRow();
}

ConsoleMethod(GuiGameListMenuCtrl, getRowCount, S32, 2, 2, "() The number of rows.")
{
   return object->getRowCount();
}

ConsoleMethod(GuiGameListMenuCtrl, getRowLabel, const char*, 3, 3, "(row) The row's label.")
{
   return object->getRowLabel(dAtoi(argv[2]));
}

ConsoleMethod(GuiGameListMenuCtrl, setRowLabel, void, 4, 4, "(row, label) Set the row's label.")
{
   object->setRowLabel(dAtoi(argv[2]), argv[3]);
}

ConsoleMethod(GuiGameListMenuCtrl, setSelected, void, 3, 3, "(row) Select the row.")
{
   // Uses selectRow's clamping, with -1 to clear, and does not call "onChange", unlike a step by
   // mouse or key.
   object->selectRow(dAtoi(argv[2]));
}

ConsoleMethod(GuiGameListMenuCtrl, getSelectedRow, S32, 2, 2, "() The selected row, -1 for none.")
{
   return object->getSelected();
}
