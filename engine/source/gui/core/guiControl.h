// GuiControl: the base of every control, HUD and GUI-side editor. A control is a rectangle in its parent's
// coordinates with a look (a GuiControlProfile), sizing rules that say how it follows its parent,
// visibility and activity flags, optional script hooks (a command, a mirrored console variable, an
// accelerator key, a tooltip) and an ordered list of child controls; being a SimGroup, it owns them.
//
// Only controls in a canvas's tree are awake: they hold their profiles (fonts and bitmaps loaded) and
// draw and take input. awaken and sleep walk a subtree, children before their parent; onWake and onSleep
// are what one control does. Input, focus and hit testing have their defaults here too; controls override
// what they handle, and unhandled events climb to the parent.
//
// Main thread only.
#pragma once

#include "console/objects/simSet.h"
#include "core/util/delegate.h"
#include "core/util/str.h"
#include "core/util/tVector.h"
#include "gfx/gfxStateBlock.h"
#include "gui/core/guiEvent.h"
#include "math/mPoint2.h"
#include "math/mRect.h"

class GuiCanvas;
class GuiControlProfile;
class GuiCursor;
class LangTable;
struct InputEvent;

class GuiControl : public SimGroup
{
   typedef SimGroup Parent;

public:
   /// "HorizSizing" values: what parentResized does with the position and width.
   enum horizSizingOptions
   {
      horizResizeRight = 0,  ///< stays
      horizResizeWidth,      ///< the width follows the parent's change
      horizResizeLeft,       ///< the position follows the parent's change
      horizResizeCenter,     ///< centred in the parent
      horizResizeRelative,   ///< position and width scale with the parent
      horizResizeWindowRelative, ///< window controls' own rule; the base leaves it alone
   };
   /// "VertSizing" values, the same rules for the position and height.
   enum vertSizingOptions
   {
      vertResizeBottom = 0,
      vertResizeHeight,
      vertResizeTop,
      vertResizeCenter,
      vertResizeRelative,
      vertResizeWindowRelative,
   };

   /// Write flags beyond the object model's selected-only bit, passed down unchanged to every child.
   enum GuiWriteFlags : U32
   {
      /// Written even when "canSave" says no.
      WriteIgnoreCanSave = 0x40000000,
      /// Written when the control's own "canSave" is set, whatever its ancestors say.
      WriteOwnCanSave = 0x80000000,
   };

   /// findHitControls flags.
   enum HitFlags : U32
   {
      HIT_FullBoxOnly = 1 << 0,     ///< a control counts only when the rectangle holds all of it
      HIT_ParentPreventsChildHit = 1 << 1, ///< a hit control's children are not looked into (below depth 0)
      HIT_AddParentHits = 1 << 2,   ///< a control whose descendants were hit is reported too
      HIT_NoCanHitNoRecurse = 1 << 3, ///< controls that cannot be hit are skipped with their children
   };

   /// What draws a control's tooltip: (hover position, cursor position, text or null) -> drawn.
   typedef Delegate<bool(const Point2I&, const Point2I&, const char*)> RenderTooltipDelegate;

   GuiControl();
   ~GuiControl() override;

   static void initPersistFields();

   // --- the object model's operations ----------------------------------------------------------------

   /// One extra argument names the group (by internal name, under "GuiGroup") the control joins.
   bool processArguments(S32 argc, const char** argv) override;
   /// Joins its group and takes its profiles; fails without "GuiDefaultProfile" or "GuiTooltipProfile".
   bool onAdd() override;
   void onRemove() override;
   void inspectPreApply() override;
   /// Wakes the control again so that it picks up edited fields.
   void inspectPostApply() override;
   void onDeleteNotify(SimObject* object) override;
   bool isHidden() override;
   void setHidden(bool hidden) override;
   /// The control's block of a GUI file, with its children (see GuiWriteFlags).
   void write(Stream& stream, U32 tabStop, U32 flags = 0) override;
   /// Adopts a control, waking it when this control is awake.
   void addObject(SimObject* object) override;
   /// Lets a child go, putting it to sleep first when this control is awake.
   void removeObject(SimObject* object) override;

   // --- geometry, state and drawing ------------------------------------------------------------------

   virtual const Point2I& getMinExtent() const { return mMinExtent; }
   virtual void setMinExtent(const Point2I& extent) { mMinExtent = extent; }
   virtual void setVisible(bool value);
   virtual void setActive(bool value);
   virtual void getScrollLineSizes(U32* rowHeight, U32* columnWidth);
   /// Chooses the mouse cursor while the mouse is over (or locked by) this control.
   virtual void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastEvent);
   /// Moves and sizes the control (the extent raised to the minimum); true when the extent changed.
   virtual bool resize(const Point2I& newPosition, const Point2I& newExtent);
   virtual bool setPosition(const Point2I& point);
   virtual bool setExtent(const Point2I& extent);
   virtual bool setBounds(const RectI& bounds);
   virtual bool setLeft(S32 x);
   virtual bool setTop(S32 y);
   virtual bool setWidth(S32 width);
   virtual bool setHeight(S32 height);
   virtual void childResized(GuiControl* child);
   /// Follows the parent's change of extent by the sizing rules.
   virtual void parentResized(const RectI& oldParentRect, const RectI& newParentRect);
   /// Applies the sizing rules once against the parent's present extent, as if it had just taken it.
   void refitToParent();
   /// Draws the control at offset (its corner in canvas coordinates) within updateRect.
   virtual void onRender(Point2I offset, const RectI& updateRect);
   virtual void setUpdate();
   virtual bool onWake();
   virtual void onSleep();
   /// Called every frame before drawing.
   virtual void preRender() {}
   virtual void onChildRemoved(GuiControl* child);
   virtual void onChildAdded(GuiControl* child);
   virtual const char* getScriptValue() { return nullptr; }
   virtual void setScriptValue(const char* value) { VARNOK_UNUSED(value); }

   // --- hit testing ----------------------------------------------------------------------------------

   /// Whether a point in the parent's coordinates lies on the control (far edges outside).
   virtual bool pointInControl(const Point2I& parentCoordPoint);
   /// The control under a point in this control's coordinates: one with a modal profile, else this one.
   virtual GuiControl* findHitControl(const Point2I& pt, S32 initialLayer = -1);
   /// Appends the controls a rectangle (in this control's coordinates) hits; true when this one was added.
   virtual bool findHitControls(const RectI& rect, Vector<GuiControl*>& outResult, U32 flags = 0,
                                S32 initialLayer = -1, U32 depth = 0);

   // --- input ----------------------------------------------------------------------------------------

   /// A raw platform event offered to the first responder; false.
   virtual bool onInputEvent(const InputEvent& event);
   virtual void onMouseUp(const GuiEvent& event);
   virtual void onMouseDown(const GuiEvent& event);
   virtual void onMouseMove(const GuiEvent& event);
   virtual void onMouseDragged(const GuiEvent& event);
   virtual void onMouseEnter(const GuiEvent& event);
   virtual void onMouseLeave(const GuiEvent& event);
   virtual bool onMouseWheelUp(const GuiEvent& event);
   virtual bool onMouseWheelDown(const GuiEvent& event);
   virtual void onRightMouseDown(const GuiEvent& event);
   virtual void onRightMouseUp(const GuiEvent& event);
   virtual void onRightMouseDragged(const GuiEvent& event);
   virtual void onMiddleMouseDown(const GuiEvent& event);
   virtual void onMiddleMouseUp(const GuiEvent& event);
   virtual void onMiddleMouseDragged(const GuiEvent& event);
   virtual bool onGamepadButtonDown(const GuiEvent& event);
   virtual bool onGamepadButtonUp(const GuiEvent& event);
   virtual bool onGamepadAxisUp(const GuiEvent& event);
   virtual bool onGamepadAxisDown(const GuiEvent& event);
   virtual bool onGamepadAxisLeft(const GuiEvent& event);
   virtual bool onGamepadAxisRight(const GuiEvent& event);
   virtual bool onGamepadTrigger(const GuiEvent& event);
   /// The GUI editor offers its mouse events to the control under the mouse through these; false.
   virtual bool onMouseDownEditor(const GuiEvent& event, Point2I offset);
   virtual bool onMouseUpEditor(const GuiEvent& event, Point2I offset);
   virtual bool onRightMouseDownEditor(const GuiEvent& event, Point2I offset);
   virtual bool onMouseDraggedEditor(const GuiEvent& event, Point2I offset);

   // --- focus and Tab order --------------------------------------------------------------------------

   virtual GuiControl* findFirstTabable();
   virtual GuiControl* findLastTabable(bool firstCall = true);
   virtual GuiControl* findPrevTabable(GuiControl* curResponder, bool firstCall = true);
   virtual GuiControl* findNextTabable(GuiControl* curResponder, bool firstCall = true);
   /// Whether ctrl is this control or lies in its subtree.
   virtual bool controlIsChild(GuiControl* ctrl);
   /// Takes key focus (when awake, visible, in a parent and allowed by the profile).
   virtual void setFirstResponder();
   /// Records ctrl as the focused descendant here and on every ancestor.
   virtual void setFirstResponderChild(GuiControl* ctrl);
   virtual void makeFirstResponder(bool value);
   virtual void onLoseFirstResponder();
   /// Registers the accelerator keys of this subtree with the root canvas.
   virtual void buildAcceleratorMap();
   virtual void acceleratorKeyPress(U32 index);
   virtual void acceleratorKeyRelease(U32 index);
   virtual bool onKeyDown(const GuiEvent& event);
   virtual bool onKeyUp(const GuiEvent& event);
   virtual bool onKeyRepeat(const GuiEvent& event);

   // --- script hooks ---------------------------------------------------------------------------------

   /// Runs "Command", else the script method "onAction"; nothing while inactive.
   virtual void onAction();
   virtual void onMessage(GuiControl* sender, S32 message);
   virtual void onDialogPush();
   virtual void onDialogPop();

   // --- the tree -------------------------------------------------------------------------------------

   /// The group holding the control when it is a control, else null.
   GuiControl* getParent() const;
   /// The canvas at the top of the control's chain of parents, or null.
   GuiCanvas* getRoot() const;
   /// Wakes the subtree, children first; a control whose onWake fails is deleted.
   void awaken();
   /// Puts the subtree to sleep, children first.
   void sleep();
   bool isAwake() const { return mAwake; }
   /// Calls onMessage on every other control of the parent.
   void messageSiblings(S32 message);

   // --- geometry -------------------------------------------------------------------------------------

   const Point2I& getPosition() const { return mBounds.point; }
   const Point2I& getExtent() const { return mBounds.extent; }
   const RectI& getBounds() const { return mBounds; }
   S32 getLeft() const { return mBounds.point.x; }
   S32 getTop() const { return mBounds.point.y; }
   S32 getWidth() const { return mBounds.extent.x; }
   S32 getHeight() const { return mBounds.extent.y; }
   Point2I localToGlobalCoord(const Point2I& src) const;
   Point2I globalToLocalCoord(const Point2I& src) const;
   void setSizing(S32 horz, S32 vert);
   S32 getHorizSizing() const { return mHorizSizing; }
   S32 getVertSizing() const { return mVertSizing; }
   /// Asks the root canvas to repaint a rectangle given in this control's coordinates.
   void setUpdateRegion(const Point2I& pos, const Point2I& ext);
   /// Draws the visible children, each clipped to its extent plus one pixel.
   void renderChildControls(Point2I offset, const RectI& updateRect);

   // --- state ----------------------------------------------------------------------------------------

   bool isVisible() const { return mVisible; }
   bool isActive() const { return mActive; }
   bool getCanSave() const { return mCanSave; }
   void setCanSave(bool value) { mCanSave = value; }
   bool getCanHit() const { return mCanHit; }
   void setCanHit(bool value) { mCanHit = value; }
   S32 getLayer() const { return mLayer; }
   void setLayer(S32 layer) { mLayer = layer; }
   bool getNotifyChildrenOnResize() const { return mNotifyChildrenOnResize; }
   void setNotifyChildrenOnResize(bool value) { mNotifyChildrenOnResize = value; }
   bool isContainer() const { return mIsContainer; }
   SimGroup* getAddGroup() const { return mAddGroup; }
   const String& getScriptFile() const { return mScriptFile; }
   /// Whether window controls lay this control out (they clear it on the children they collapse).
   bool getWindowLayout() const { return mWindowLayout; }
   void setWindowLayout(bool value) { mWindowLayout = value; }
   /// The collapse groups of the window controls among the children: each a list from top to bottom.
   Vector<Vector<GuiControl*>>& getCollapseGroups() { return mCollapseGroups; }
   void setScriptFile(const char* file) { mScriptFile = file; }

   // --- profiles -------------------------------------------------------------------------------------

   GuiControlProfile* getControlProfile() const { return mProfile; }
   GuiControlProfile* getTooltipProfile() const { return mTooltipProfile; }
   /// Changes the profile; an awake subtree is put to sleep and woken again to pick it up.
   void setControlProfile(GuiControlProfile* profile);
   void setTooltipProfile(GuiControlProfile* profile);

   // --- focus ----------------------------------------------------------------------------------------

   /// The descendant that holds key focus within this subtree, or null.
   GuiControl* getFirstResponder() const { return mFirstResponder; }
   /// Unlinks the control from its ancestors' focus records; notify reports the loss to the control.
   void clearFirstResponder(bool notify = false);
   bool isFirstResponder() const;
   /// Registers "Accelerator" with the root canvas.
   void addAcceleratorKey();

   // --- mouse lock -----------------------------------------------------------------------------------

   bool isMouseLocked() const;
   void mouseLock();
   void mouseUnlock();

   // --- script: commands, mirrored variables, language tables ----------------------------------------

   /// Evaluates "Command" with $ThisControl set to the control; "" when there is none.
   const char* runCommand();
   const char* runAltCommand();
   /// Evaluates any script text of the control the same way; "" for none.
   const char* runScript(const char* script);
   const char* getCommand() const { return mConsoleCommand; }
   const char* getAltCommand() const { return mAltConsoleCommand; }
   const char* getConsoleVariable() const { return mConsoleVariable; }
   void setVariable(const char* value);
   void setIntVariable(S32 value);
   void setFloatVariable(F32 value);
   /// The mirrored variable's text; null without "Variable".
   const char* getVariable();
   F32 getFloatVariable();
   /// The language table of the nearest control (this one or an ancestor) that names a module.
   LangTable* getGuiLangTable();
   /// A string of that table, or null.
   const char* getGuiString(U32 id);

   // --- text -----------------------------------------------------------------------------------------

   /// Draws text in the profile font, justified in (offset, extent) by the profile, in the current
   /// bitmap modulation with the profile's font colours.
   void renderJustifiedText(Point2I offset, Point2I extent, const char* text);
   /// Shortens text with "..." until it fits width (an empty text when not even "..." fits); the width
   /// of the result.
   U32 clipText(String& text, U32 width);
   /// The default tooltip: the tip text (or "tooltip") in a box near hoverPos; whether it drew.
   bool renderTooltip(const Point2I& hoverPos, const Point2I& cursorPos, const char* tipText);
   const RenderTooltipDelegate& getTooltipRenderer() const { return mTooltipRenderer; }
   void setTooltipRenderer(const RenderTooltipDelegate& renderer) { mTooltipRenderer = renderer; }
   const char* getTooltip() const { return mTooltip; }
   S32 getTipHoverTime() const { return mTipHoverTime; }

   DECLARE_CONOBJECT(GuiControl);
   DECLARE_CATEGORY("Gui Core");

protected:
   // --- persistent fields
   bool mIsContainer = false;
   GuiControlProfile* mProfile = nullptr;
   S32 mHorizSizing = horizResizeRight;
   S32 mVertSizing = vertResizeBottom;
   RectI mBounds = RectI(0, 0, 64, 64);
   Point2I mMinExtent = Point2I(8, 2);
   bool mCanSave = true;
   bool mVisible = true;
   StringTableEntry mConsoleVariable;
   StringTableEntry mConsoleCommand;
   StringTableEntry mAltConsoleCommand;
   StringTableEntry mAcceleratorKey;
   GuiControlProfile* mTooltipProfile = nullptr;
   StringTableEntry mTooltip;
   S32 mTipHoverTime = 1000;
   StringTableEntry mLangTableName;

   // --- state
   String mScriptFile;
   SimObjectPtr<SimGroup> mAddGroup;
   bool mActive = false;
   bool mAwake = false;
   bool mCanHit = true;
   /// Cleared by window controls on the children they collapse.
   bool mWindowLayout = true;
   S32 mLayer = 0;
   LangTable* mLangTable = nullptr;
   /// A weak pointer: a focused control that is deleted leaves no dangling record on any ancestor.
   SimObjectPtr<GuiControl> mFirstResponder;
   bool mNotifyChildrenOnResize = true;
   GFXStateBlockRef mDefaultGuiSB;
   RenderTooltipDelegate mTooltipRenderer;
   /// Window controls' collapse groups.
   Vector<Vector<GuiControl*>> mCollapseGroups;

   /// The scratch pointers of one Tab search: the candidate so far and the "current one was seen" mark.
   static GuiControl* smPrevResponder;
   static GuiControl* smCurResponder;

   /// The control children, in order (a copy: the list may change while they are visited).
   Vector<GuiControl*> childControls() const;
   /// For controls that keep Tab inside themselves (windows, tab pages): the next (or previous) stop
   /// after curResponder among the children, coming round to the first (last) one past the end; null
   /// when curResponder is not inside this control.
   GuiControl* findTabableInside(GuiControl* curResponder, bool next);
   /// Sets the device state block children are drawn with, making it on first use.
   void setChildStateBlock();

private:
   /// Calls visit on every child control the list held when the walk began and that still exists; false
   /// when this control was deleted on the way.
   bool visitChildren(void (*visit)(GuiControl* child));
   /// Moves one of the two profile slots to another profile, keeping references and notices right.
   void replaceProfile(GuiControlProfile*& slot, GuiControlProfile* profile);
   static bool setProfileProt(ConsoleObject* object, const char* data);
   static bool setTooltipProfileProt(ConsoleObject* object, const char* data);
   static bool setVisibleProt(ConsoleObject* object, const char* data);
   /// Writes the three-part block: header with the group, fields, children, closing line.
   void writeWithGroup(Stream& stream, U32 tabStop, U32 flags);
};
