// The button state machine: pressing, hovering and clicking by mouse, key and accelerator; radio groups.
#include "gui/controls/guiButtonBaseCtrl.h"

#include "console/consoleTypes.h"
#include "gui/core/guiControlProfile.h"
#include "platform/event.h"
#include "sfx/sfxSystem.h"

// Turns mouse, accelerator and script input into the pressed, hover and on flags, and into clicks.
// A mouse press locks the mouse and sets mDepressed; leaving and entering under the lock clear and
// set it again, so a release clicks only over the button. Clicks end in onAction, which changes
// mStateOn by button type before it calls "onClick" and the parent's action. Radio buttons switch
// each other off by sending mGroupNum to their siblings as a message, handled in onMessage.
IMPLEMENT_CONOBJECT(GuiButtonBaseCtrl);

namespace
{
   const EnumTable::Enums gButtonTypeEnums[] = {
      {GuiButtonBaseCtrl::ButtonTypePush, "PushButton"},
      {GuiButtonBaseCtrl::ButtonTypeCheck, "ToggleButton"},
      {GuiButtonBaseCtrl::ButtonTypeRadio, "RadioButton"},
   };
   // The 3 is the number of rows above and has to change with them.
   const EnumTable gButtonTypeTable(3, gButtonTypeEnums);
}

// The true makes the string table tell case apart, so a label "OK" does not come back as an "Ok"
// stored earlier.
GuiButtonBaseCtrl::GuiButtonBaseCtrl() : mText(StringTable::insert("Button", true)), mTextID(StringTable::insert(""))
{
   mActive = true;
}

void GuiButtonBaseCtrl::initPersistFields()
{
   addGroup("GuiButtonBaseCtrl");
   addField("text", TypeCaseString, Offset(mText, GuiButtonBaseCtrl));
   addField("textID", TypeString, Offset(mTextID, GuiButtonBaseCtrl));
   addField("groupNum", TypeS32, Offset(mGroupNum, GuiButtonBaseCtrl));
   addField("buttonType", TypeEnum, Offset(mButtonType, GuiButtonBaseCtrl), 1, &gButtonTypeTable);
   addField("useMouseEvents", TypeBool, Offset(mUseMouseEvents, GuiButtonBaseCtrl));
   endGroup("GuiButtonBaseCtrl");
   Parent::initPersistFields();
}

void GuiButtonBaseCtrl::playSound(SFXProfile* sound)
{
   if (!sound)
      return;
   if (SFXSystem* system = SFXSystem::getSingleton())
      system->playOnce(sound);
}

bool GuiButtonBaseCtrl::isPressKey(const GuiEvent& event)
{
   return (event.keyCode == S32(EngineKey::Return) || event.keyCode == S32(EngineKey::Space)) && event.modifier == 0;
}

// --- state ---------------------------------------------------------------------------------------------------

bool GuiButtonBaseCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // A bound console variable decides the on state at each wake, replacing what the button held
   // before.
   if (mConsoleVariable[0])
      mStateOn = stringToBool(getVariable());
   // Looked up again at each wake, so a localised string takes the place of any text set while the
   // ID is in force.
   if (mTextID[0])
      setTextID(mTextID);
   return true;
}

const char* GuiButtonBaseCtrl::getScriptValue()
{
   return mStateOn ? "1" : "0";
}

void GuiButtonBaseCtrl::setScriptValue(const char* value)
{
   // The variable gets the normalised form: a value of "true" is written back as "1".
   mStateOn = stringToBool(value);
   setVariable(mStateOn ? "1" : "0");
   setUpdate();
}

// Push buttons have no settable on state and are merely redrawn. Unlike a click, this calls
// neither "onClick" nor the command.
void GuiButtonBaseCtrl::setStateOn(bool on)
{
   if (!mActive)
      return;
   if (mButtonType == ButtonTypeCheck)
      mStateOn = on;
   else if (mButtonType == ButtonTypeRadio)
   {
      // The own state is set after the message so that the requested value stands whatever
      // onMessage did. Passing false therefore leaves the button off as well as the siblings that
      // the message turned off.
      messageSiblings(mGroupNum);
      mStateOn = on;
   }
   setUpdate();
}

void GuiButtonBaseCtrl::setText(const char* text)
{
   mText = StringTable::insert(text ? text : "", true);
}

void GuiButtonBaseCtrl::setTextID(const char* name)
{
   // The name leads to the text in two steps: a global variable holding 12 selects string 12. If
   // there is no such string, the ID is still remembered and the old text stays.
   const S32 id = Con::getIntVariable(name, -1);
   if (id == -1)
      return;
   mTextID = StringTable::insert(name);
   if (const char* text = getGuiString(U32(id)))
      mText = StringTable::insert(text, true);
}

// The on state is kept, so a toggle that is on remains on.
void GuiButtonBaseCtrl::resetState()
{
   mDepressed = false;
   mMouseOver = false;
}

// --- the mouse -----------------------------------------------------------------------------------------------

void GuiButtonBaseCtrl::onMouseDown(const GuiEvent& event)
{
   if (!mActive)
      return;
   if (mProfile && mProfile->mCanKeyFocus)
      setFirstResponder();
   if (mProfile)
      playSound(mProfile->mSoundButtonDown);
   if (mUseMouseEvents)
      Con::executef2(this, "onMouseDown");
   // With the lock held, the release comes to this button even if the pointer has left it by then.
   mouseLock();
   mDepressed = true;
   // A double click runs its own callback and the alternate command here, on the second press; the
   // release that follows still makes an ordinary click.
   if (event.mouseClickCount == 2)
   {
      // The callbacks may delete the button.
      SimObjectPtr<GuiButtonBaseCtrl> self(this);
      // The SimObjectPtr turns null when its object is deleted, so it is tested after each call
      // into script before members are touched again.
      if (isMethod("onDoubleClick"))
         Con::executef2(this, "onDoubleClick");
      if (!self)
         return;
      runAltCommand();
      if (!self)
         return;
   }
   setUpdate();
}

void GuiButtonBaseCtrl::onMouseUp(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   if (!mActive)
      return;
   mouseUnlock();
   setUpdate();
   // The callbacks and the click may delete the button.
   SimObjectPtr<GuiButtonBaseCtrl> self(this);
   if (mUseMouseEvents)
      Con::executef2(this, "onMouseUp");
   // False here means that the pointer was dragged off before the release, which cancels the
   // click.
   if (self && mDepressed)
      onAction();
   if (self)
      mDepressed = false;
}

void GuiButtonBaseCtrl::onMouseEnter(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   setUpdate();
   if (mUseMouseEvents)
      Con::executef2(this, "onMouseEnter");
   // A lock on entry means that the pointer came back with the button still held, so the pressed
   // look returns and no hover sound is played.
   if (isMouseLocked())
   {
      mDepressed = true;
      mMouseOver = true;
   }
   else if (mActive && mProfile)
      playSound(mProfile->mSoundButtonOver);
   mMouseOver = true;
}

void GuiButtonBaseCtrl::onMouseLeave(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   setUpdate();
   if (mUseMouseEvents)
      Con::executef2(this, "onMouseLeave");
   mMouseOver = false;
   // Without the lock no mouse press is under way, so mDepressed is left alone; it may come from a
   // held accelerator key.
   if (isMouseLocked())
      mDepressed = false;
}

void GuiButtonBaseCtrl::onRightMouseUp(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   if (isMethod("onRightClick"))
      Con::executef2(this, "onRightClick");
}

// --- keys ----------------------------------------------------------------------------------------------------

void GuiButtonBaseCtrl::acceleratorKeyPress(U32 index)
{
   VARNOK_UNUSED(index);
   if (!mActive)
      return;
   mDepressed = true;
   if (mProfile && mProfile->mTabable)
      setFirstResponder();
}

void GuiButtonBaseCtrl::acceleratorKeyRelease(U32 index)
{
   VARNOK_UNUSED(index);
   if (!mActive)
      return;
   // The release counts only if its press was recorded and not cleared since, for example by
   // resetState.
   if (mDepressed)
   {
      mDepressed = false;
      onAction();
   }
   setUpdate();
}

bool GuiButtonBaseCtrl::onKeyDown(const GuiEvent& event)
{
   // An inactive button reports the key as handled, so the parent class never gets to see it.
   if (!mActive)
      return true;
   if (isPressKey(event))
   {
      if (mProfile)
         playSound(mProfile->mSoundButtonDown);
      return true;
   }
   return Parent::onKeyDown(event);
}

bool GuiButtonBaseCtrl::onKeyUp(const GuiEvent& event)
{
   if (!mActive)
      return true;
   if (mDepressed && isPressKey(event))
   {
      onAction();
      return true;
   }
   return Parent::onKeyUp(event);
}

// --- the click -----------------------------------------------------------------------------------------------

void GuiButtonBaseCtrl::onAction()
{
   if (!mActive)
      return;
   // Only a toggle writes its new state to the console variable here; a push button changes no on
   // state at all.
   if (mButtonType == ButtonTypeCheck)
   {
      mStateOn = !mStateOn;
      setVariable(mStateOn ? "1" : "0");
   }
   else if (mButtonType == ButtonTypeRadio)
   {
      // Siblings of the same group turn off on receiving the message, while this button, being the
      // sender, stays on.
      mStateOn = true;
      messageSiblings(mGroupNum);
   }
   setUpdate();
   if (isMethod("onClick"))
   {
      // "onClick" may delete the button.
      SimObjectPtr<GuiButtonBaseCtrl> self(this);
      Con::executef2(this, "onClick");
      // Once the button is gone, the parent's action must not run on it.
      if (!self)
         return;
   }
   Parent::onAction();
}

void GuiButtonBaseCtrl::onMessage(GuiControl* sender, S32 message)
{
   Parent::onMessage(sender, message);
   // The group number doubles as the message number. If radio buttons A, B and C share group 1 and
   // B is clicked, A and C see a sender other than themselves and go off; a toggle with the same
   // number is not touched. Radio siblings left at the default -1 match each other too.
   if (message == mGroupNum && mButtonType == ButtonTypeRadio)
   {
      setUpdate();
      mStateOn = (sender == this);
   }
}

// --- script --------------------------------------------------------------------------------------------------

ConsoleMethod(GuiButtonBaseCtrl, performClick, void, 2, 2, "() - simulates a button click from script.")
{
   // Goes straight to the click, so there is no press sound or pressed look, and an inactive
   // button does nothing.
   object->onAction();
}

ConsoleMethod(GuiButtonBaseCtrl, setText, void, 3, 3, "(string text) - sets the text of the button to the string.")
{
   object->setText(argv[2]);
}

ConsoleMethod(GuiButtonBaseCtrl, setTextID, void, 3, 3,
              "(string id) - sets the text of the button to the localized string.")
{
   object->setTextID(argv[2]);
}

ConsoleMethod(GuiButtonBaseCtrl, getText, const char*, 2, 2, "() - returns the text of the button.")
{
   // The pointer is a string table entry, not a buffer of the button, so it can be returned
   // without a copy.
   return object->getText();
}

ConsoleMethod(GuiButtonBaseCtrl, setStateOn, void, 3, 3,
              "(bool isStateOn) - sets the state on member and updates siblings of the same group.")
{
   object->setStateOn(stringToBool(argv[2]));
}

ConsoleMethod(GuiButtonBaseCtrl, resetState, void, 2, 2, "() - resets the state of the button.")
{
   object->resetState();
}
