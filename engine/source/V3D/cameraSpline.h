// CameraSpline: a ring of knots that a path runs through, as Catmull-Rom curves or straight segments, with
// rotations blended by distance, an ease-in at the first knot and an ease-out at the last. A table from the
// path parameter to arc length lets callers move along it by distance or at the knots' speeds.
//
// Path cameras move along one; the world editor copies knots into one to draw paths.
#pragma once

#include "core/util/tVector.h"
#include "math/mPoint3.h"
#include "math/mQuat.h"

class CameraSpline
{
public:
   struct Knot
   {
      enum Type
      {
         NORMAL,
         POSITION_ONLY, ///< its rotation is ignored: the neighbours' are blended across it
         KINK,          ///< the curve does not look past it
      };
      enum Path
      {
         LINEAR,
         SPLINE,
      };

      Point3F mPosition = Point3F(0.0f, 0.0f, 0.0f);
      QuatF mRotation = QuatF(0.0f, 0.0f, 0.0f, 1.0f);
      F32 mSpeed = 0.0f; ///< world units a second
      Type mType = NORMAL;
      Path mPath = SPLINE;
      Knot* prev = nullptr;
      Knot* next = nullptr;

      Knot() = default;
      Knot(const Point3F& position, const QuatF& rotation, F32 speed, Type type = NORMAL, Path path = SPLINE)
         : mPosition(position), mRotation(rotation), mSpeed(speed), mType(type), mPath(path)
      {
      }
      /// Copies the five values; the copy is in no spline.
      Knot(const Knot& other)
         : mPosition(other.mPosition), mRotation(other.mRotation), mSpeed(other.mSpeed), mType(other.mType),
           mPath(other.mPath)
      {
      }
      Knot& operator=(const Knot&) = delete;
   };

   /// One entry of the arc-length table: the distance along the path at a path parameter.
   struct TimeMap
   {
      F32 mTime;
      F32 mDistance;
   };

   CameraSpline() = default;
   ~CameraSpline();
   CameraSpline(const CameraSpline&) = delete;
   CameraSpline& operator=(const CameraSpline&) = delete;

   bool isEmpty() const { return mFront == nullptr; }
   S32 size() const { return mSize; }
   Knot* front() const { return mFront; }
   Knot* back() const { return mFront ? mFront->prev : nullptr; }

   /// The spline takes ownership of the knot.
   void push_back(Knot* knot);
   void push_front(Knot* knot);
   /// Unlinks the knot and gives it back to the caller, who deletes it.
   Knot* remove(Knot* knot);
   void removeAll();
   /// The knot i steps after the front; i of the size or more wraps round.
   Knot* getKnot(S32 i) const;

   /// The point at path parameter t (0 at the first knot, size - 1 at the last); with skipRotation the
   /// result's rotation and speed are left as they were. Needs at least one knot.
   void value(F32 t, Knot* result, bool skipRotation = false);
   /// Arc length from the start to parameter t, and back.
   F32 getDistance(F32 t);
   F32 getTime(F32 d);
   /// The parameter reached from t after the milliseconds at the speed there (negative goes back).
   F32 advanceTime(F32 t, S32 milliseconds);
   F32 advanceDist(F32 t, F32 distance);

   /// Rebuilds the arc-length table when a change made it stale.
   void refreshTimeMap();
   const Vector<TimeMap>& getTimeMap() const { return mTimeMap; }

private:
   Knot* mFront = nullptr;
   S32 mSize = 0;
   Vector<TimeMap> mTimeMap;
   bool mIsMapDirty = true;
   bool mBuildingTimeMap = false;
};
