// ShadowManager: the base of the objects that give a light manager its shadows. It remembers the scene
// graph the shadows are rendered for while the light manager is active.
#pragma once

class SceneGraph;

class ShadowManager
{
public:
   virtual ~ShadowManager() = default;

   /// Records the client scene graph as the manager's scene.
   virtual void activate();
   virtual void deactivate() {}
   /// The scene graph recorded by the last activate; null before one.
   virtual SceneGraph* getSceneManager() { return mSceneManager; }
   virtual bool canActivate() { return true; }

protected:
   SceneGraph* mSceneManager = nullptr;
};
