// What other subsystems need of the game framework before its game connection exists: the connection's
// datablock file check, the control object's camera that the sound listener follows, the control object
// itself, whose lights the light manager collects even when it stands outside the view, whether the view
// is in first person (the scene traversal draws the control object then, wherever it stands), and the
// client's connection to the server as the offline relight sees it. The connection sets them when it is built;
// until then the check is off and there is no camera, control object or connection.
#pragma once

#include "core/color.h"
#include "math/mMatrix.h"
#include "math/mPoint3.h"

class SceneObject;
class SimGroup;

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

   /// The first-person blend of the client's connection to the server: 0 while the view is in first person.
   typedef F32 (*FirstPersonBlendHook)();
   /// Null removes the hook.
   void setFirstPersonBlendHook(FirstPersonBlendHook hook);
   /// True while a hook is set and answers a blend of 0; without one there is no first-person view.
   bool isFirstPerson();

   /// The client's connection to the server: the group that owns what is added to it (a relight in
   /// progress goes with the connection) and the mission CRC the server sent. False without a connection.
   typedef bool (*ClientConnectionHook)(SimGroup*& connection, U32& missionCRC);
   /// Null removes the hook.
   void setClientConnectionHook(ClientConnectionHook hook);
   /// The hook's answer; false without a hook.
   bool getClientConnection(SimGroup*& connection, U32& missionCRC);

   /// The colour off-screen views clear to before they draw the world: the level's setting, magenta until
   /// a level sets it, so that whatever a view leaves undrawn stands out.
   const ColorI& getCanvasClearColor();
   void setCanvasClearColor(const ColorI& color);
}
