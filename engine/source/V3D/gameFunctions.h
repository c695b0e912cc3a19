// The game layer's process-wide services: its start-up and shut-down with the engine, the camera's field
// of view with its zoom, the camera of the client's connection for the 3D view and the sound listener, and
// the client scene's drawing. Main thread only.
#pragma once

#include "math/mMatrix.h"
#include "math/mPoint3.h"

#include <string>
#include <vector>

struct CameraQuery;

namespace GameStartup
{
   /// Creates what the game layer needs (material manager, scene graphs, path managers, move variables,
   /// the per-frame and field-of-view subscriptions, its script variables). The engine runs it from the
   /// process start-up signal; true.
   bool startup();
   /// Undoes the start-up in reverse order; true.
   bool shutdown();
   bool isStarted();
   /// "+step" for each step done and "-step" for each undone, since the process began.
   const std::vector<std::string>& getLog();
}

/// The per-frame field-of-view step: the current value moves toward the target at the zoom speed, the
/// control camera follows it, and "$cameraFov" shows it.
void updateCameraFov();
/// Field-of-view state, in degrees.
F32 getCameraFov();
F32 getTargetFov();
F32 getDefaultFov();

/// The 3D view's camera from the client's connection to its server; false without one.
bool processGameCameraQuery(CameraQuery* query);
/// The camera transform and velocity for the sound listener; false without a connection and a camera.
bool getGameCameraTransform(MatrixF* transform, Point3F* velocity);
/// Draws the client scene's normal pass for every object type, then applies the device's pending state.
void GameRenderWorld();
