// TimeOfDay: the level's clock. It turns a time of day, running with separate rates for day and night,
// into a sun elevation and azimuth, announces each change through one process-wide signal that the sun
// objects listen to, and on the server fires script events when the sun passes given elevations.
#pragma once

#include "core/iTickable.h"
#include "core/util/str.h"
#include "core/util/tSignal.h"
#include "core/util/tVector.h"
#include "sceneGraph/sceneObject.h"

class TimeOfDay;

/// A script event fired when the sun's elevation passes triggerElevation (degrees).
struct TimeOfDayEvent
{
   F32 triggerElevation = 0.0f;
   String identifier;
};

typedef Signal<void(TimeOfDay*, F32)> TimeOfDaySignal;

class TimeOfDay : public SceneObject, public ITickable
{
   typedef SceneObject Parent;

public:
   enum MaskBits : U32
   {
      TimeOfDayUpdateMask = 1u << 0,
   };

   TimeOfDay();

   /// Triggered by client objects whenever they recompute the sun's position, with (object, time).
   static TimeOfDaySignal& getTimeOfDaySignal();

   // --- SceneObject
   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* conn, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* conn, BitStream* stream) override;
   bool prepRenderImage(SceneState*, U32, U32, bool) override { return false; }

   // --- ITickable
   void interpolateTick(F32) override {}
   void processTick() override {}
   /// Runs the clock at the day or night rate, then moves the sun and, on the server, fires events.
   void advanceTime(F32 timeDelta) override;

   /// The elevation and azimuth (radians) from the time; a client object then triggers the signal.
   void updatePosition();
   /// Fires "onTimeEvent" for each event whose elevation the last update passed (server).
   void updateEvents();
   void addTimeOfDayEvent(F32 triggerElevation, const char* identifier);

   F32 getElevation() const { return mElevation; }
   F32 getAzimuth() const { return mAzimuth; }
   F32 getTime() const { return mTimeOfDay; }
   const Vector<TimeOfDayEvent>& getEvents() const { return mEvents; }

   /// "true" (any case) or a number other than 0.
   static bool parsePlay(const char* text);
   /// A time above 1 brought into (0, 1] as repeatedly subtracting 1 would, in one step; a non-finite
   /// time counts as 0.
   static F32 wrapTime(F32 time);
   /// Degrees brought into [0, 360] as repeatedly adding or subtracting 360 would, in one step; a
   /// non-finite angle counts as 0.
   static F32 wrapDegrees(F32 degrees);

   static void initPersistFields();
   DECLARE_CONOBJECT(TimeOfDay);

   // --- persistent fields
   F32 mAxisTilt = 23.44f;
   F32 mDayLen = 120.0f;
   F32 mStartTimeOfDay = 0.5f;
   F32 mTimeOfDay = 0.0f;
   bool mPlay = true;
   F32 mAzimuthOverride = 1.0f;
   F32 mDayScale = 1.0f;
   F32 mNightScale = 1.5f;

private:
   static bool setDayLength(ConsoleObject* object, const char* data);
   static bool setTimeOfDay(ConsoleObject* object, const char* data);
   static bool setPlay(ConsoleObject* object, const char* data);

   F32 mElevation = 0.0f;
   F32 mAzimuth = 0.0f;
   F32 mPrevElevation = 0.0f;
   F32 mNextElevation = 0.0f;
   Vector<TimeOfDayEvent> mEvents;
};
