// What other subsystems need of the game framework before its game connection exists: the connection's
// datablock file check, the control object's camera that the sound listener follows, and the control
// object itself, whose lights the light manager collects even when it stands outside the view. The
// connection sets them when it is built; until then the check is off and there is no camera or control
// object.
#pragma once

#include "math/mMatrix.h"
#include "math/mPoint3.h"

class SceneObject;

namespace GameFramework
{
   /// On while the client's datablock preload pass asks each datablock to preload: datablocks then require
   /// their files to exist, so that the connection can fetch the missing ones.
   void setDatablockFileCheck(bool on);
   bool isDatablockFileCheck();

   /// Fills the control object's camera transform and velocity; false when there is no connection to a
   /// server or its control object cannot give both.
   typedef bool (*ControlCameraHook)(MatrixF& transform, Point3F& velocity);
   /// Null removes the hook.
   void setControlCameraHook(ControlCameraHook hook);
   /// The hook's answer; false without a hook.
   bool getControlCamera(MatrixF& transform, Point3F& velocity);

   /// The control object of the client's connection to a server; null when there is no connection or it
   /// controls nothing.
   typedef SceneObject* (*ControlObjectHook)();
   /// Null removes the hook.
   void setControlObjectHook(ControlObjectHook hook);
   /// The hook's answer; null without a hook.
   SceneObject* getControlObject();
}
