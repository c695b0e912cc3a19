// The enumerations post effects are declared with: when an effect runs, when its target is cleared and
// which named targets it needs. Scripts name them through the console tables below.
#pragma once

#include "console/dynamicTypes.h"

/// Where in the frame the post-effect manager runs an effect.
enum PFXRenderTime
{
   PFXBeforeBin = 0,      ///< before the render bin named by renderBin draws (diffuse and reflection passes)
   PFXAfterBin = 1,       ///< after that bin draws
   PFXAfterDiffuse = 2,   ///< after the whole diffuse pass of the scene graph
   PFXEndOfFrame = 3,     ///< at the device's end-of-frame event, with no scene state
   PFXTexGenOnDemand = 4, ///< never by the manager: only when someone asks for the effect's texture
};

enum PFXTargetClear
{
   PFXTargetClear_None = 0,
   PFXTargetClear_OnCreate = 1, ///< when the target texture was (re)allocated in this process
   PFXTargetClear_OnDraw = 2,   ///< on every process
};

/// Bits of the named targets an effect needs before it is valid.
enum PFXRequirements
{
   PFXRequirements_None = 0,
   PFXRequirements_PrePassDepth = 1,  ///< "prepass"
   PFXRequirements_PrePassNormal = 2, ///< "lightinfo"
   PFXRequirements_PrePassDepthAndNormal = 3,
   PFXRequirements_LightInfo = 4, ///< "lightinfo"
};

extern EnumTable PFXRenderTimeTable;
extern EnumTable PFXTargetClearTable;
extern EnumTable PFXRequirementsTable;
