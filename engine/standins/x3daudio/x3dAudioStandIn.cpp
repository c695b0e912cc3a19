// The X3DAudio library of this host: X3DAudioCalculate logs every input it is given and answers from a
// small model: the gain is the emitter's volume curve at its distance over the curve distance scaler
// (1 within the scaler and 1/d beyond when it has none) times its cone's gain; a mono emitter is panned
// between the first two outputs at equal power by the side of the listener it is on; the Doppler ratio
// follows the speeds of listener and emitter along the line between them.
//
// Built with X3DAUDIO_OMIT_CALCULATE it lacks "X3DAudioCalculate" (the tests use that build for the
// binding failure).
#include "../core/standInCore.h"
#include "sfx/xaudio/x3dAudioApi.h"

#include <algorithm>
#include <cmath>
#include <string.h>
#include <string>

#define X3D_EXPORT extern "C" __attribute__((visibility("default")))

using namespace X3D;

namespace
{
   StandIn::StandInCore sCore;

   // What an initialised instance holds.
   struct Instance
   {
      uint32_t magic;
      uint32_t channelMask;
      float speedOfSound;
   };
   const uint32_t Magic = 0x58334441;
   static_assert(sizeof(Instance) <= X3DAUDIO_HANDLE_BYTESIZE, "an instance fits its handle");

   struct V
   {
      double x, y, z;
   };
   V of(const X3DAUDIO_VECTOR& v) { return V{v.x, v.y, v.z}; }
   V operator-(V a, V b) { return V{a.x - b.x, a.y - b.y, a.z - b.z}; }
   double dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
   double length(V a) { return std::sqrt(dot(a, a)); }
   // Left-handed: with y up and z forward, top × front is x, the listener's right.
   V cross(V a, V b) { return V{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

   std::string vec(const X3DAUDIO_VECTOR& v)
   {
      char text[96];
      snprintf(text, sizeof(text), "(%g, %g, %g)", v.x, v.y, v.z);
      return text;
   }

   std::string curveText(const X3DAUDIO_DISTANCE_CURVE* curve)
   {
      if (!curve)
         return "none";
      std::string text = "[";
      for (uint32_t i = 0; i < curve->PointCount; ++i)
      {
         char one[64];
         snprintf(one, sizeof(one), "%s(%.9g, %.9g)", i ? " " : "", double(curve->pPoints[i].Distance),
                  double(curve->pPoints[i].DSPSetting));
         text += one;
      }
      return text + "]";
   }

   double curveAt(const X3DAUDIO_DISTANCE_CURVE* curve, double d)
   {
      if (!curve || curve->PointCount == 0)
         return d <= 1.0 ? 1.0 : 1.0 / d;
      const X3DAUDIO_DISTANCE_CURVE_POINT* p = curve->pPoints;
      if (d <= p[0].Distance)
         return p[0].DSPSetting;
      for (uint32_t i = 1; i < curve->PointCount; ++i)
         if (d <= p[i].Distance)
         {
            const double span = p[i].Distance - p[i - 1].Distance;
            const double t = span > 0 ? (d - p[i - 1].Distance) / span : 1.0;
            return p[i - 1].DSPSetting + t * (p[i].DSPSetting - p[i - 1].DSPSetting);
         }
      return p[curve->PointCount - 1].DSPSetting;
   }

   // The cone's gain for a listener seen at angle (radians) off the emitter's front.
   double coneGain(const X3DAUDIO_CONE& cone, double angle)
   {
      const double inner = cone.InnerAngle / 2, outer = cone.OuterAngle / 2;
      if (angle <= inner)
         return cone.InnerVolume;
      if (angle >= outer || outer <= inner)
         return cone.OuterVolume;
      return cone.InnerVolume + (angle - inner) / (outer - inner) * (cone.OuterVolume - cone.InnerVolume);
   }
}

X3D_EXPORT void X3DAudioInitialize(uint32_t speakerChannelMask, float speedOfSound, X3DAUDIO_HANDLE instance)
{
   sCore.log("X3DAudioInitialize(0x%x, %g)", speakerChannelMask, speedOfSound);
   const Instance made{Magic, speakerChannelMask, speedOfSound};
   memset(instance, 0, X3DAUDIO_HANDLE_BYTESIZE);
   memcpy(instance, &made, sizeof(made));
}

#ifndef X3DAUDIO_OMIT_CALCULATE
X3D_EXPORT void X3DAudioCalculate(const X3DAUDIO_HANDLE instance, const X3DAUDIO_LISTENER* listener,
                                  const X3DAUDIO_EMITTER* emitter, uint32_t flags, X3DAUDIO_DSP_SETTINGS* settings)
{
   std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
   Instance self;
   memcpy(&self, instance, sizeof(self));
   char cone[160] = "none";
   if (emitter->pCone)
      snprintf(cone, sizeof(cone), "(%g, %g, %g, %g)", emitter->pCone->InnerAngle, emitter->pCone->OuterAngle,
               emitter->pCone->InnerVolume, emitter->pCone->OuterVolume);
   sCore.log("X3DAudioCalculate(flags 0x%x, listener at %s front %s top %s moving %s)", flags,
             vec(listener->Position).c_str(), vec(listener->OrientFront).c_str(), vec(listener->OrientTop).c_str(),
             vec(listener->Velocity).c_str());
   sCore.log("  emitter at %s front %s top %s moving %s, %u channels, scaler %g, doppler scaler %g, cone %s",
             vec(emitter->Position).c_str(), vec(emitter->OrientFront).c_str(), vec(emitter->OrientTop).c_str(),
             vec(emitter->Velocity).c_str(), emitter->ChannelCount, emitter->CurveDistanceScaler,
             emitter->DopplerScaler, cone);
   sCore.log("  volume curve %s", curveText(emitter->pVolumeCurve).c_str());
   sCore.log("  settings %u x %u, doppler preset %g", settings->SrcChannelCount, settings->DstChannelCount,
             settings->DopplerFactor);
   if (self.magic != Magic)
   {
      sCore.log("  not initialised");
      return;
   }

   const V toEmitter = of(emitter->Position) - of(listener->Position);
   const double distance = length(toEmitter);
   settings->EmitterToListenerDistance = float(distance);

   if (flags & X3DAUDIO_CALCULATE_MATRIX)
   {
      const double scaler = emitter->CurveDistanceScaler > 0 ? emitter->CurveDistanceScaler : 1.0;
      double gain = curveAt(emitter->pVolumeCurve, distance / scaler);
      if (emitter->pCone)
      {
         // The angle between the emitter's front and the way to the listener.
         const double cosine = distance > 0 ? dot(of(emitter->OrientFront), V{0, 0, 0} - toEmitter) /
                                                 (distance * std::max(length(of(emitter->OrientFront)), 1e-12))
                                            : 1.0;
         gain *= coneGain(*emitter->pCone, std::acos(std::clamp(cosine, -1.0, 1.0)));
      }
      const V right = cross(of(listener->OrientTop), of(listener->OrientFront));
      const double side = distance > 0 && length(right) > 0 ? dot(toEmitter, right) / (distance * length(right)) : 0.0;
      const double angle = (std::clamp(side, -1.0, 1.0) + 1.0) * M_PI / 4.0;
      const uint32_t sources = settings->SrcChannelCount, outputs = settings->DstChannelCount;
      for (uint32_t d = 0; d < outputs; ++d)
         for (uint32_t s = 0; s < sources; ++s)
         {
            double level = 0.0;
            if (outputs == 1)
               level = gain;
            else if (d == 0)
               level = gain * std::cos(angle);
            else if (d == 1)
               level = gain * std::sin(angle);
            // Full left or right leaves the other side silent, not a rounding error above zero.
            settings->pMatrixCoefficients[size_t(sources) * d + s] = std::fabs(level) < 1e-9 ? 0.0f : float(level);
         }
   }

   if (flags & X3DAUDIO_CALCULATE_DOPPLER)
   {
      double ratio = 1.0;
      const double speed = self.speedOfSound, scale = emitter->DopplerScaler;
      if (distance > 0 && speed > 0)
      {
         // Speeds along the line from the emitter to the listener, kept below the speed of sound.
         const V towardListener = V{-toEmitter.x / distance, -toEmitter.y / distance, -toEmitter.z / distance};
         const double limit = speed * 0.999;
         const double listenerSpeed = std::min(scale * dot(of(listener->Velocity), towardListener), limit);
         const double emitterSpeed = std::min(scale * dot(of(emitter->Velocity), towardListener), limit);
         ratio = (speed - listenerSpeed) / (speed - emitterSpeed);
         settings->ListenerVelocityComponent = float(listenerSpeed);
         settings->EmitterVelocityComponent = float(emitterSpeed);
      }
      settings->DopplerFactor = float(ratio);
   }

   std::string matrix;
   const size_t count = size_t(settings->SrcChannelCount) * settings->DstChannelCount;
   for (size_t i = 0; (flags & X3DAUDIO_CALCULATE_MATRIX) && i < count; ++i)
   {
      char one[24];
      snprintf(one, sizeof(one), "%s%.4g", i ? ", " : "", double(settings->pMatrixCoefficients[i]));
      matrix += one;
   }
   sCore.log("  = matrix [%s], doppler %g", matrix.c_str(), settings->DopplerFactor);
}
#endif

// The test controls.

X3D_EXPORT void x3dStandInReset() { sCore.reset(); }

/// The log so far, one call a line; valid until the next call of this function (tests ask from one thread).
X3D_EXPORT const char* x3dStandInLog()
{
   static std::string text;
   std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
   text = sCore.logText();
   return text.c_str();
}

X3D_EXPORT void x3dStandInClearLog() { sCore.clearLog(); }
