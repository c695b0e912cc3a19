// The model views' drawing: their light as the light manager's special light, a scene state of the
// device's camera on the client scene, the shapes rendered into the current pass, then the pass drawn.
#pragma once

#include <functional>

class LightInfo;
class SceneState;

namespace PreviewRender
{
   /// Runs drawShapes between the set-up and the pass's drawing. setupForSphere (the material preview)
   /// first drops every registered light and afterwards picks the lights of a unit sphere at the origin.
   /// Nothing without a client scene.
   void renderWorld(LightInfo* light, bool setupForSphere, const std::function<void(SceneState*)>& drawShapes);
}
