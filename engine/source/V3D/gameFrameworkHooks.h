// What other subsystems need of the game framework without depending on its classes: the connection's
// datablock file check, the check of file names a server sends, the control object's camera that the
// sound listener follows, the control object itself, whose lights the light manager collects even when it
// stands outside the view, whether the view is in first person (the scene traversal draws the control
// object then, wherever it stands), and the client's connection to the server as the offline relight sees
// it. Each answers from the client's game connection to its server; a test may install its own answer
// in place of that one.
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

   /// On while a client's game connection reads what a remote server (or a recording) sent.
   void setReadingServerData(bool on);
   bool isReadingServerData();
   /// Whether a file name read from the network may be opened. Names a server sends resolve only inside
   /// the game's own mounts: while server data is read, a host path ("/..." or "host:"), an empty volume
   /// name and a ".." segment are refused; otherwise every name passes. Every reader of such names asks.
   bool isServerFileNameAllowed(const char* name);
   /// Marks server data as being read for as long as it lives (nesting keeps the outer state).
   class ServerDataScope
   {
   public:
      ServerDataScope() : mWas(isReadingServerData()) { setReadingServerData(true); }
      ~ServerDataScope() { setReadingServerData(mWas); }
      ServerDataScope(const ServerDataScope&) = delete;
      ServerDataScope& operator=(const ServerDataScope&) = delete;

   private:
      bool mWas;
   };

   /// Fills the control object's camera transform and velocity; false when there is no connection to a
   /// server or its control object cannot give both.
   typedef bool (*ControlCameraHook)(MatrixF& transform, Point3F& velocity);
   /// Null goes back to the server connection's answer.
   void setControlCameraHook(ControlCameraHook hook);
   bool getControlCamera(MatrixF& transform, Point3F& velocity);

   /// The control object of the client's connection to a server; null when there is no connection or it
   /// controls nothing.
   typedef SceneObject* (*ControlObjectHook)();
   void setControlObjectHook(ControlObjectHook hook);
   SceneObject* getControlObject();

   /// The first-person blend of the client's connection to the server: 0 while the view is in first person.
   typedef F32 (*FirstPersonBlendHook)();
   void setFirstPersonBlendHook(FirstPersonBlendHook hook);
   /// True while there is a connection whose blend is 0; without one there is no first-person view.
   bool isFirstPerson();

   /// The client's connection to the server: the group that owns what is added to it (a relight in
   /// progress goes with the connection) and the mission CRC the server sent. False without a connection.
   typedef bool (*ClientConnectionHook)(SimGroup*& connection, U32& missionCRC);
   void setClientConnectionHook(ClientConnectionHook hook);
   bool getClientConnection(SimGroup*& connection, U32& missionCRC);

   /// The colour off-screen views clear to before they draw the world: the level's setting, magenta until
   /// a level sets it, so that whatever a view leaves undrawn stands out.
   const ColorI& getCanvasClearColor();
   void setCanvasClearColor(const ColorI& color);
}
