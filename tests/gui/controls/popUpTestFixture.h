// What the pop-up menu tests share: the list test's canvas, a menu profile with a text offset of 4 and
// colours of its own for every state, a scroll profile, and a menu made in the content by script with
// callbacks that append to "$log".
#pragma once

#include "listTestFixture.h"
#include "gui/controls/guiPopUpMenuBase.h"

#include <string>

namespace guitest
{
   inline const char* popUpProfiles()
   {
      return "new GuiControlProfile(MenuProfile) { fontType = \"Fixed Test\"; fontSize = 16; border = 0; modal = 1;"
             "   canKeyFocus = 1;"
             "   opaque = 0; textOffset = \"4 0\"; fontColor = \"255 255 255 255\"; fontColorHL = \"0 255 255 255\";"
             "   fontColorNA = \"200 200 0 255\"; fontColorSEL = \"255 0 255 255\"; fillColor = \"0 0 90 255\";"
             "   fillColorHL = \"0 90 0 255\"; fillColorNA = \"90 0 0 255\"; fillColorSEL = \"60 60 60 255\";"
             "   borderColor = \"10 10 10 255\"; borderColorNA = \"0 0 200 255\"; };"
             "new GuiControlProfile(GuiScrollProfile) { border = 1; borderThickness = 1; opaque = 0; };";
   }

   template <class Base>
   class PopUpFixture : public Base
   {
   protected:
      void SetUp() override
      {
         Base::SetUp();
         if (this->IsSkipped() || this->HasFatalFailure())
            return;
         this->eval(popUpProfiles());
      }

      /// A menu of the class at the rectangle, with the entries added by script text and the callbacks.
      GuiPopUpMenuBase* menu(const RectI& at, const std::string& fill = "", const char* className = "GuiPopUpMenuCtrl",
                             const std::string& fields = "")
      {
         this->eval(std::string("new ") + className + "(Menu) { profile = MenuProfile; position = \"" +
                    std::to_string(at.point.x) + " " + std::to_string(at.point.y) + "\"; extent = \"" +
                    std::to_string(at.extent.x) + " " + std::to_string(at.extent.y) + "\"; " + fields +
                    " }; Content.add(Menu);" + fill +
                    "function Menu::onSelect(%this, %id, %text) { $log = $log @ \"sel \" @ %id @ \" \" @ %text @ "
                    "\";\"; }"
                    "function Menu::onCancel(%this) { $log = $log @ \"cancel;\"; }"
                    "Menu.command = \"$log = $log @ \\\"cmd;\\\";\";");
         this->frame();
         Con::setVariable("$log", "");
         return guitest::object<GuiPopUpMenuBase>("Menu");
      }
   };
}
