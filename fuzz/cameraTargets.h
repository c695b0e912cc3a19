// Fuzz entry points for the cameras as clients receive them: the free camera's ghost update and control
// data, and the path camera's ghost update. Besides the shape base's promises, what they leave must be
// usable: a mode the camera has, a finite transform, and a knot window of 1 to 128 knots that the spline
// can be sampled and advanced on.
#pragma once

#include "shapeBaseUpdateTarget.h"

#include "V3D/camera.h"
#include "V3D/gameConnection.h"
#include "V3D/pathCamera.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace camerafuzz
{
   inline bool finite(const MatrixF& mat)
   {
      for (S32 i = 0; i < 16; i++)
         if (!std::isfinite(mat[i]))
            return false;
      return true;
   }

   inline bool usable(Camera& camera)
   {
      return camera.getMode() >= Camera::StationaryMode && camera.getMode() < Camera::CameraModeCount &&
             finite(camera.getTransform());
   }
}

/// The free camera the update target reads into: it checks what the update left.
class FuzzCamera : public Camera
{
public:
   void unpackUpdate(NetConnection* connection, BitStream* stream) override
   {
      Camera::unpackUpdate(connection, stream);
      if (!camerafuzz::usable(*this))
         broken = true;
   }
   static inline bool broken = false;
};

inline int fuzzCameraUpdateTarget(const uint8_t* data, size_t size)
{
   FuzzCamera::broken = false;
   const int result = fuzzShapeUpdateTarget<FuzzCamera, CameraData>(data, size);
   return result || FuzzCamera::broken ? 1 : 0;
}

/// The control data of a free camera read by its controlling client.
inline int fuzzCameraControlTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   static CameraData datablock;
   std::vector<uint8_t> bytes(data, data + size);
   bytes.resize(bytes.size() + 1);
   BitStream stream(bytes.data(), S32(size));
   GameConnection connection;
   Camera camera;
   camera.markAsGhost(1);
   camera.onNewDataBlock(&datablock);
   camera.readPacketData(&connection, &stream);
   NetConnection::clearLastError();
   if (!camerafuzz::usable(camera))
      return 1;
   camera.interpolateTick(0.5f);
   return camerafuzz::finite(camera.getRenderTransform()) ? 0 : 1;
}

/// The path camera the update target reads into: the window must match its count and be sampled safely.
class FuzzPathCamera : public PathCamera
{
public:
   void unpackUpdate(NetConnection* connection, BitStream* stream) override
   {
      PathCamera::unpackUpdate(connection, stream);
      if (getSpline().isEmpty())
         return; // nothing read: the object was never added, so it has no start knot
      if (getNodeCount() != getSpline().size() || getNodeCount() < 1 || getNodeCount() > NodeWindow ||
          getState() > Stop)
      {
         broken = true;
         return;
      }
      getSpline().advanceTime(getPathPosition() - F32(getNodeBase()), 32);
      interpolateTick(0.5f);
   }
   static inline bool broken = false;
};

inline int fuzzPathCameraUpdateTarget(const uint8_t* data, size_t size)
{
   FuzzPathCamera::broken = false;
   const int result = fuzzShapeUpdateTarget<FuzzPathCamera, PathCameraData>(data, size);
   return result || FuzzPathCamera::broken ? 1 : 0;
}
