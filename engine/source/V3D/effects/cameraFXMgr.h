// Camera effects: short-lived transforms composed onto the client's camera. CameraShake is the one kind,
// a damped sine on three axes; the one CameraFXManager owns the running effects, advances them each client
// time step and gives the product that every camera multiplies onto its own transform.
#pragma once

#include "math/mMatrix.h"
#include "math/mPoint3.h"

#include <list>

class CameraFX
{
public:
   // Virtual, because the manager deletes its effects through this base.
   virtual ~CameraFX() = default;

   /// Advances the effect by dt seconds and rebuilds its transform.
   virtual void update(F32 dt) = 0;

   MatrixF transform = MatrixF(true);
   F32 elapsedTime = 0.0f;
   F32 duration = 1.0f;
};

/// A damped sine oscillation: each unit of offset moves the camera one unit and turns it by 10 degrees
/// about that axis.
class CameraShake : public CameraFX
{
public:
   void setDuration(F32 value) { duration = value; }
   void setFrequency(const Point3F& value) { frequency = value; }
   void setAmplitude(const Point3F& value) { startAmplitude = value; }
   void setFalloff(F32 value) { falloff = value; }
   /// The phase offsets: x starts at 0, y and z at random phases of the global generator.
   void init();
   void update(F32 dt) override;

   Point3F frequency = Point3F(0.0f, 0.0f, 0.0f);
   Point3F startAmplitude = Point3F(0.0f, 0.0f, 0.0f);
   Point3F amplitude = Point3F(0.0f, 0.0f, 0.0f);
   Point3F timeOffset = Point3F(0.0f, 0.0f, 0.0f);
   F32 falloff = 10.0f;

private:
   void fadeAmplitude();
};

class CameraFXManager
{
public:
   CameraFXManager() = default;
   ~CameraFXManager() { clear(); }
   CameraFXManager(const CameraFXManager&) = delete;
   CameraFXManager& operator=(const CameraFXManager&) = delete;

   /// Takes ownership; the newest effect is composed first.
   void addFX(CameraFX* effect);
   /// Advances every effect, composes their transforms and drops those whose time is up (after their last
   /// contribution).
   void update(F32 dt);
   void clear();
   /// The composed transform of the last update; the identity with nothing running.
   const MatrixF& getTransform() const { return mTransform; }
   U32 getCount() const { return U32(mEffects.size()); }
   const std::list<CameraFX*>& getEffects() const { return mEffects; }

   // The names the game framework and the shape objects call these by.
   void advanceTime(F32 dt) { update(dt); }
   const MatrixF& getTrans() const { return mTransform; }
   void add(CameraFX* effect) { addFX(effect); }

private:
   MatrixF mTransform = MatrixF(true);
   std::list<CameraFX*> mEffects;
};

/// The client's set of camera effects, as the shape objects name it.
using CameraFXSet = CameraFXManager;

/// The client's one manager.
CameraFXManager& getCameraFXManager();
