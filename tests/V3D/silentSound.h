// Sound tests' setup: the sound system on its null device, a tenth of a second of silence written by python's
// wave module for profiles to name, and the profiles of the sources playing.
#pragma once

#include "sfx/sfxProfile.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "support/runTool.h"

#include <string>
#include <vector>

namespace silentsound
{
   /// Starts the sound system on the null device; false when the device cannot be made.
   inline bool startNullDevice()
   {
      SFXSystem::init();
      return SFXSystem::getSingleton()->createDevice("Null", "SFX baseline device", false, 16, false);
   }

   /// Writes mono 16-bit silence at 22050 Hz, 2205 frames, to the host path; false when python fails.
   inline bool writeSilentWav(const std::string& hostPath)
   {
      const ToolResult wav = runTool({"/usr/bin/python3", "-c",
                                      "import sys, wave\n"
                                      "w = wave.open(sys.argv[1], 'wb')\n"
                                      "w.setnchannels(1); w.setsampwidth(2); w.setframerate(22050)\n"
                                      "w.writeframes(bytes(4410)); w.close()\n",
                                      hostPath});
      return wav.exitCode == 0;
   }

   /// The profile name of each source the sound system has, "?" for one without a profile.
   inline std::vector<std::string> playingProfiles()
   {
      std::vector<std::string> names;
      for (SFXSource* source : SFXSystem::getSingleton()->getSources())
         names.push_back(source->getProfile() ? source->getProfile()->getName() : "?");
      return names;
   }
}
