// The play view: the connection's camera and the client scene.
#include "V3D/gameTSCtrl.h"

#include "V3D/gameFunctions.h"

IMPLEMENT_CONOBJECT(GameTSCtrl);

bool GameTSCtrl::processCameraQuery(CameraQuery* query)
{
   updateCameraFov();
   return processGameCameraQuery(query);
}

void GameTSCtrl::renderWorld(const RectI& updateRect)
{
   VARNOK_UNUSED(updateRect);
   GameRenderWorld();
}
