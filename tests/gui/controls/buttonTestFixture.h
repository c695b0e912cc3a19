// What the button tests share: a canvas with one content control, a sound system on the null device with a
// press and a hover sound (sine tones made by sox), and a log that script callbacks, commands and the
// sounds a step plays are read from.
#pragma once

#include "../canvasTestFixture.h"
#include "console/objects/simSet.h"
#include "sfx/sfxFileStream.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxProvider.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxWavStream.h"

#include <string>

namespace guitest
{
   class ButtonTest : public CanvasTest
   {
   protected:
      void SetUp() override
      {
         CanvasTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         mSound = new SFXSystem;
         SFXProvider::initializeAllProviders();
         SFXFileStream::registerExtension(".wav", SFXWavStream::create);
         ASSERT_TRUE(mSound->createDevice("Null", "", false, 8, true));
         const std::string tone = host("tone.wav");
         const ToolResult made = runTool({"/usr/bin/sox", "-n", "-r", "8000", "-b", "8", "-c", "1", tone, "synth",
                                          "0.2", "sine", "440"});
         ASSERT_EQ(made.exitCode, 0) << made.output;
         eval("new SFXDescription(ButtonSounds);"
              "new SFXProfile(PressSound) { description = ButtonSounds; filename = \"" + tone + "\"; };"
              "new SFXProfile(OverSound) { description = ButtonSounds; filename = \"" + tone + "\"; };"
              "new GuiControlProfile(Sounding) { fontType = \"Fixed Test\"; fontSize = 16; modal = 1;"
              "   soundButtonDown = PressSound; soundButtonOver = OverSound; };");
         Con::setVariable("$pref::Video::mode", "640 480 false 32 60 0");
         ASSERT_NE(makeCanvas(), nullptr);
         eval("new GuiControl(Content) { extent = \"640 480\"; }; Canvas.setContent(Content);");
         frame();
         Con::setVariable("$log", "");
      }

      void TearDown() override
      {
         if (!mReady)
            return;
         // The canvas goes first: its controls hold profiles that name the sounds.
         if (canvas())
            canvas()->deleteObject();
         for (const char* name : {"PressSound", "OverSound", "ButtonSounds"})
            if (SimObject* object = Sim::findObject(name))
               object->deleteObject();
         if (mSound)
         {
            mSound->deleteDevice();
            delete mSound;
            SFXFileStream::unregisterExtension(".wav");
         }
         mSound = nullptr;
         CanvasTest::TearDown();
      }

      /// The sounds played since the last call, by profile name, and the play-once sources deleted.
      static std::string takeSounds()
      {
         std::string played;
         SimSet* sources = Sim::getSFXSourceSet();
         while (sources && sources->size() > 0)
         {
            auto* source = dynamic_cast<SFXSource*>((*sources)[sources->size() - 1]);
            if (!source)
               break;
            const char* name = source->getProfile() ? source->getProfile()->getName() : nullptr;
            played = std::string(name ? name : "?") + (played.empty() ? "" : " ") + played;
            source->deleteObject();
         }
         return played;
      }

      /// The callbacks logged since the last call.
      static std::string takeLog()
      {
         const std::string text = Con::getVariable("$log");
         Con::setVariable("$log", "");
         return text;
      }

      /// Script text that appends a word to the log.
      static std::string logs(const std::string& word) { return "$log = $log @ \\\"" + word + " \\\";"; }

      SFXSystem* mSound = nullptr;
   };
}
