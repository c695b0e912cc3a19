// The client's camera effects manager.
#include "V3D/fx/cameraFXMgr.h"

CameraFXManager& getCameraFXManager()
{
   static CameraFXManager manager;
   return manager;
}
