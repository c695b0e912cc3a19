// The game layer's start-up and shut-down, the camera field of view and zoom, the client connection's
// camera for the view and the listener, and the script variables of the type masks.
#include "V3D/gameFunctions.h"

#include "V3D/decal/decalManager.h"
#include "V3D/gameBase.h"
#include "V3D/gameConnection.h"
#include "V3D/moveManager.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/util/journal/process.h"
#include "gfx/gfxDevice.h"
#include "gui/3d/cameraQuery.h"
#include "materials/materialManager.h"
#include "math/mConstants.h"
#include "platform/platformTime.h"
#include "platform/profiler.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/pathManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "sceneGraph/simPath.h"
#include "ts/tsShapeInstance.h"
#include "V3D/shapeBase.h"

#include <algorithm>

namespace
{
   /// The global field of view, in degrees.
   struct CameraFovState
   {
      F32 defaultFov = 90.0f;
      F32 current = 90.0f;
      F32 target = 90.0f;
      // Read by updateCameraFov as a divisor, which is why 0 has its own branch there.
      S32 zoomSpeed = 500; ///< ms per 90 degrees; 0 jumps
      U32 lastUpdate = 0;
      // Output only: updateCameraFov overwrites it on every call, so a script that assigns
      // "$cameraFov" does not change the view. Scripts go through setFov instead.
      F32 scriptFov = 90.0f;       ///< "$cameraFov"
      F32 visibleDistanceMod = 1.0f; ///< "$pref::visibleDistanceMod"
   };

   // The state lives in a function-local static, so it is built on first use and keeps one address
   // for the whole process. The console variables bound to its fields rely on that address.
   CameraFovState& fovState()
   {
      static CameraFovState state;
      return state;
   }

   F32 clampFov(F32 fov)
   {
      // Keeps the angle strictly between 0 and 180 degrees, since the tangent of half the angle is
      // 0 at one end and unbounded at the other.
      return std::clamp(fov, 1.0f, 179.0f);
   }

   // Sets current and target together, so a change signalled by the connection takes effect at
   // once and cancels any zoom under way.
   void fovChanged(F32 fov)
   {
      fovState().current = fovState().target = fov;
   }

   void updateMaterialTime()
   {
      // Looks the manager up on every call instead of keeping a pointer, and does nothing when
      // there is none.
      if (MaterialManager* materials = MaterialManager::get())
         materials->updateTime();
   }

   bool sStarted = false;

   std::vector<std::string>& startupLog()
   {
      static std::vector<std::string> log;
      return log;
   }

   /// One step of the start-up; the shut-down undoes the steps in reverse.
   struct StartupStep
   {
      const char* name;
      void (*up)();
      void (*down)();
   };

   void noop() {}

   void registerVariables()
   {
      CameraFovState& state = fovState();
      Con::addVariable("pref::visibleDistanceMod", TypeF32, &state.visibleDistanceMod);
      Con::addVariable("cameraFov", TypeF32, &state.scriptFov);
      for (const SceneObjectTypeName& type : gSceneObjectTypeNames)
         if (type.value != AIObjectType) // the AI code names its own bit
            Con::setIntVariable(type.variable, S32(type.value));
   }

   // Order matters in both directions: startup runs the table from the top and shutdown from the
   // bottom. The material manager is therefore created first and destroyed last, after the
   // materialTime subscription that uses it has been removed. A new step belongs below whatever it
   // depends on.
   const StartupStep StartupSteps[] = {
      {"materialManager", [] { MaterialManager::get(); }, [] { MaterialManager::shutdown(); }},
      {"sceneGraphs", [] { SceneGraph::createGameSceneGraphs(); }, [] { SceneGraph::destroyGameSceneGraphs(); }},
      {"decalManager", [] { DecalManager::create(); }, [] { DecalManager::destroy(); }},
      {"shapeDetailPreferences",
       [] { Con::addVariable("pref::TS::detailAdjust", TypeF32, &TSShapeInstance::smDetailAdjust); }, noop},
      {"pathManagers", [] { PathManager::createPathManagers(); }, [] { PathManager::destroyPathManagers(); }},
      {"moveManager", [] { MoveManager::init(); }, noop},
      {"materialTime", [] { Process::notify(&updateMaterialTime, 0.75f); },
       [] { Process::remove(&updateMaterialTime); }},
      {"fovChanged", [] { GameConnection::fovChangedSignal().notify(&fovChanged, 0.5f); },
       [] { GameConnection::fovChangedSignal().remove(&fovChanged); }},
      {"variables", registerVariables, noop},
   };

   struct StartupRegistration
   {
      // Runs during static initialisation, so startup and shutdown are hooked to the process
      // signals without any explicit call from elsewhere.
      StartupRegistration()
      {
         Process::notifyInit(&GameStartup::startup, 0.5f);
         Process::notifyShutdown(&GameStartup::shutdown, 0.5f);
      }
   };
   StartupRegistration sRegistration;
}

//-----------------------------------------------------------------------------
// Start-up and shut-down

bool GameStartup::startup()
{
   // A repeated call is harmless: it neither runs the steps nor adds to the log again.
   if (sStarted)
      return true;
   for (const StartupStep& step : StartupSteps)
   {
      step.up();
      startupLog().push_back(std::string("+") + step.name);
   }
   sStarted = true;
   return true;
}

bool GameStartup::shutdown()
{
   if (!sStarted)
      return true;
   // The index is unsigned, so it is tested before it is decremented. With nine steps the body
   // sees 8 down to 0 and the loop ends without wrapping below zero.
   for (size_t i = std::size(StartupSteps); i-- > 0;)
   {
      StartupSteps[i].down();
      startupLog().push_back(std::string("-") + StartupSteps[i].name);
   }
   sStarted = false;
   return true;
}

bool GameStartup::isStarted()
{
   return sStarted;
}

const std::vector<std::string>& GameStartup::getLog()
{
   return startupLog();
}

//-----------------------------------------------------------------------------
// The field of view

F32 getCameraFov()
{
   return fovState().current;
}

F32 getTargetFov()
{
   return fovState().target;
}

F32 getDefaultFov()
{
   return fovState().defaultFov;
}

// Runs in three stages: zoom the current value, offer it to the control camera, then publish the
// result. The getters and "$cameraFov" therefore show what the camera accepted.
void updateCameraFov()
{
   CameraFovState& state = fovState();
   const U32 now = Platform::getVirtualMilliseconds();
   if (state.current != state.target)
   {
      if (state.zoomSpeed == 0 || now == state.lastUpdate)
         state.current = state.target;
      else
      {
         // Elapsed time becomes degrees: 16 ms at a speed of 500 gives 16 / 500 * 90 = 2.88
         // degrees, so zooming from 90 to 45 takes about 250 ms. The min and max below stop the
         // last step at the target instead of overshooting it.
         const F32 step = F32(now - state.lastUpdate) / F32(state.zoomSpeed) * 90.0f;
         if (state.current < state.target)
            state.current = std::min(state.current + step, state.target);
         else
            state.current = std::max(state.current - step, state.target);
      }
   }

   if (GameConnection* connection = GameConnection::getConnectionToServer())
   {
      if (connection->isValidControlCameraFov(state.current))
         connection->setControlCameraFov(state.current);
      else if (connection->setControlCameraFov(state.current))
      {
         // The camera would not take the value: what it took becomes ours.
         F32 taken = state.current;
         // The target is replaced as well, otherwise the next call would zoom toward the refused
         // value again.
         if (connection->getControlCameraFov(&taken))
            state.current = state.target = taken;
      }
   }
   state.scriptFov = state.current;
   // Recorded even when no zoom is running. Otherwise the first step of a new zoom would count all
   // the idle time before it and jump straight to the target.
   state.lastUpdate = now;
}

ConsoleFunctionGroupBegin(CameraFunctions, "Functions controlling the global camera properties defined in main.");

ConsoleFunction(setDefaultFov, void, 2, 2, "(defaultFov) - Set the default FOV for a camera.")
{
   CameraFovState& state = fovState();
   state.defaultFov = clampFov(dAtof(argv[1]));
   // Only without a zoom under way does the view go back to the new default.
   if (state.current == state.target)
      state.target = state.defaultFov;
}

ConsoleFunction(setZoomSpeed, void, 2, 2, "(speed) - Set the zoom speed of the camera, in ms per 90deg FOV change.")
{
   // The upper limit of 2000 makes the slowest zoom 45 degrees per second, and 0 makes
   // updateCameraFov jump to the target.
   fovState().zoomSpeed = std::clamp(dAtoi(argv[1]), 0, 2000);
}

ConsoleFunction(setFov, void, 2, 2, "(fov) - Set the FOV of the camera.")
{
   // Only the target moves here; updateCameraFov carries the current value there over the
   // following calls.
   fovState().target = clampFov(dAtof(argv[1]));
}

ConsoleFunctionGroupEnd(CameraFunctions);

//-----------------------------------------------------------------------------
// The camera of the client's connection

bool processGameCameraQuery(CameraQuery* query)
{
   GameConnection* connection = GameConnection::getConnectionToServer();
   if (!connection || !connection->getControlCameraTransform(0.032f, &query->cameraMatrix))
      return false;
   // Null when the connection controls nothing or its control object is not a ShapeBase; the query
   // still goes on.
   query->owner = dynamic_cast<ShapeBase*>(connection->getControlObject());

   CameraFovState& state = fovState();
   // Scripts can write any number to this variable, so it is limited at the point of use and the
   // limited value is stored back. A setting of 5 becomes 1, and 0.5 with a visible distance of
   // 1000 puts the far plane at 500.
   state.visibleDistanceMod = std::clamp(state.visibleDistanceMod, 0.01f, 1.0f);
   if (gClientSceneGraph)
   {
      query->nearPlane = gClientSceneGraph->getNearClip();
      query->farPlane = gClientSceneGraph->getVisibleDistance() * state.visibleDistanceMod;
   }
   // This check comes last, so a false return can leave the matrix, owner and planes already
   // filled in. Callers should use the query only when the result is true.
   F32 fov = 0.0f;
   if (!connection->getControlCameraFov(&fov))
      return false;
   // The camera works in degrees and the query in radians: 90 becomes about 1.571.
   query->fov = fov * M_PI_F / 180.0f;
   return true;
}

bool getGameCameraTransform(MatrixF* transform, Point3F* velocity)
{
   GameConnection* connection = GameConnection::getConnectionToServer();
   // The velocity is asked for only once the transform has succeeded, so after a false return
   // neither output should be relied on.
   return connection && connection->getControlCameraTransform(0.0f, transform) &&
          connection->getControlCameraVelocity(velocity);
}

void GameRenderWorld()
{
   PROFILE_SCOPE(GameRenderWorld);
   if (gClientSceneGraph)
      gClientSceneGraph->renderScene(SceneState::DiffusePass, 0xFFFFFFFF);
   // Done even when there is no client scene to draw, so state set elsewhere still reaches the
   // device.
   if (GFXDevice* device = GFXDevice::get())
      device->updateStates();
}

//-----------------------------------------------------------------------------
// Paths

using SimPath::Path;

ConsoleMethod(Path, getPathId, S32, 2, 2, "getPathId();")
{
   return object->getPathId();
}
