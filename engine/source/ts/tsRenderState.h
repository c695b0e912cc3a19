// TSRenderParams: what a caller passes to every shape-instance draw: the scene state, the fade, which
// halves (opaque, translucent) to draw and the planes to cull against.
#pragma once

#include "platform/types.h"

class SceneState;
class PlaneF;

class TSRenderParams
{
public:
   TSRenderParams() = default;

   const SceneState* sceneState = nullptr;
   U32 reserved = 0;
   F32 fade = 1.0f;
   /// Skips imposters and translucent objects.
   bool noTranslucent = false;
   /// Draws only translucent objects.
   bool noOpaque = false;
   const void* reservedPointer = nullptr;
   /// Six culling planes, or null.
   const PlaneF* cullPlanes = nullptr;
};
