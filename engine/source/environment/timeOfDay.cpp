// TimeOfDay: fields and console methods, the clock, the two orbits, the signal, the server's elevation
// events and the ghost update.
#include "environment/timeOfDay.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "platform/platformString.h"
#include "sceneGraph/objectTypes.h"

#include <cmath>
#include <cstdio>

// Advances a time of day, turns it into two sun angles in radians and passes them on. On each
// running step advanceTime moves the time and calls updatePosition, which shifts the previous
// elevation, computes the new one and, on a client, triggers the signal. The server then calls
// updateEvents, which compares those two elevations and so has to come second. Clients run the
// same clock between ghost updates, and each update that carries the fields resets their time to
// the server's.
IMPLEMENT_CO_NETOBJECT_V1(TimeOfDay);

namespace
{
   constexpr double TwoPi = 6.283185307179586;
   constexpr double Pi = 3.141592653589793;

   F32 toDegrees(F32 radians) { return F32(radians * 180.0 / Pi); }
}

TimeOfDay::TimeOfDay()
{
   mNetFlags |= Ghostable | ScopeAlways;
   mTypeMask |= EnvironmentObjectType;
}

TimeOfDaySignal& TimeOfDay::getTimeOfDaySignal()
{
   static TimeOfDaySignal signal;
   return signal;
}

// "TRUE" and "0.5" start the clock; "0", "false" and "yes" stop it, since the last two read as the
// number 0.
bool TimeOfDay::parsePlay(const char* text)
{
   return dStricmp(text, "true") == 0 || dAtof(text) != 0.0f;
}

F32 TimeOfDay::wrapTime(F32 time)
{
   if (!std::isfinite(time))
      return 0.0f;
   if (time <= 1.0f)
      return time;
   // Subtracting 1 while above 1 ends on the fractional part, or on 1 itself for a whole number.
   const double fraction = std::fmod(double(time), 1.0);
   // 2.25 becomes 0.25 and 3 becomes 1. Times of 1 or less, negative ones included, were returned
   // unchanged above.
   return fraction == 0.0 ? 1.0f : F32(fraction);
}

F32 TimeOfDay::wrapDegrees(F32 degrees)
{
   if (!std::isfinite(degrees))
      return 0.0f;
   const double d = degrees;
   if (d < 0.0)
   {
      // Adding 360 while below 0 ends in [0, 360).
      double r = std::fmod(d, 360.0);
      // -30 becomes 330, while a whole number of turns such as -720 leaves a remainder of 0 and
      // stays 0.
      r = r < 0.0 ? r + 360.0 : 0.0;
      return F32(r);
   }
   if (d > 360.0)
   {
      // Subtracting 360 while above 360 ends in (0, 360].
      const double r = std::fmod(d, 360.0);
      // 725 becomes 5, and 720 becomes 360 rather than 0.
      return r == 0.0 ? 360.0f : F32(r);
   }
   return degrees;
}

void TimeOfDay::initPersistFields()
{
   addGroup("TimeOfDay");
   addField("axisTilt", TypeF32, Offset(mAxisTilt, TimeOfDay), "The angle in degrees between global equator and tropic.");
   addSingleProtectedField("dayLength", TypeF32, Offset(mDayLen, TimeOfDay), &setDayLength, &defaultProtectedGetFn,
                           "The length of a virtual day in real world seconds.");
   addField("startTime", TypeF32, Offset(mStartTimeOfDay, TimeOfDay));
   addSingleProtectedField("time", TypeF32, Offset(mTimeOfDay, TimeOfDay), &setTimeOfDay, &defaultProtectedGetFn,
                           "Current time of day.");
   addSingleProtectedField("play", TypeBool, Offset(mPlay, TimeOfDay), &setPlay, &defaultProtectedGetFn,
                           "True when the TimeOfDay object is operating.");
   addField("azimuthOverride", TypeF32, Offset(mAzimuthOverride, TimeOfDay));
   addField("dayScale", TypeF32, Offset(mDayScale, TimeOfDay), "Scalar applied to time that elapses while the sun is up.");
   addField("nightScale", TypeF32, Offset(mNightScale, TimeOfDay),
            "Scalar applied to time that elapses while the sun is down.");
   endGroup("TimeOfDay");

   Parent::initPersistFields();
}

bool TimeOfDay::setDayLength(ConsoleObject* object, const char* data)
{
   auto* self = static_cast<TimeOfDay*>(object);
   const F32 length = dAtof(data);
   // The length is a divisor in advanceTime, so a zero is dropped and the old length stays, here
   // without the warning that the console method gives.
   if (length != 0.0f)
   {
      self->mDayLen = length;
      self->setMaskBits(TimeOfDayUpdateMask);
   }
   return false;
}

bool TimeOfDay::setTimeOfDay(ConsoleObject* object, const char* data)
{
   auto* self = static_cast<TimeOfDay*>(object);
   // Stored as given, without wrapTime, and the angles are not recomputed here. Clients recompute
   // them when the update arrives, and a running clock does so at its next step.
   self->mTimeOfDay = dAtof(data);
   self->setMaskBits(TimeOfDayUpdateMask);
   return false;
}

bool TimeOfDay::setPlay(ConsoleObject* object, const char* data)
{
   auto* self = static_cast<TimeOfDay*>(object);
   self->mPlay = parsePlay(data);
   self->setMaskBits(TimeOfDayUpdateMask);
   return false;
}

bool TimeOfDay::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // On the server the start time replaces a value loaded through the "time" field; a ghost keeps
   // the time its update brought.
   if (isServerObject())
      mTimeOfDay = mStartTimeOfDay;
   setGlobalBounds();
   resetWorldBox();
   addToScene();
   if (isServerObject())
      Con::executef2(this, "onAdd");
   return true;
}

void TimeOfDay::onRemove()
{
   removeFromScene();
   Parent::onRemove();
}

void TimeOfDay::inspectPostApply()
{
   updatePosition();
   setMaskBits(TimeOfDayUpdateMask);
}

void TimeOfDay::advanceTime(F32 timeDelta)
{
   if (!mPlay)
      return;
   const F32 degrees = toDegrees(mElevation);
   // Day reaches ten degrees below the horizon on both sides when elevations run from 0 to 360, so
   // 355 and 185 are day and 195 is night. The other orbit yields -90 to 90, where day simply
   // means 0 or above.
   const bool sunUp = degrees > 350.0f || (degrees >= 0.0f && degrees < 190.0f);
   const F32 rate = sunUp ? mDayScale : mNightScale;
   // With the default 120 second day, half a second adds about 0.0042 by day and, at the night
   // scale of 1.5, 0.00625 by night.
   mTimeOfDay = wrapTime(mTimeOfDay + rate * timeDelta / mDayLen);
   updatePosition();
   if (isServerObject())
      updateEvents();
}

void TimeOfDay::updatePosition()
{
   const double dec = double(mAxisTilt) * Pi / 180.0;
   const double mer = double(mTimeOfDay) * TwoPi;
   mPrevElevation = mNextElevation;

   // The observer stands on the equator (latitude 0), so time 0 is noon and 0.5 midnight.
   const double lat = 0.0;
   // With the latitude at 0 this reduces to asin(cos(dec) * cos(mer)): a tilt of 23.44 degrees
   // gives 66.56 degrees at time 0 and -66.56 at time 0.5.
   mElevation = F32(std::asin(std::sin(lat) * std::sin(dec) + std::cos(lat) * std::cos(dec) * std::cos(mer)));
   mAzimuth = F32(std::atan2(std::sin(mer), std::cos(mer) * std::sin(lat) - std::tan(dec) * std::cos(lat)) + Pi);

   // Any override except 0 selects this orbit, the default of 1 included. Time 0 is then sunrise,
   // 0.25 is 90 degrees and 0.5 is sunset at 180. The override is in radians, so 1 places the sun
   // at about 57.3 degrees.
   if (std::fabs(mAzimuthOverride) != 0.0f)
   {
      // The simple orbit: the sun climbs straight through a full circle once a day.
      mElevation = F32(double(mTimeOfDay * 360.0f) * Pi / 180.0);
      mAzimuth = mAzimuthOverride;
   }
   mNextElevation = mElevation;

   // Listeners read the angles back from this object, so both must be stored before the trigger.
   if (isClientObject())
      getTimeOfDaySignal().trigger(this, mTimeOfDay);
}

void TimeOfDay::updateEvents()
{
   const F32 prev = toDegrees(mPrevElevation);
   const F32 next = toDegrees(mNextElevation);
   // A fall is taken as the elevation wrapping past 360 back to 0, as the simple orbit's does.
   const bool wrapped = next < prev;
   char timeText[32];
   char elevationText[32];
   for (const TimeOfDayEvent& event : mEvents)
   {
      const F32 trigger = event.triggerElevation;
      // The lower bound is excluded and the upper one included, so an elevation where one step
      // ends and the next begins fires once. From 350 to 5 the sun passes 355 and 3 but not 180;
      // equal elevations fire nothing.
      const bool passed = wrapped ? (trigger > prev || trigger <= next) : (prev < trigger && trigger <= next);
      if (!passed)
         continue;
      std::snprintf(timeText, sizeof(timeText), "%g", mTimeOfDay);
      std::snprintf(elevationText, sizeof(elevationText), "%g", wrapDegrees(toDegrees(mElevation)));
      Con::executef5(this, "onTimeEvent", event.identifier.utf8(), timeText, elevationText);
   }
}

// Entries are neither sorted nor checked for duplicates, so adding the same one twice fires it
// twice. They stay on this object and are not part of the ghost update.
void TimeOfDay::addTimeOfDayEvent(F32 triggerElevation, const char* identifier)
{
   TimeOfDayEvent event;
   event.triggerElevation = triggerElevation;
   event.identifier = identifier;
   mEvents.push_back(event);
}

U32 TimeOfDay::packUpdate(NetConnection* conn, U32 mask, BitStream* stream)
{
   Parent::packUpdate(conn, mask, stream);
   if (stream->writeFlag((mask & TimeOfDayUpdateMask) != 0))
   {
      stream->write(mStartTimeOfDay);
      stream->write(mDayLen);
      stream->write(mTimeOfDay);
      stream->write(mAxisTilt);
      stream->write(mAzimuthOverride);
      stream->write(mDayScale);
      stream->write(mNightScale);
      stream->writeFlag(mPlay);
   }
   return 0;
}

void TimeOfDay::unpackUpdate(NetConnection* conn, BitStream* stream)
{
   Parent::unpackUpdate(conn, stream);
   if (!stream->readFlag())
      return;
   stream->read(&mStartTimeOfDay);
   stream->read(&mDayLen);
   stream->read(&mTimeOfDay);
   stream->read(&mAxisTilt);
   stream->read(&mAzimuthOverride);
   stream->read(&mDayScale);
   stream->read(&mNightScale);
   mPlay = stream->readFlag();
   // Recomputed at once, because a paused clock returns early from advanceTime and its new time
   // would not reach the suns.
   updatePosition();
}

ConsoleMethod(TimeOfDay, setTimeOfDay, void, 3, 3, "setTimeOfDay( time )")
{
   VARNOK_UNUSED(argc);
   object->mTimeOfDay = dAtof(argv[2]);
   object->setMaskBits(TimeOfDay::TimeOfDayUpdateMask);
}

ConsoleMethod(TimeOfDay, setPlay, void, 3, 3, "setPlay( bool )")
{
   VARNOK_UNUSED(argc);
   object->mPlay = TimeOfDay::parsePlay(argv[2]);
   object->setMaskBits(TimeOfDay::TimeOfDayUpdateMask);
}

ConsoleMethod(TimeOfDay, setDayLength, void, 3, 3, "setDayLength( time )")
{
   VARNOK_UNUSED(argc);
   const F32 length = dAtof(argv[2]);
   if (length == 0.0f)
   {
      Con::warnf("setDayLength( time ): time must not equal zero.");
      return;
   }
   object->mDayLen = length;
   object->setMaskBits(TimeOfDay::TimeOfDayUpdateMask);
}

ConsoleMethod(TimeOfDay, addTimeOfDayEvent, void, 4, 4, "addTimeOfDayEvent( triggerElevation, identifierString )")
{
   VARNOK_UNUSED(argc);
   object->addTimeOfDayEvent(dAtof(argv[2]), argv[3]);
}
