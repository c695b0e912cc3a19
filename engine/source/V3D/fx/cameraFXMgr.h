// CameraFXManager: the client's running camera effects (shakes). It advances with the frame time and gives
// the transform the cameras multiply onto theirs. With no effect running it is the identity.
#pragma once

#include "math/mMatrix.h"

class CameraFXManager
{
public:
   CameraFXManager() { mCamFXTrans.identity(); }

   /// Advances every running effect by dt seconds.
   void advanceTime(F32 dt) { VARNOK_UNUSED(dt); }
   /// The combined transform of the running effects.
   const MatrixF& getTrans() const { return mCamFXTrans; }

private:
   MatrixF mCamFXTrans;
};

/// The client's one manager.
CameraFXManager& getCameraFXManager();
