// What the OpenAL tests share. openal-soft reads its drivers and its configuration once per process, so
// every test that opens a device runs again in a process of its own with the configuration it asks for
// (the null driver for behaviour, the wave writer when output is measured), and the measuring of what a
// device recorded (waveMeasure.py, for the wave writer's file and for any 16-bit PCM WAV).
#pragma once

#include "platform/types.h"
#include "sfx/openal/sfxALLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace openALTest
{
   struct Config
   {
      /// ALSOFT_DRIVERS: "null" or "wave".
      std::string driver = "null";
      /// The lines of ALSOFT_CONF's file beyond what the driver needs ("sources = 4").
      std::string general;
      /// Further variables for the child, "NAME=value" each (the stand-in library's switches).
      std::vector<std::string> environment;
   };

   /// True in the child that runs the current test under the configuration: go on with the test. In the
   /// test's own process the child is run and checked, and the result is false: return at once.
   bool inOwnProcess(const Config& config);

   /// The stand-in library that forwards to openal-soft, and its build that lacks alSourceQueueBuffers.
   inline const char* interposerPath() { return SKELMORE_TEST_AL_INTERPOSER; }
   inline const char* incompleteInterposerPath() { return SKELMORE_TEST_AL_INCOMPLETE; }

   /// In the child: the wave writer's output file (the "wave" driver).
   std::string waveFile();

   /// The lines the stand-in library logged so far (SKELMORE_AL_LOG names the file).
   std::vector<std::string> loggedCalls();

   /// The path of waveMeasure.py.
   std::string measureScript();

   /// One stretch of sound in a recording: a run of 10 ms windows louder than silence.
   struct Stretch
   {
      U32 first = 0, frames = 0;
      /// RMS of each channel over the middle of the stretch, and its strongest frequency in Hz.
      double left = 0, right = 0, frequency = 0;
   };

   /// The stretches of a 16-bit WAV, in order; their edges to the 10 ms window, or to the frame.
   std::vector<Stretch> stretchesOf(const std::string& wave, bool toTheFrame = false);

   /// Where in a reference sound a stretch begins, its length and how closely it matches there.
   struct Match
   {
      S64 referenceStart = 0;
      U32 frames = 0;
      double score = 0; ///< the correlation of its left channel with the reference: 1.0 is the same sound
   };

   /// The stretches first … last of a 16-bit WAV against a reference of raw 16-bit mono PCM.
   std::vector<Match> matchesOf(const std::string& wave, const std::string& reference, U32 first, U32 last);
}
