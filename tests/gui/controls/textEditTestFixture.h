// What the text edit tests share: the button tests' canvas, sounds and log, a profile that takes the
// focus, a denied sound, and keys and characters given to the canvas as its window gives them: a key
// press with its key code and modifiers, a typed character as an event of its own with key code 0.
#pragma once

#include "buttonTestFixture.h"
#include "gui/controls/guiTextEditCtrl.h"

#include <sstream>
#include <string>

namespace guitest
{
   class TextEditTest : public ButtonTest
   {
   protected:
      void SetUp() override
      {
         ButtonTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         eval("new SFXProfile(InputDeniedSound) { description = ButtonSounds; filename = \"" + host("tone.wav") +
              "\"; };"
              "new GuiControlProfile(EditProfile) { fontType = \"Fixed Test\"; fontSize = 16; canKeyFocus = 1; modal = 1;"
              "   opaque = 1; border = 0; fillColor = \"0 0 80 255\"; fillColorHL = \"0 0 120 255\";"
              "   fontColor = \"255 255 255 255\"; fontColorHL = \"0 0 0 255\"; fontColorNA = \"128 128 128 255\";"
              "   fontColorSEL = \"255 255 0 255\"; cursorColor = \"255 0 0 255\"; };"
              "new GuiControlProfile(NumbersProfile : EditProfile) { numbersOnly = 1; };"
              "new GuiControlProfile(ReturnTabProfile : EditProfile) { returnTab = 1; tab = 1; };");
      }

      void TearDown() override
      {
         if (!mReady)
            return;
         if (canvas())
            canvas()->deleteObject();
         for (const char* name : {"InputDeniedSound"})
            if (SimObject* object = Sim::findObject(name))
               object->deleteObject();
         ButtonTest::TearDown();
      }

      /// A text edit "Edit" at (100, 100), 200 x 20, in the content, focused.
      GuiTextEditCtrl* makeEdit(const std::string& fields = "", bool focus = true)
      {
         eval("new GuiTextEditCtrl(Edit) { profile = EditProfile; position = \"100 100\"; extent = \"200 20\"; " +
              fields + " }; Content.add(Edit);");
         auto* edit = object<GuiTextEditCtrl>("Edit");
         EXPECT_NE(edit, nullptr);
         if (edit && focus)
            edit->setFirstResponder();
         takeSounds();
         takeLog();
         return edit;
      }

      /// A typed character, as keyboard translation reports it.
      bool typeChar(UTF16 c, U32 modifiers = 0)
      {
         InputEvent e = event(InputDeviceType::Keyboard, InputObjectType::Key, 0, InputAction::Make, 1.0f, modifiers);
         e.character = c;
         const bool taken = send(e);
         e.action = InputAction::Break;
         send(e);
         return taken;
      }

      /// A key pressed and released.
      bool hit(U32 code, U32 modifiers = 0)
      {
         const bool taken = key(code, InputAction::Make, modifiers);
         key(code, InputAction::Break, modifiers);
         return taken;
      }

      /// Keys by name, separated by blanks: "Home", "S-Left" (Shift), "C-U" (Ctrl), "CS-Right" (both), a
      /// letter key by its capital; "'text" types the characters of text.
      void keys(const std::string& sequence)
      {
         std::istringstream words(sequence);
         std::string word;
         while (words >> word)
         {
            if (word[0] == '\'')
            {
               for (size_t i = 1; i < word.size(); ++i)
                  typeChar(UTF16(word[i]));
               continue;
            }
            U32 modifiers = 0;
            const size_t dash = word.find('-');
            if (dash != std::string::npos && dash > 0)
            {
               const std::string mods = word.substr(0, dash);
               if (mods.find('S') != std::string::npos)
                  modifiers |= InputModifier::LeftShift;
               if (mods.find('C') != std::string::npos)
                  modifiers |= InputModifier::LeftCtrl;
               word = word.substr(dash + 1);
            }
            hit(keyCode(word), modifiers);
         }
      }

      static U32 keyCode(const std::string& name)
      {
         static const struct
         {
            const char* name;
            U32 code;
         } names[] = {{"Backspace", EngineKey::Backspace}, {"Tab", EngineKey::Tab},
                      {"Return", EngineKey::Return},       {"Escape", EngineKey::Escape},
                      {"End", EngineKey::End},             {"Home", EngineKey::Home},
                      {"Left", EngineKey::Left},           {"Up", EngineKey::Up},
                      {"Right", EngineKey::Right},         {"Down", EngineKey::Down},
                      {"Insert", EngineKey::Insert},       {"Delete", EngineKey::Delete},
                      {"Enter", EngineKey::NumpadEnter},   {"Space", EngineKey::Space},
                      {"F1", EngineKey::F1}};
         for (const auto& n : names)
            if (name == n.name)
               return n.code;
         if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
            return EngineKey::A + U32(name[0] - 'A');
         ADD_FAILURE() << "no key " << name;
         return 0;
      }

      /// Script statements that append a word to the log (logs gives the same inside a quoted field).
      static std::string logNow(const std::string& word) { return "$log = $log @ \"" + word + " \";"; }

      /// The edited text in UTF-8.
      static std::string text(GuiTextEditCtrl* edit) { return edit->getEditText().getPtr8(); }
      /// "start..end" of the selection, "-" for none.
      static std::string selection(GuiTextEditCtrl* edit)
      {
         if (edit->getSelectionEnd() == 0)
            return "-";
         return std::to_string(edit->getSelectionStart()) + ".." + std::to_string(edit->getSelectionEnd());
      }
   };
}
