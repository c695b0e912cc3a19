// The game framework's hooks: a process-wide flag and function pointers, main thread only.
#include "V3D/gameFrameworkHooks.h"

namespace
{
   bool sDatablockFileCheck = false;
   GameFramework::ControlCameraHook sControlCameraHook = nullptr;
   GameFramework::ControlObjectHook sControlObjectHook = nullptr;
   GameFramework::ClientConnectionHook sClientConnectionHook = nullptr;
   GameFramework::FirstPersonBlendHook sFirstPersonBlendHook = nullptr;
   ColorI sCanvasClearColor(255, 0, 255, 255);
}

void GameFramework::setDatablockFileCheck(bool on)
{
   sDatablockFileCheck = on;
}

bool GameFramework::isDatablockFileCheck()
{
   return sDatablockFileCheck;
}

void GameFramework::setControlCameraHook(ControlCameraHook hook)
{
   sControlCameraHook = hook;
}

bool GameFramework::getControlCamera(MatrixF& transform, Point3F& velocity)
{
   return sControlCameraHook && sControlCameraHook(transform, velocity);
}

void GameFramework::setControlObjectHook(ControlObjectHook hook)
{
   sControlObjectHook = hook;
}

SceneObject* GameFramework::getControlObject()
{
   return sControlObjectHook ? sControlObjectHook() : nullptr;
}

void GameFramework::setFirstPersonBlendHook(FirstPersonBlendHook hook)
{
   sFirstPersonBlendHook = hook;
}

bool GameFramework::isFirstPerson()
{
   return sFirstPersonBlendHook && sFirstPersonBlendHook() == 0.0f;
}

void GameFramework::setClientConnectionHook(ClientConnectionHook hook)
{
   sClientConnectionHook = hook;
}

bool GameFramework::getClientConnection(SimGroup*& connection, U32& missionCRC)
{
   connection = nullptr;
   missionCRC = 0;
   return sClientConnectionHook && sClientConnectionHook(connection, missionCRC) && connection;
}

const ColorI& GameFramework::getCanvasClearColor()
{
   return sCanvasClearColor;
}

void GameFramework::setCanvasClearColor(const ColorI& color)
{
   sCanvasClearColor = color;
}
