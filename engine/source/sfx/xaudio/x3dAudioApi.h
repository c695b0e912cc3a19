// The X3DAudio interface as this host offers it: the records that describe a listener and an emitter,
// the settings computed for one emitter, and the two functions its library exports by name. Vectors are
// left-handed (x right, y up, z forward). Records are laid out for this host; flags keep their values.
#pragma once

#include <stdint.h>

namespace X3D
{
   const uint32_t X3DAUDIO_HANDLE_BYTESIZE = 20;
   typedef uint8_t X3DAUDIO_HANDLE[X3DAUDIO_HANDLE_BYTESIZE];
   const float X3DAUDIO_SPEED_OF_SOUND = 343.5f;

   const uint32_t X3DAUDIO_CALCULATE_MATRIX = 0x1;
   const uint32_t X3DAUDIO_CALCULATE_DOPPLER = 0x20;

   struct X3DAUDIO_VECTOR
   {
      float x, y, z;
   };

   struct X3DAUDIO_DISTANCE_CURVE_POINT
   {
      float Distance;   ///< normalised: 0 … 1 of the curve distance scaler
      float DSPSetting; ///< the gain at that distance
   };

   struct X3DAUDIO_DISTANCE_CURVE
   {
      X3DAUDIO_DISTANCE_CURVE_POINT* pPoints;
      uint32_t PointCount;
   };

   /// Angles in radians; the volumes are gains inside the inner and beyond the outer angle.
   struct X3DAUDIO_CONE
   {
      float InnerAngle, OuterAngle;
      float InnerVolume, OuterVolume;
      float InnerLPF, OuterLPF;
      float InnerReverb, OuterReverb;
   };

   struct X3DAUDIO_LISTENER
   {
      X3DAUDIO_VECTOR OrientFront, OrientTop, Position, Velocity;
      X3DAUDIO_CONE* pCone;
   };

   struct X3DAUDIO_EMITTER
   {
      X3DAUDIO_CONE* pCone; ///< null: omnidirectional
      X3DAUDIO_VECTOR OrientFront, OrientTop, Position, Velocity;
      float InnerRadius, InnerRadiusAngle;
      uint32_t ChannelCount;
      float ChannelRadius;
      float* pChannelAzimuths;
      X3DAUDIO_DISTANCE_CURVE* pVolumeCurve;
      X3DAUDIO_DISTANCE_CURVE* pLFECurve;
      X3DAUDIO_DISTANCE_CURVE* pLPFDirectCurve;
      X3DAUDIO_DISTANCE_CURVE* pLPFReverbCurve;
      X3DAUDIO_DISTANCE_CURVE* pReverbCurve;
      float CurveDistanceScaler;
      float DopplerScaler;
   };

   /// In: the matrix (SrcChannelCount × DstChannelCount coefficients) and the two counts. Out: the rest.
   struct X3DAUDIO_DSP_SETTINGS
   {
      float* pMatrixCoefficients;
      float* pDelayTimes;
      uint32_t SrcChannelCount;
      uint32_t DstChannelCount;
      float LPFDirectCoefficient;
      float LPFReverbCoefficient;
      float ReverbLevel;
      float DopplerFactor; ///< the frequency ratio the emitter's motion gives
      float EmitterToListenerAngle;
      float EmitterToListenerDistance;
      float EmitterVelocityComponent;
      float ListenerVelocityComponent;
   };

   typedef void (*X3DAudioInitializeFn)(uint32_t speakerChannelMask, float speedOfSound, X3DAUDIO_HANDLE instance);
   typedef void (*X3DAudioCalculateFn)(const X3DAUDIO_HANDLE instance, const X3DAUDIO_LISTENER* listener,
                                       const X3DAUDIO_EMITTER* emitter, uint32_t flags,
                                       X3DAUDIO_DSP_SETTINGS* settings);
}
