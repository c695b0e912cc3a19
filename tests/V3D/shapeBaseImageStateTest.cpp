// The image state machine against a model written apart from it (imageStateMachine.py): random
// datablocks of up to 31 states driven by random trigger, alternate trigger, ammo, target and wet
// sequences, compared tick by tick (state, time left bit for bit, loaded, ammo, fire count, energy and
// the script calls in order); then the rows the machine's rules single out.
#include "imageFixture.h"
#include "pythonReference.h"

#include "V3D/manualImageSetEvent.h"
#include "console/console.h"
#include "core/stream/bitStream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

using namespace imagefixture;

namespace
{
   std::string floatBits(F32 value)
   {
      U32 word = 0;
      std::memcpy(&word, &value, sizeof(word));
      char text[16];
      std::snprintf(text, sizeof(text), "%08x", word);
      return text;
   }

   class ImageStates : public ImageTest
   {
   protected:
      std::string observe(Carrier* carrier, U32 slot)
      {
         const ShapeBase::MountedImage& image = carrier->slot(slot);
         std::string line = "E " + std::to_string(image.state) + " " + floatBits(image.delayTime) + " " +
                            std::to_string(image.loaded ? 1 : 0) + " " + std::to_string(image.ammo ? 1 : 0) + " " +
                            std::to_string(image.fireCount) + " " + floatBits(carrier->getEnergyLevel());
         const std::string calls = Con::getVariable("$ImgCalls");
         if (!calls.empty())
            line += " " + calls;
         Con::setVariable("$ImgCalls", "");
         return line;
      }
   };
} // namespace

TEST_F(ImageStates, RandomMachinesFollowTheModelTickByTick)
{
   constexpr U32 Slot = 1; // slot 0's wet flag follows the water every tick
   for (S32 seed = 1; seed <= 40; seed++)
   {
      SCOPED_TRACE("seed " + std::to_string(seed));
      const auto lines = reference::run("imageStateMachine.py", std::to_string(seed) + " 150\n");
      std::string fields;
      F32 energy = 0.0f;
      bool loaded = false;
      std::vector<std::string> rest;
      for (const std::string& line : lines)
      {
         if (line.rfind("S ", 0) == 0)
            fields += line.substr(2) + " ";
         else if (line.rfind("P ", 0) == 0)
            energy = F32(std::stod(line.substr(2)));
         else if (line.rfind("L ", 0) == 0)
            loaded = line[2] == '1';
         else
            rest.push_back(line);
      }
      const std::string name = "ImgSm" + std::to_string(seed);
      for (S32 i = 0; i < ShapeBaseImageData::MaxStates; i++)
         Con::evaluate(("function " + name + "::fn" + std::to_string(i) +
                        "(%this, %obj, %slot) { $ImgCalls = trim($ImgCalls SPC \"fn" + std::to_string(i) + "\"); }")
                          .c_str());
      Con::evaluate(("function " + name + "::onMount(%this, %obj, %slot) { $ImgCalls = trim($ImgCalls SPC \"onMount\"); }")
                       .c_str());
      ShapeBaseImageData* data = makeImage(name, fields);
      ASSERT_NE(data, nullptr);
      Carrier* carrier = makeCarrier();
      carrier->setEnergyLevel(energy);
      Con::setVariable("$ImgCalls", "");
      carrier->mountImage(data, Slot, loaded);

      size_t at = 0;
      ASSERT_FALSE(rest.empty());
      ASSERT_EQ(observe(carrier, Slot), rest[at++]);
      while (at + 1 < rest.size())
      {
         std::istringstream in(rest[at++].substr(2));
         S32 trigger, alt, ammo, target, wet;
         in >> trigger >> alt >> ammo >> target >> wet;
         carrier->setImageAmmoState(Slot, ammo != 0);
         carrier->slot(Slot).target = target != 0;
         carrier->setImageWetState(Slot, wet != 0);
         carrier->setImageTriggerState(Slot, trigger != 0);
         carrier->setImageAltTriggerState(Slot, alt != 0);
         carrier->processTick(nullptr);
         ASSERT_EQ(observe(carrier, Slot), rest[at++]) << "tick " << at / 2;
      }
   }
}
