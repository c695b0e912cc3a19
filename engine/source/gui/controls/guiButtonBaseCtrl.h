// GuiButtonBaseCtrl: the base of every button. It holds the button's text (plain or localised), the pressed,
// hover and on states, the three button types (push, toggle, radio), radio groups among siblings, the press
// and hover sounds the profile names, and the script callbacks a click produces. It draws as a plain
// control; the looks of the concrete buttons derive from it.
#pragma once

#include "gui/core/guiControl.h"

class SFXProfile;

class GuiButtonBaseCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   /// The "buttonType" values.
   enum ButtonType : S32
   {
      ButtonTypePush = 0,
      ButtonTypeCheck = 1, ///< a toggle: each click flips the on state
      ButtonTypeRadio = 2, ///< a click turns it on and the rest of its group off
   };

   GuiButtonBaseCtrl();

   static void initPersistFields();

   /// Sets the on state of toggle and radio buttons (radio siblings of the group turn off first); nothing
   /// while inactive.
   virtual void setStateOn(bool on);
   bool getStateOn() const { return mStateOn; }
   void setText(const char* text);
   const char* getText() const { return mText; }
   /// Takes the localised string whose number the global variable called name holds; an unset one
   /// changes nothing.
   void setTextID(const char* name);
   StringTableEntry getTextID() const { return mTextID; }
   /// Forgets the pressed and hover states.
   void resetState();
   bool isDepressed() const { return mDepressed; }
   bool isMouseOver() const { return mMouseOver; }
   S32 getButtonType() const { return mButtonType; }
   S32 getGroupNum() const { return mGroupNum; }

   bool onWake() override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   void onRightMouseUp(const GuiEvent& event) override;
   void acceleratorKeyPress(U32 index) override;
   void acceleratorKeyRelease(U32 index) override;
   bool onKeyDown(const GuiEvent& event) override;
   bool onKeyUp(const GuiEvent& event) override;
   /// The click: flips a toggle, turns a radio button on, then "onClick" and the command.
   void onAction() override;
   /// The radio group message: the sender stays on, the rest of its group turns off.
   void onMessage(GuiControl* sender, S32 message) override;

   DECLARE_CONOBJECT(GuiButtonBaseCtrl);
   DECLARE_CATEGORY("Gui Buttons");

protected:
   StringTableEntry mText;
   StringTableEntry mTextID;
   bool mDepressed = false;
   bool mMouseOver = false;
   bool mStateOn = false;
   S32 mButtonType = ButtonTypePush;
   S32 mGroupNum = -1;
   bool mUseMouseEvents = false;

   /// Plays a profile's sound once, when it names one and a sound system runs.
   static void playSound(SFXProfile* sound);
   /// Return or Space without any modifier: the keys that work a focused button.
   static bool isPressKey(const GuiEvent& event);
};
