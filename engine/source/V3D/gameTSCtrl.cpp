// The play view: the connection's camera, the client scene, and the mouse callbacks with their pick ray.
#include "V3D/gameTSCtrl.h"

#include "V3D/gameConnection.h"
#include "V3D/gameFunctions.h"
#include "console/console.h"

#include <cstdio>

// Connects the play view to the client connection and to script. Each frame the base control asks
// processCameraQuery for the camera and renderWorld for the scene, while the mouse handlers funnel
// into makeScriptCall, which turns a cursor position into a world-space pick ray and passes it to
// script as strings. The ray starts from the camera kept in mLastCameraQuery.
IMPLEMENT_CONOBJECT(GameTSCtrl);

bool GameTSCtrl::smSnap = false;

bool GameTSCtrl::processCameraQuery(CameraQuery* query)
{
   // The field of view steps first so that the query below sees this frame's value.
   updateCameraFov();
   return processGameCameraQuery(query);
}

void GameTSCtrl::renderWorld(const RectI& updateRect)
{
   VARNOK_UNUSED(updateRect);
   GameRenderWorld();
}

void GameTSCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // The black-out is not drawn; evaluating it keeps its fade moving with the frames.
   GameConnection* connection = GameConnection::getConnectionToServer();
   if (connection && connection->getWhiteOut() < 1.0f && connection->getDamageFlash() < 1.0f)
      connection->getBlackOut();
   Parent::onRender(offset, updateRect);
}

void GameTSCtrl::makeScriptCall(const char* name, const GuiEvent& event)
{
   // A control without the script method skips the unprojection and formatting.
   if (!isMethod(name))
      return;
   char screen[32], position[96], direction[96];
   std::snprintf(screen, sizeof(screen), "%d %d", event.mousePoint.x, event.mousePoint.y);

   const Point3F cameraPos = mLastCameraQuery.cameraMatrix.getPosition();
   std::snprintf(position, sizeof(position), "%g %g %g", cameraPos.x, cameraPos.y, cameraPos.z);

   Point3F world;
   // Depth 1 picks a point in front of the camera under the cursor; only its direction from
   // cameraPos matters.
   unproject(Point3F(F32(event.mousePoint.x), F32(event.mousePoint.y), 1.0f), &world);
   Point3F dir = world - cameraPos;
   // A near-zero vector is left unnormalised, which avoids dividing by almost nothing.
   if (dir.len() > 0.0001f)
      dir.normalize();
   std::snprintf(direction, sizeof(direction), "%g %g %g", dir.x, dir.y, dir.z);

   Con::executef5(this, name, screen, position, direction);
}

void GameTSCtrl::onMouseDown(const GuiEvent& event)
{
   Parent::onMouseDown(event);
   makeScriptCall("onMouseDown", event);
}

void GameTSCtrl::onRightMouseDown(const GuiEvent& event)
{
   makeScriptCall("onRightMouseDown", event);
}

void GameTSCtrl::onMiddleMouseDown(const GuiEvent& event)
{
   makeScriptCall("onMiddleMouseDown", event);
}

void GameTSCtrl::onMouseUp(const GuiEvent& event)
{
   makeScriptCall("onMouseUp", event);
}

void GameTSCtrl::onRightMouseUp(const GuiEvent& event)
{
   makeScriptCall("onRightMouseUp", event);
}

void GameTSCtrl::onMiddleMouseUp(const GuiEvent& event)
{
   makeScriptCall("onMiddleMouseUp", event);
}

ConsoleFunction(snapToggle, void, 1, 1, "()")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   GameTSCtrl::toggleSnap();
}
