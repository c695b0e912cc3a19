// What the rich text tests on a canvas share: the text edit tests' canvas, keys, sounds and denied sound,
// a rich text profile of its own colours, and a control "ML" (view-only or editable) at (100, 100) in the
// content, laid out by a frame.
#pragma once

#include "textEditTestFixture.h"
#include "gui/controls/guiMLTextEditCtrl.h"

#include <string>

namespace guitest
{
   class MLCanvasTest : public TextEditTest
   {
   protected:
      void SetUp() override
      {
         TextEditTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         eval("new GuiControlProfile(MLCanvasProfile) { fontType = \"Fixed Test\"; fontSize = 16; canKeyFocus = 1;"
              "   modal = 1; opaque = 1; border = 0; fillColor = \"0 0 80 255\"; fillColorHL = \"0 120 0 255\";"
              "   fontColor = \"255 255 255 255\"; fontColorHL = \"0 0 0 255\"; fontColorLink = \"0 0 255 255\";"
              "   fontColorLinkHL = \"255 0 255 255\"; cursorColor = \"255 0 0 255\"; };"
              "function ML::onURL(%this, %target) { $log = $log @ \"url[\" @ %target @ \"] \"; }");
      }

      /// A rich text control "ML" of the class at (100, 100), width 200, over text, laid out by a frame.
      template <class T = GuiMLTextCtrl>
      T* makeML(const std::string& text, const std::string& fields = "", const char* className = "GuiMLTextCtrl")
      {
         eval(std::string("new ") + className + "(ML) { profile = MLCanvasProfile; position = \"100 100\";"
              " extent = \"200 16\"; " + fields + " }; Content.add(ML);");
         auto* control = object<T>("ML");
         EXPECT_NE(control, nullptr);
         if (!control)
            return nullptr;
         control->setText(text.c_str());
         frame();
         takeLog();
         takeSounds();
         return control;
      }

      GuiMLTextEditCtrl* makeEditML(const std::string& text, const std::string& fields = "")
      {
         return makeML<GuiMLTextEditCtrl>(text, fields, "GuiMLTextEditCtrl");
      }

      /// A press at one canvas point, the mouse dragged to another and released there.
      void dragFromTo(Point2I from, Point2I to)
      {
         moveTo(from.x, from.y);
         press(0);
         moveTo(to.x, to.y);
         release(0);
      }

      static std::string text(GuiMLTextCtrl* control) { return control->getTextBuffer().getPtr8(); }
      /// "start..end" (inclusive) of an active selection, "-" without one.
      static std::string selection(GuiMLTextCtrl* control)
      {
         if (!control->isSelectionActive())
            return "-";
         return std::to_string(control->getSelectionStart()) + ".." + std::to_string(control->getSelectionEnd());
      }
   };
}
