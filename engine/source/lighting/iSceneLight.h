// ISceneLight: what a light-emitting scene object offers the light manager. The manager finds such
// objects by their LightObjectType bit and asks each to register its lights for the current pass.
#pragma once

class LightInfo;
class LightManager;

class ISceneLight
{
public:
   virtual ~ISceneLight() = default;
   /// Registers the object's lights with the manager (setSpecialLight for a sun, else
   /// registerGlobalLight).
   virtual void submitLights(LightManager* manager, bool staticLightsOnly) = 0;
   virtual LightInfo* getLight() = 0;
};
