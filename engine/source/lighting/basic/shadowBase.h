// A shadow cast by one dynamic object under the basic light manager: updated every frame, rendered when
// the frame's budget allows, ranked by its score.
#pragma once

#include "platform/types.h"

class SceneState;

class ShadowBase
{
public:
   virtual ~ShadowBase() = default;
   virtual bool shouldRender(const SceneState* state) = 0;
   virtual bool update(const SceneState* state) = 0;
   virtual void render(F32 cameraDistance, const SceneState* renderState) = 0;
   virtual U32 getLastRenderTime() const = 0;
   virtual F32 getScore() const = 0;
};
