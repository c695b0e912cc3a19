// LightReceiver: how a placed object takes light. Scene objects expose the named members as the persistent
// fields of their "Lighting" group; the unnamed flags keep their defaults for the light systems.
#pragma once

#include "core/color.h"
#include "core/util/str.h"

class LightReceiver
{
public:
   virtual ~LightReceiver() = default;

   bool mReceiveFlagA = true;
   bool receiveLMLighting = true;
   bool receiveSunLight = true;
   bool mReceiveFlagB = false;
   bool useCustomAmbientLighting = false;
   bool mReceiveFlagC = false;
   ColorF customAmbientLighting = ColorF(0.0f, 0.0f, 0.0f, 1.0f);
   String lightGroupName;
};
