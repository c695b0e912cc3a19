// The relay controls the relay tests place, as script: the same set-ups serve the tests that hand the
// canvas its events and those that drive the real keyboard and mouse.
#pragma once

#include <string>

namespace guitest
{
   namespace relayScripts
   {
      /// "Relay", a GuiInputCtrl over the whole content, logging "device:action:made ".
      inline std::string inputRelay()
      {
         return "function Relay::onInputEvent(%this, %device, %action, %made)"
                "{ $log = $log @ %device @ \":\" @ %action @ \":\" @ %made @ \" \"; }"
                "new GuiControlProfile(GuiInputCtrlProfile) { canKeyFocus = 1; modal = 1; };"
                "new GuiInputCtrl(Relay) { profile = GuiInputCtrlProfile; extent = \"640 480\"; }; Content.add(Relay);";
      }

      /// "Mouse", a locking GuiMouseEventCtrl at 100 100 (50 x 50) logging downs, drags and ups.
      inline std::string mouseRelay()
      {
         return "function Mouse::onMouseDown(%this, %m, %p, %c)"
                "{ $log = $log @ \"down:\" @ %m @ \":\" @ %p @ \":\" @ %c @ \" \"; }"
                "function Mouse::onMouseDragged(%this, %m, %p, %c) { $log = $log @ \"drag:\" @ %m @ \":\" @ %p @ \" \"; }"
                "function Mouse::onMouseUp(%this, %m, %p, %c) { $log = $log @ \"up:\" @ %p @ \" \"; }"
                "new GuiMouseEventCtrl(Mouse) { profile = Sounding; position = \"100 100\"; extent = \"50 50\";"
                "   lockMouse = 1; }; Content.add(Mouse);";
      }

      /// The button "Beneath" under the decoy "Decoy" (both at 100 100, 80 x 30), each logging its word.
      inline std::string decoyOverButton()
      {
         return "new GuiButtonCtrl(Beneath) { profile = Sounding; position = \"100 100\"; extent = \"80 30\";"
                "   command = \"$log = $log @ \\\"clicked \\\";\"; }; Content.add(Beneath);"
                "new GuiDecoyCtrl(Decoy) { profile = Sounding; position = \"100 100\"; extent = \"80 30\";"
                "   command = \"$log = $log @ \\\"decoy \\\";\"; }; Content.add(Decoy);";
      }

      /// "Bubble", a GuiBubbleTextCtrl at 100 100 (80 x 20) saying "Hello there", with its profiles.
      inline std::string bubble()
      {
         return "new GuiControlProfile(GuiModelessDialogProfile) { modal = 0; };"
                "new GuiControlProfile(GuiBubblePopupProfile : Sounding) { opaque = 1; };"
                "new GuiControlProfile(GuiBubbleTextProfile : Sounding);"
                "new GuiBubbleTextCtrl(Bubble) { profile = Sounding; position = \"100 100\"; extent = \"80 20\";"
                "   text = \"Hello there\"; }; Content.add(Bubble);";
      }
   }
}
