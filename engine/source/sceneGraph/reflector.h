// ReflectorBase: what every reflective surface's reflector shares: its owner and datablock, the occlusion
// query the owner brackets the surface with, and the score by which the reflection manager picks the
// reflectors to refresh. ReflectUpdateParams is the view one update serves.
//
// An owner constructs its reflector, registers it when its datablock or surface asks for reflections,
// samples the result, and unregisters it before it goes away. Main thread only.
#pragma once

#include "math/mFrustum.h"
#include "math/mPoint2.h"

class GFXOcclusionQuery;
class ReflectorDesc;
class SceneObject;
struct CameraQuery;

struct ReflectUpdateParams
{
   const CameraQuery* query = nullptr;
   Point2I viewportExtent = Point2I(0, 0);
   /// The view's frustum; reflectors whose owner lies outside it score 0.
   Frustum culler;
   /// Virtual milliseconds at the start of the update.
   U32 startOfUpdateMs = 0;
};

class ReflectorBase
{
public:
   ReflectorBase();
   virtual ~ReflectorBase();
   ReflectorBase(const ReflectorBase&) = delete;
   ReflectorBase& operator=(const ReflectorBase&) = delete;

   /// Leaves the reflection manager; nothing when not registered.
   virtual void unregisterReflector();
   /// Sets score from the time since the last update, the priority and visibility, and returns it.
   virtual F32 calcScore(const ReflectUpdateParams& params);
   /// Renders the reflection for the view.
   virtual void updateReflection(const ReflectUpdateParams& params) {}

   bool isEnabled() const { return mEnabled; }
   bool isRendering() const { return mIsRendering; }
   bool isOccluded() const { return mOccluded; }
   /// The query the owner brackets the drawing of its reflecting surface with; null without device support.
   GFXOcclusionQuery* getOcclusionQuery() const { return mOcclusionQuery; }
   SceneObject* getObject() const { return mObject; }
   ReflectorDesc* getDesc() const { return mDesc; }
   F32 getScore() const { return score; }
   U32 getLastUpdateMs() const { return lastUpdateMs; }

   F32 score = 0.0f;
   U32 lastUpdateMs = 0;

protected:
   /// The shared score of plane and cube reflectors.
   F32 _calcBaseScore(const ReflectUpdateParams& params);
   /// Enables the reflector for the owner and datablock and joins the manager's list.
   void _register(SceneObject* object, ReflectorDesc* desc);

   bool mEnabled = false;
   bool mIsRendering = false;
   GFXOcclusionQuery* mOcclusionQuery = nullptr;
   bool mOccluded = false;
   SceneObject* mObject = nullptr;
   ReflectorDesc* mDesc = nullptr;
};
