// The control base: fields, registration, the tree with wake and sleep, geometry and sizing, drawing of
// the children, commands, mirrored variables and language tables.
#include "gui/core/guiControl.h"

#include "console/consoleTypes.h"
#include "console/interpreter/codeBlock.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/core/guiTypes.h"
#include "math/mMathFn.h"
#include "math/mathTypes.h"
#include "util/langTable.h"

IMPLEMENT_CONOBJECT(GuiControl);

GuiControl* GuiControl::smPrevResponder = nullptr;
GuiControl* GuiControl::smCurResponder = nullptr;

namespace
{
   const EnumTable::Enums gHorizEnums[] = {
      {GuiControl::horizResizeRight, "right"},       {GuiControl::horizResizeWidth, "width"},
      {GuiControl::horizResizeLeft, "left"},         {GuiControl::horizResizeCenter, "center"},
      {GuiControl::horizResizeRelative, "relative"}, {GuiControl::horizResizeWindowRelative, "windowRelative"},
   };
   // The 6 must match the number of rows in the array above; the same goes for the vertical table.
   const EnumTable gHorizSizingTable(6, gHorizEnums);

   const EnumTable::Enums gVertEnums[] = {
      {GuiControl::vertResizeBottom, "bottom"},     {GuiControl::vertResizeHeight, "height"},
      {GuiControl::vertResizeTop, "top"},           {GuiControl::vertResizeCenter, "center"},
      {GuiControl::vertResizeRelative, "relative"}, {GuiControl::vertResizeWindowRelative, "windowRelative"},
   };
   const EnumTable gVertSizingTable(6, gVertEnums);

   /// The new (position, extent) of one axis by a sizing rule (the two share their arithmetic). The sums
   /// are taken wide and brought back to 32 bits as the rules' 32-bit arithmetic has them, so that no
   /// value a file gives can overflow on the way.
   void sizeAxis(S32 rule, S32 oldParent, S32 newParent, S32& position, S32& extent)
   {
      const S64 change = S64(newParent) - oldParent;
      // parentResized sends the vertical rules through these same cases, so each vertical constant
      // must have the value of its horizontal counterpart. Right, bottom and windowRelative have
      // no case here and leave the axis as it is.
      switch (rule)
      {
      case GuiControl::horizResizeCenter:
         // A parent of 101 and an extent of 50 give 51 >> 1 = 25. A parent of 50 and an extent of
         // 101 give -51 >> 1 = -26.
         position = S32((S64(newParent) - extent) >> 1); // an arithmetic shift: odd or negative leftovers round down
         break;
      case GuiControl::horizResizeWidth:
         // The position stays and the extent takes up the whole change, which keeps both margins.
         extent = S32(extent + change);
         break;
      case GuiControl::horizResizeLeft:
         // Moving by the whole change keeps the distance to the parent's far edge.
         position = S32(position + change);
         break;
      case GuiControl::horizResizeRelative:
         // A parent that had no extent gives no ratio to scale by, so the axis is left alone.
         if (oldParent != 0)
         {
            // Divisions toward zero.
            const S32 left = S32(S64(newParent) * position / oldParent);
            // Both edges are scaled and the extent is taken from them, so that neighbours which
            // touch still touch. From a parent of 100 to 150, position 33 and extent 33 give edges
            // 49 and 99, an extent of 50, and a sibling that began at 66 now begins at 99 too.
            const S32 right = S32((S64(position) + extent) * newParent / oldParent);
            position = left;
            extent = S32(S64(right) - left);
         }
         break;
      default:
         break;
      }
   }
}

// The string fields start as string table entries rather than null, because methods such as
// setVariable read their first character without a null test.
GuiControl::GuiControl()
   : SimGroup(LinkClassName | LinkSuperClassName), mConsoleVariable(StringTable::insert("")),
     mConsoleCommand(StringTable::insert("")), mAltConsoleCommand(StringTable::insert("")),
     mAcceleratorKey(StringTable::insert("")), mTooltip(StringTable::insert("")),
     mLangTableName(StringTable::insert(""))
{
   setCanSaveDynamicFields(false);
   // Remembers the script being run when the control is made; with no code block running,
   // mScriptFile is left alone.
   if (const char* file = CodeBlock::getCurrentCodeBlockName())
      mScriptFile = file;
   // Gives each control a working tooltip renderer from the start, which GuiCanvas::renderTooltips
   // calls through getTooltipRenderer.
   mTooltipRenderer.bind(this, &GuiControl::renderTooltip);
}

GuiControl::~GuiControl() = default;

void GuiControl::initPersistFields()
{
   addGroup("Gui Editing");
   addField("isContainer", TypeBool, Offset(mIsContainer, GuiControl));
   endGroup("Gui Editing");

   addGroup("GuiControl");
   // The two profiles and Visible go through setters, because changing them involves reference
   // counts, delete notifications, focus or the parent.
   addProtectedField("Profile", TypeGuiProfile, Offset(mProfile, GuiControl), &setProfileProt);
   addField("HorizSizing", TypeEnum, Offset(mHorizSizing, GuiControl), 1, &gHorizSizingTable);
   addField("VertSizing", TypeEnum, Offset(mVertSizing, GuiControl), 1, &gVertSizingTable);
   // Position and Extent are plain fields, so writing them does not pass through resize, with its
   // minimum and its calls to children and parent.
   addField("Position", TypePoint2I, Offset(mBounds.point, GuiControl));
   addField("Extent", TypePoint2I, Offset(mBounds.extent, GuiControl));
   addField("MinExtent", TypePoint2I, Offset(mMinExtent, GuiControl));
   addField("canSave", TypeBool, Offset(mCanSave, GuiControl));
   addProtectedField("Visible", TypeBool, Offset(mVisible, GuiControl), &setVisibleProt);
   addDeprecatedField("Modal");
   addDeprecatedField("SetFirstResponder");
   addField("Variable", TypeString, Offset(mConsoleVariable, GuiControl));
   addField("Command", TypeString, Offset(mConsoleCommand, GuiControl));
   addField("AltCommand", TypeString, Offset(mAltConsoleCommand, GuiControl));
   addField("Accelerator", TypeString, Offset(mAcceleratorKey, GuiControl));
   endGroup("GuiControl");

   addGroup("ToolTip");
   addProtectedField("tooltipprofile", TypeGuiProfile, Offset(mTooltipProfile, GuiControl), &setTooltipProfileProt);
   addField("tooltip", TypeCaseString, Offset(mTooltip, GuiControl));
   addField("hovertime", TypeS32, Offset(mTipHoverTime, GuiControl));
   endGroup("ToolTip");

   addGroup("Localization");
   addField("langTableMod", TypeString, Offset(mLangTableName, GuiControl));
   endGroup("Localization");

   Parent::initPersistFields();
}

bool GuiControl::setProfileProt(ConsoleObject* object, const char* data)
{
   // A name that finds nothing, or an object of another class, leaves the present profile in
   // place.
   if (GuiControlProfile* profile = dynamic_cast<GuiControlProfile*>(Sim::findObject(data)))
      static_cast<GuiControl*>(object)->setControlProfile(profile);
   // The setter above has already stored the profile, so the field system is told not to write the
   // raw value itself.
   return false;
}

bool GuiControl::setTooltipProfileProt(ConsoleObject* object, const char* data)
{
   if (GuiControlProfile* profile = dynamic_cast<GuiControlProfile*>(Sim::findObject(data)))
      static_cast<GuiControl*>(object)->setTooltipProfile(profile);
   return false;
}

bool GuiControl::setVisibleProt(ConsoleObject* object, const char* data)
{
   static_cast<GuiControl*>(object)->setVisible(stringToBool(data));
   return false;
}

// --- registration -------------------------------------------------------------------------------------------

bool GuiControl::processArguments(S32 argc, const char** argv)
{
   // Exactly one argument is used, as the internal name of a group inside the GUI group. Any other
   // count is accepted and ignored.
   if (argc != 1)
      return true;
   SimGroup* guiGroup = Sim::getGuiGroup();
   if (!guiGroup)
      return true;
   StringTableEntry name = StringTable::insert(argv[0]);
   if (SimGroup* group = dynamic_cast<SimGroup*>(guiGroup->findObjectByInternalName(name, false)))
   {
      mAddGroup = group;
      return true;
   }
   SimGroup* group = new SimGroup;
   // An unregistered group still belongs to this method and is deleted here. Once registered it is
   // handed to the GUI group.
   if (!group->registerObject())
   {
      delete group;
      return false;
   }
   group->setInternalName(name);
   guiGroup->addObject(group);
   // onAdd reads this, so the arguments have to be processed before the control is registered.
   mAddGroup = group;
   return true;
}

bool GuiControl::onAdd()
{
   if (!Parent::onAdd())
      return false;

   // Compares the exact class name, so derived classes do not become containers by this line.
   if (!dStrcmp(getClassName(), "GuiControl"))
      mIsContainer = true;
   // Without a group from the arguments the control joins the GUI group itself. If that does not
   // exist either, it stays without a group.
   if (!mAddGroup)
      mAddGroup = Sim::getGuiGroup();
   if (mAddGroup)
      mAddGroup->addObject(this);

   if (!mProfile)
   {
      // The profile named after the class: its first "Ctrl" becomes "Profile".
      String name(getClassName());
      // GuiButtonCtrl looks for GuiButtonProfile. GuiControl does not contain "Ctrl", so the
      // suffix is appended and it looks for GuiControlProfile.
      const S32 at = name.find("Ctrl");
      if (at >= 0)
         name.replace(U32(at), 4, "Profile");
      else
         name += "Profile";
      GuiControlProfile* profile = dynamic_cast<GuiControlProfile*>(Sim::findObject(name.utf8()));
      // No profile for the class is normal and falls back on the default one. Without that too,
      // registration fails.
      if (!profile)
         profile = dynamic_cast<GuiControlProfile*>(Sim::findObject("GuiDefaultProfile"));
      if (!profile)
      {
         Con::errorf("GuiControl::onAdd() unable to find specified profile and GuiDefaultProfile does not exist!");
         return false;
      }
      setControlProfile(profile);
   }
   if (!mTooltipProfile)
   {
      // The tooltip profile has a single name to try, and registration fails if it is not found.
      GuiControlProfile* profile = dynamic_cast<GuiControlProfile*>(Sim::findObject("GuiTooltipProfile"));
      if (!profile)
      {
         Con::errorf("GuiControl::onAdd() unable to find specified tooltip profile and GuiTooltipProfile does "
                     "not exist!");
         return false;
      }
      setTooltipProfile(profile);
   }

   // Runs after both profiles are set, so the script method finds them in place.
   if (isMethod("onAdd"))
      Con::executef2(this, "onAdd");

   // Flat drawing: no culling, and the depth buffer is neither read nor written. If there is no
   // device yet, setChildStateBlock makes the block on first use.
   if (GFXDevice* device = GFXDevice::get())
   {
      GFXStateBlockDesc desc;
      desc.setCullMode(GFXCullNone);
      desc.setZReadWrite(false);
      mDefaultGuiSB = device->createStateBlock(desc);
   }
   return true;
}

void GuiControl::onRemove()
{
   // The script method runs first, while the control is still registered and in its group.
   if (isMethod("onRemove"))
      Con::executef2(this, "onRemove");
   clearFirstResponder(false);
   Parent::onRemove();
   // A control deleted while awake at the top of its tree has no parent to put it to sleep: its profile
   // references would never be dropped. Its script methods are unlinked by now, so this is silent.
   if (mAwake)
      sleep();
}

void GuiControl::inspectPreApply() {}

void GuiControl::inspectPostApply()
{
   if (mAwake && !dynamic_cast<GuiCanvas*>(this))
   {
      // Saved across the wake, so that nothing onWake runs can undo the edited value.
      const bool container = mIsContainer;
      // The wake takes the profiles' references again: the ones it held are given back first, or every
      // edit would hold another reference and the profile's bitmap would never be let go.
      if (mProfile)
         mProfile->decRefCount();
      if (mTooltipProfile)
         mTooltipProfile->decRefCount();
      // onWake refuses a control that is already awake, so the flag is cleared by hand. onSleep is
      // not called: focus, mouse lock and the script's onSleep are left out of this.
      mAwake = false;
      onWake();
      mIsContainer = container;
   }
}

void GuiControl::onDeleteNotify(SimObject* object)
{
   // The profile is on its way out, so its reference is not given back. The null pointer keeps a
   // later onSleep from touching it. replaceProfile is what asks for this notification.
   if (object == mProfile)
      mProfile = nullptr;
   if (object == mTooltipProfile)
      mTooltipProfile = nullptr;
   Parent::onDeleteNotify(object);
}

bool GuiControl::isHidden()
{
   return !mVisible;
}

void GuiControl::setHidden(bool hidden)
{
   setVisible(!hidden);
}

// --- the tree -----------------------------------------------------------------------------------------------

Vector<GuiControl*> GuiControl::childControls() const
{
   // A copy of the list, so adding or removing children during a walk does not disturb it. The
   // pointers are plain ones, however: a walk that may delete children needs weak pointers, as in
   // visitChildren.
   Vector<GuiControl*> controls;
   for (U32 i = 0; i < size(); ++i)
      if (GuiControl* child = dynamic_cast<GuiControl*>(at(i)))
         controls.push_back(child);
   return controls;
}

GuiControl* GuiControl::getParent() const
{
   // Null if the group is not a control, as for a control sitting directly in the GUI group.
   return dynamic_cast<GuiControl*>(getGroup());
}

GuiCanvas* GuiControl::getRoot() const
{
   const GuiControl* top = this;
   for (GuiControl* parent = getParent(); parent; parent = parent->getParent())
      top = parent;
   // Null for the top of a tree itself, so a canvas has no root by this method, and null for a
   // tree whose top is not a canvas.
   return top == this ? nullptr : dynamic_cast<GuiCanvas*>(const_cast<GuiControl*>(top));
}

void GuiControl::addObject(SimObject* object)
{
   if (!object || object->getGroup() == this)
      return;
   Parent::addObject(object);
   // The base class may not have taken the object in; waking it or announcing it would then be
   // wrong.
   if (object->getGroup() != this)
      return;
   GuiControl* child = dynamic_cast<GuiControl*>(object);
   if (!child)
      return;
   // Waking may run script that deletes the child, and onChildAdded must not be called with a dead
   // pointer.
   SimObjectPtr<GuiControl> held(child);
   if (mAwake)
      child->awaken();
   if (held)
      onChildAdded(child);
}

void GuiControl::removeObject(SimObject* object)
{
   GuiControl* child = dynamic_cast<GuiControl*>(object);
   if (child && object->getGroup() == this)
   {
      // The child goes to sleep while it is still in the tree, because onSleep finds the canvas
      // through its parents to release the mouse lock.
      if (mAwake)
         child->sleep();
      onChildRemoved(child);
   }
   Parent::removeObject(object);
}

bool GuiControl::visitChildren(void (*visit)(GuiControl* child))
{
   // Script run by a child's wake or sleep may delete the child, a sibling or this control: the walk
   // goes over weak pointers to the children as they were, and the caller holds this control.
   const bool deletedBefore = isDeleted();
   Vector<SimObjectPtr<GuiControl>> children;
   for (GuiControl* child : childControls())
      children.push_back(child);
   for (SimObjectPtr<GuiControl>& child : children)
   {
      // Compared with the state at the start rather than tested outright, so that a control
      // already being deleted, as in onRemove, can still walk its children.
      if (isDeleted() != deletedBefore)
         return false;
      if (child)
         visit(child);
   }
   return isDeleted() == deletedBefore;
}

void GuiControl::awaken()
{
   if (mAwake)
      return;
   // Keeps this object valid while the children's scripts run, as the walk and the test after it
   // still read members.
   SimObjectHold hold(this);
   // Children wake before their parent. A child's script may have woken this control in the
   // meantime, and a second onWake would return false and get it deleted.
   if (!visitChildren([](GuiControl* child) { child->awaken(); }) || mAwake)
      return;
   // False from onWake means failure and deletes the control, so an override has to pass on the
   // result of its base.
   if (!onWake())
   {
      Con::errorf("GuiControl::awaken: failed onWake for obj: %s", getName() ? getName() : "");
      deleteObject();
   }
}

void GuiControl::sleep()
{
   if (!mAwake)
      return;
   SimObjectHold hold(this);
   // Children sleep first. If one of their scripts deleted this control, its own onSleep is
   // skipped.
   if (visitChildren([](GuiControl* child) { child->sleep(); }))
      onSleep();
}

bool GuiControl::onWake()
{
   if (mAwake)
      return false;
   // Drops the cached language table, so the next lookup resolves the name again.
   mLangTable = nullptr;
   mAwake = true;
   GuiControl* parent = getParent();
   // Direct children of the canvas keep their own value; deeper controls take their parent's.
   if (parent && parent != getRoot())
      mLayer = parent->mLayer;
   if (!mFirstResponder)
      mFirstResponder = findFirstTabable();
   // Each wake takes one reference on each profile and each sleep gives it back. replaceProfile
   // and inspectPostApply count on this balance.
   if (mProfile)
      mProfile->incRefCount();
   if (mTooltipProfile)
      mTooltipProfile->incRefCount();
   if (isMethod("onWake"))
      Con::executef2(this, "onWake");
   return true;
}

void GuiControl::onSleep()
{
   if (!mAwake)
      return;
   if (mProfile)
      mProfile->decRefCount();
   if (mTooltipProfile)
      mTooltipProfile->decRefCount();
   // Focus and mouse lock are given up before the script method runs, so the script finds the
   // control without either.
   clearFirstResponder(false);
   if (GuiCanvas* root = getRoot())
      root->mouseUnlock(this);
   if (isMethod("onSleep"))
      Con::executef2(this, "onSleep");
   // Cleared last, so the control still counts as awake during its onSleep script.
   mAwake = false;
}

void GuiControl::onChildRemoved(GuiControl* child)
{
   VARNOK_UNUSED(child);
}

void GuiControl::onChildAdded(GuiControl* child)
{
   VARNOK_UNUSED(child);
}

void GuiControl::messageSiblings(S32 message)
{
   SimGroup* group = getGroup();
   if (!group)
      return;
   // Reaches the direct members of the same group that are controls, leaving out the sender.
   for (SimObject* object : group->members())
      if (GuiControl* sibling = dynamic_cast<GuiControl*>(object); sibling && sibling != this)
         sibling->onMessage(this, message);
}

// --- profiles -----------------------------------------------------------------------------------------------

void GuiControl::replaceProfile(GuiControlProfile*& slot, GuiControlProfile* profile)
{
   // Setting the same profile again costs nothing, in particular no sleep and wake of the subtree.
   if (profile == slot)
      return;
   GuiControlProfile* old = slot;
   if (mAwake && old)
      old->decRefCount();
   if (old)
      clearNotify(old);
   // Registers for the new profile's deletion, so that onDeleteNotify can clear the slot in time.
   if (profile)
      deleteNotify(profile);
   slot = profile;
   // The new profile needs its reference before the cycle below, since sleep gives one back and
   // awaken takes one: its count goes 0, 1, 0, 1.
   if (mAwake && profile)
      profile->incRefCount();
   // The whole subtree sleeps and wakes again, so that every control takes what the new look holds.
   if (mAwake && old)
   {
      sleep();
      awaken();
   }
}

void GuiControl::setControlProfile(GuiControlProfile* profile)
{
   replaceProfile(mProfile, profile);
}

void GuiControl::setTooltipProfile(GuiControlProfile* profile)
{
   replaceProfile(mTooltipProfile, profile);
}

// --- state --------------------------------------------------------------------------------------------------

void GuiControl::setVisible(bool value)
{
   mVisible = value;
   setUpdate();
   // The children are asked to give up the focus on showing as well as on hiding.
   for (GuiControl* child : childControls())
      child->clearFirstResponder(false);
   // The parent hears of a visibility change through the same hook as of a size change, so an
   // override of childResized must expect calls where the size is the same.
   if (GuiControl* parent = getParent())
      parent->childResized(this);
}

void GuiControl::setActive(bool value)
{
   mActive = value;
   if (!mActive)
      clearFirstResponder(false);
   if (mVisible && mAwake)
      setUpdate();
}

// Both pointers are written without a test, so neither may be null.
void GuiControl::getScrollLineSizes(U32* rowHeight, U32* columnWidth)
{
   *rowHeight = 30;
   *columnWidth = 30;
}

// --- geometry -----------------------------------------------------------------------------------------------

Point2I GuiControl::localToGlobalCoord(const Point2I& src) const
{
   Point2I result = src;
   // The control's own position is part of the sum. Point (1, 1) in a control at (10, 5), inside a
   // window at (100, 50) on a canvas at the origin, becomes (111, 56).
   for (const GuiControl* walk = this; walk; walk = walk->getParent())
      result += walk->getPosition();
   return result;
}

Point2I GuiControl::globalToLocalCoord(const Point2I& src) const
{
   Point2I result = src;
   // The exact inverse of localToGlobalCoord.
   for (const GuiControl* walk = this; walk; walk = walk->getParent())
      result -= walk->getPosition();
   return result;
}

void GuiControl::setSizing(S32 horz, S32 vert)
{
   // Stores the rules only; they take effect at the next parentResized.
   mHorizSizing = horz;
   mVertSizing = vert;
}

bool GuiControl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   const Point2I minExtent = getMinExtent();
   // A request of (5, 5) with a minimum of (8, 2) becomes (8, 5). All later tests use this
   // corrected extent.
   const Point2I actual(getMax(newExtent.x, minExtent.x), getMax(newExtent.y, minExtent.y));
   const bool moved = newPosition != mBounds.point;
   const bool sized = actual != mBounds.extent;
   if (!sized)
   {
      // A move alone is only stored: no repaint, nobody told.
      if (moved)
         mBounds.point = newPosition;
      // The result tells whether the size changed, not whether anything did.
      return false;
   }

   // A copy from before the change, since the children's sizing rules work from the old and the
   // new extent.
   const RectI oldBounds = mBounds;
   if (moved)
      mBounds.point = newPosition;
   setUpdate();
   mBounds.extent = actual;
   if (mNotifyChildrenOnResize)
      for (GuiControl* child : childControls())
         child->parentResized(oldBounds, mBounds);
   // The parent is told last, when the children have already been fitted to the new size.
   if (GuiControl* parent = getParent())
      parent->childResized(this);
   setUpdate();
   return true;
}

bool GuiControl::setPosition(const Point2I& point)
{
   // A plain move returns false although the position was stored.
   return resize(point, mBounds.extent);
}

bool GuiControl::setExtent(const Point2I& extent)
{
   return resize(mBounds.point, extent);
}

bool GuiControl::setBounds(const RectI& bounds)
{
   return resize(bounds.point, bounds.extent);
}

bool GuiControl::setLeft(S32 x)
{
   return resize(Point2I(x, mBounds.point.y), mBounds.extent);
}

bool GuiControl::setTop(S32 y)
{
   return resize(Point2I(mBounds.point.x, y), mBounds.extent);
}

bool GuiControl::setWidth(S32 width)
{
   return resize(mBounds.point, Point2I(width, mBounds.extent.y));
}

bool GuiControl::setHeight(S32 height)
{
   return resize(mBounds.point, Point2I(mBounds.extent.x, height));
}

void GuiControl::childResized(GuiControl* child)
{
   VARNOK_UNUSED(child);
}

void GuiControl::refitToParent()
{
   GuiControl* parent = getParent();
   if (!parent)
      return;
   // Old and new are the same, so the change is zero and, of the sizing rules, just centring can
   // move anything: a centred control 50 wide in a parent of 200 goes to 75.
   const RectI rect(getPosition(), parent->getExtent());
   parentResized(rect, rect);
}

void GuiControl::parentResized(const RectI& oldParentRect, const RectI& newParentRect)
{
   // Worked out on copies, so a refused change leaves the bounds untouched.
   Point2I position = mBounds.point;
   Point2I extent = mBounds.extent;
   sizeAxis(mHorizSizing, oldParentRect.extent.x, newParentRect.extent.x, position.x, extent.x);
   sizeAxis(mVertSizing, oldParentRect.extent.y, newParentRect.extent.y, position.y, extent.y);
   // A child that would fall below its minimum keeps its whole geometry, position included.
   const Point2I minExtent = getMinExtent();
   // Both axes must pass: a width that fits is not applied if the height falls below its minimum.
   if (extent.x >= minExtent.x && extent.y >= minExtent.y)
      resize(position, extent);
}

void GuiControl::setUpdate()
{
   setUpdateRegion(Point2I(0, 0), mBounds.extent);
}

void GuiControl::setUpdateRegion(const Point2I& pos, const Point2I& ext)
{
   // A control that is not under a canvas has nothing to mark, and this includes the canvas
   // itself.
   GuiCanvas* root = getRoot();
   if (!root)
      return;
   const Point2I global = localToGlobalCoord(pos);
   root->addUpdateRegion(global.x, global.y, ext.x, ext.y);
}

// --- drawing ------------------------------------------------------------------------------------------------

void GuiControl::onRender(Point2I offset, const RectI& updateRect)
{
   // The offset already holds the control's place on the canvas, so the position in mBounds is not
   // added again.
   const RectI bounds(offset, mBounds.extent);
   if (mProfile && GFXDevice::get())
   {
      // Fill, border and children are drawn in this order, each over the one before.
      if (mProfile->mOpaque)
         GFXDevice::get()->getDrawer()->drawRectFill(bounds, mProfile->mFillColor);
      if (mProfile->mBorder)
         renderBorder(bounds, mProfile);
   }
   renderChildControls(offset, updateRect);
}

void GuiControl::setChildStateBlock()
{
   // The device is used without a test, so callers must have made sure that there is one, as
   // renderFrame and renderChildControls do.
   GFXDevice* device = GFXDevice::get();
   if (mDefaultGuiSB.isNull())
   {
      GFXStateBlockDesc desc;
      desc.setCullMode(GFXCullNone);
      desc.setZReadWrite(false);
      mDefaultGuiSB = device->createStateBlock(desc);
   }
   device->setStateBlock(mDefaultGuiSB);
}

void GuiControl::renderChildControls(Point2I offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   const RectI savedClip = device->getClipRect();
   for (GuiControl* child : childControls())
   {
      if (!child->isVisible())
         continue;
      const Point2I childPosition = offset + child->getPosition();
      // One pixel wider and taller than the child, so that a frame on its far edges shows.
      RectI childClip(childPosition, child->getExtent() + Point2I(1, 1));
      // The clip is narrowed to the area being updated, and children wholly outside it are
      // skipped. As the result becomes the child's own update area, no descendant gets a clip
      // larger than its ancestors'.
      if (!childClip.intersect(updateRect))
         continue;
      // Clip and state are set anew for each child, because the previous one leaves its own
      // behind.
      device->setClipRect(childClip);
      setChildStateBlock();
      child->onRender(childPosition, childClip);
   }
   // Lets the caller go on drawing in the clip it had before.
   device->setClipRect(savedClip);
}

// --- commands and variables ---------------------------------------------------------------------------------

namespace
{
   const char* evaluateFor(GuiControl* control, StringTableEntry script)
   {
      if (!script || !script[0])
         return "";
      // A global that is not put back afterwards. A script that triggers another control's command
      // should read $ThisControl before doing so.
      Con::setVariable("$ThisControl", control->getIdString());
      return Con::evaluate(script, false);
   }
}

const char* GuiControl::runCommand()
{
   return evaluateFor(this, mConsoleCommand);
}

const char* GuiControl::runAltCommand()
{
   return evaluateFor(this, mAltConsoleCommand);
}

const char* GuiControl::runScript(const char* script)
{
   return evaluateFor(this, script);
}

void GuiControl::setVariable(const char* value)
{
   // A control without a variable name mirrors nothing, and the call has no effect.
   if (mConsoleVariable[0])
      Con::setVariable(mConsoleVariable, value);
}

void GuiControl::setIntVariable(S32 value)
{
   if (mConsoleVariable[0])
      Con::setIntVariable(mConsoleVariable, value);
}

void GuiControl::setFloatVariable(F32 value)
{
   if (mConsoleVariable[0])
      Con::setFloatVariable(mConsoleVariable, value);
}

const char* GuiControl::getVariable()
{
   // Null means that the control names no variable.
   return mConsoleVariable[0] ? Con::getVariable(mConsoleVariable) : nullptr;
}

F32 GuiControl::getFloatVariable()
{
   // Without a variable this gives 0, which a caller cannot tell from a variable that holds 0.
   return mConsoleVariable[0] ? Con::getFloatVariable(mConsoleVariable) : 0.0f;
}

LangTable* GuiControl::getGuiLangTable()
{
   // The nearest control that names a table decides, starting with this one.
   for (GuiControl* walk = this; walk; walk = walk->getParent())
   {
      if (walk->mLangTable)
         return walk->mLangTable;
      if (walk->mLangTableName && walk->mLangTableName[0])
      {
         // Cached on the control that holds the name, so all its descendants share one lookup. The
         // search ends here even if the table is not found; a null result is looked up again on
         // the next call.
         walk->mLangTable = getModLangTable(walk->mLangTableName);
         return walk->mLangTable;
      }
   }
   return nullptr;
}

const char* GuiControl::getGuiString(U32 id)
{
   LangTable* table = getGuiLangTable();
   // Null if no control up the tree supplies a table.
   return table ? table->getString(id) : nullptr;
}

// --- script hooks -------------------------------------------------------------------------------------------

void GuiControl::onAction()
{
   if (!mActive)
      return;
   // A command takes the place of the script method: with one set, onAction is not called.
   if (mConsoleCommand[0])
      runCommand();
   else
      Con::executef2(this, "onAction");
}

void GuiControl::onMessage(GuiControl* sender, S32 message)
{
   VARNOK_UNUSED(sender);
   VARNOK_UNUSED(message);
}

void GuiControl::onDialogPush()
{
   // The script method is optional, so it is looked for before the call.
   if (isMethod("onDialogPush"))
      Con::executef2(this, "onDialogPush");
}

void GuiControl::onDialogPop()
{
   if (isMethod("onDialogPop"))
      Con::executef2(this, "onDialogPop");
}
