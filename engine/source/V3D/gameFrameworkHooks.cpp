// The game framework's answers to other subsystems: from the client's game connection to its server,
// unless a test installed its own. Process-wide, main thread only.
#include "V3D/gameFrameworkHooks.h"

#include "V3D/gameBase.h"
#include "V3D/gameConnection.h"
#include "V3D/gameFunctions.h"

namespace
{
   bool sDatablockFileCheck = false;
   bool sReadingServerData = false;
   // Each hook slot starts null, which means "ask the client's connection to its server".
   // Installing null again restores that answer, and a hook stays in force until its setter is
   // called once more.
   GameFramework::ControlCameraHook sControlCameraHook = nullptr;
   GameFramework::ControlObjectHook sControlObjectHook = nullptr;
   GameFramework::ClientConnectionHook sClientConnectionHook = nullptr;
   GameFramework::FirstPersonBlendHook sFirstPersonBlendHook = nullptr;
   ColorI sCanvasClearColor(255, 0, 255, 255);

   bool isSeparator(char c)
   {
      return c == '/' || c == '\\';
   }
}

void GameFramework::setDatablockFileCheck(bool on)
{
   sDatablockFileCheck = on;
}

bool GameFramework::isDatablockFileCheck()
{
   return sDatablockFileCheck;
}

void GameFramework::setReadingServerData(bool on)
{
   sReadingServerData = on;
}

bool GameFramework::isReadingServerData()
{
   return sReadingServerData;
}

bool GameFramework::isServerFileNameAllowed(const char* name)
{
   // A null or empty name passes even while server data is being read, so callers must handle it
   // themselves.
   if (!sReadingServerData || !name || !name[0])
      return true;
   // The host's root is mounted: a full host path would reach any file of the machine.
   if (isSeparator(name[0]))
      return false;
   const char* colon = dStrchr(name, ':');
   const char* separator = name;
   while (*separator && !isSeparator(*separator))
      separator++;
   // A colon names a volume only when it comes before the first separator: in "game:/a" it does,
   // in "a/b:c" it is part of a later segment and is ignored here.
   if (colon && colon < separator)
   {
      // ":/a" gives length 0 and is refused as an empty volume. "host:/a" gives length 4 and is
      // refused in any letter case, while "hosts:/a" gives 5 and goes on to the segment check.
      const dsize_t length = dsize_t(colon - name);
      if (length == 0 || (length == 4 && dStrnicmp(name, "host", 4) == 0))
         return false;
   }
   // No segment may climb out of the volume the name starts in.
   const char* segment = name;
   for (const char* walk = name;; ++walk)
   {
      // The terminating null closes a segment just as a separator does, so the last one is checked
      // too: "a/.." is refused like "a/../b". Only a segment of exactly two dots matches, so
      // "a/..b" passes.
      if (!*walk || isSeparator(*walk))
      {
         if (walk - segment == 2 && segment[0] == '.' && segment[1] == '.')
            return false;
         if (!*walk)
            break;
         segment = walk + 1;
      }
   }
   return true;
}

void GameFramework::setControlCameraHook(ControlCameraHook hook)
{
   sControlCameraHook = hook;
}

bool GameFramework::getControlCamera(MatrixF& transform, Point3F& velocity)
{
   if (sControlCameraHook)
      return sControlCameraHook(transform, velocity);
   return getGameCameraTransform(&transform, &velocity);
}

void GameFramework::setControlObjectHook(ControlObjectHook hook)
{
   sControlObjectHook = hook;
}

SceneObject* GameFramework::getControlObject()
{
   if (sControlObjectHook)
      return sControlObjectHook();
   GameConnection* connection = GameConnection::getConnectionToServer();
   return connection ? connection->getControlObject() : nullptr;
}

void GameFramework::setFirstPersonBlendHook(FirstPersonBlendHook hook)
{
   sFirstPersonBlendHook = hook;
}

bool GameFramework::isFirstPerson()
{
   // The comparison is exact: a hook's blend of 0.01, as in a transition, already counts as not
   // first person.
   if (sFirstPersonBlendHook)
      return sFirstPersonBlendHook() == 0.0f;
   GameConnection* connection = GameConnection::getConnectionToServer();
   return connection && connection->isFirstPerson();
}

void GameFramework::setClientConnectionHook(ClientConnectionHook hook)
{
   sClientConnectionHook = hook;
}

bool GameFramework::getClientConnection(SimGroup*& connection, U32& missionCRC)
{
   // Cleared before anything can fail, so that without a hook a false return leaves null and 0
   // rather than the caller's old values.
   connection = nullptr;
   missionCRC = 0;
   // A hook that returns true but leaves the connection null still counts as no connection, so
   // true always comes with a usable group.
   if (sClientConnectionHook)
      return sClientConnectionHook(connection, missionCRC) && connection;
   GameConnection* server = GameConnection::getConnectionToServer();
   if (!server)
      return false;
   connection = server;
   missionCRC = U32(server->getMissionCRC());
   return true;
}

const ColorI& GameFramework::getCanvasClearColor()
{
   return sCanvasClearColor;
}

void GameFramework::setCanvasClearColor(const ColorI& color)
{
   sCanvasClearColor = color;
}
