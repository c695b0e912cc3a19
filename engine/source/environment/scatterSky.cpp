// ScatterSky: fields and console methods, the day phase and response curves, the light, the scattering
// model that gives the sun, ambient and fog colours on the processor, and the ghost update. The dome,
// flare and moon are drawn in scatterSkyRender.cpp.
#include "environment/scatterSky.h"

#include "V3D/dataBlockNet.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "environment/timeOfDay.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "math/mathUtils.h"
#include "platform/platformString.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/sceneGraph.h"
#include "sim/netConnection.h"

#include <algorithm>
#include <cmath>

// Setters, field edits and clock events only store values and raise a dirty flag; the light is
// recomputed when lights are next submitted. That recompute picks sun or moon from the day phase,
// stores the direction towards it, then averages sky samples into the three colours, which read
// that direction. The samplers pass settings to the shared scattering routine through members,
// some changed for the duration of a call, so they cannot overlap. On the network, a small orbit
// block travels apart from the full settings block, and reader and writer must keep the same
// order.
IMPLEMENT_CO_NETOBJECT_V1(ScatterSky);

namespace
{
   constexpr F32 Pi = 3.14159265358979f;
   constexpr F32 FourPi = 4.0f * Pi;
   constexpr F32 DegToRad = Pi / 180.0f;
   constexpr F32 RadToDeg = 180.0f / Pi;
   /// The atmosphere's outer radius in world units; the planet's radius is 6,378,000.
   constexpr F32 OuterRadiusUnits = 6578000.0f;
   constexpr F32 PlanetRadiusUnits = 6378000.0f;

   /// The optical depth's fit over the angle's cosine t.
   F32 scatterScale(F32 t)
   {
      // Straight up (t = 1) x is 0 and the result is about 0.249; at the horizon (t = 0) the
      // exponent sums to about 2.736 and the result is about 3.86, some fifteen times the air.
      const F32 x = 1.0f - t;
      return 0.25f * std::exp(-0.00287f + x * (0.459f + x * (3.83f + x * (-6.80f + x * 5.25f))));
   }

   F32 miePhase(F32 c, F32 c2, F32 g, F32 g2)
   {
      // c2 and g2 must be the squares of c and g. With g = -0.991 the peak lies at c = -1, where
      // the denominator is 0.000081 to the power 1.5 and the result about 24,700; at c = 1 it is
      // about 0.002. A g of 1 or -1 would allow a division by zero.
      return 1.5f * ((1.0f - g2) / (2.0f + g2)) * (1.0f + c2) / std::pow(std::fabs(1.0f + g2 - 2.0f * g * c), 1.5f);
   }

   // Alpha is carried through these helpers like the other channels, so averaging samples of alpha
   // 1 gives alpha 1 again.
   ColorF scaled(const ColorF& c, F32 k) { return ColorF(c.red * k, c.green * k, c.blue * k, c.alpha * k); }
   ColorF divided(const ColorF& c, F32 k) { return ColorF(c.red / k, c.green / k, c.blue / k, c.alpha / k); }
   ColorF sum(const ColorF& a, const ColorF& b)
   {
      return ColorF(a.red + b.red, a.green + b.green, a.blue + b.blue, a.alpha + b.alpha);
   }
   ColorF product(const ColorF& a, const ColorF& b)
   {
      return ColorF(a.red * b.red, a.green * b.green, a.blue * b.blue, a.alpha * b.alpha);
   }
}

Point3F ScatterSky::domePoint(F32 phi, F32 theta)
{
   Point3F v(std::sin(theta) * std::sin(phi), std::cos(theta) * std::sin(phi), std::cos(phi));
   if (v.len() > 0.0001f)
      v.normalize();
   // Subtracting the planet's radius moves the origin from the planet's centre to the viewer on
   // its surface: phi = 0 gives z = 6,578,000 - 6,378,000 = 200,000 units overhead.
   return Point3F(v.x * OuterRadiusUnits, v.y * OuterRadiusUnits, v.z * OuterRadiusUnits - PlanetRadiusUnits);
}

ScatterSky::ScatterSky()
{
   mNetFlags |= Ghostable | ScopeAlways;
   mTypeMask |= EnvironmentObjectType | LightObjectType;
   // These derived members have no initialisers of their own, so they are set here from the
   // default fields. mScale becomes 1 / (1.025 - 1) = 40.
   mRayleigh4Pi = mRayleighScattering * FourPi;
   mMie4Pi = mMieScattering * FourPi;
   mScale = 1.0f / (mOuterRadius - mInnerRadius);
   computeWavelength4();

   Point3F moon;
   MathUtils::getVectorFromAngles(moon, 0.0f, 45.0f * DegToRad);
   moon.normalize();
   // Stored as the direction moonlight travels, away from the moon; updateLighting negates it to
   // get the direction towards the moon.
   mMoonDirection = -moon;

   // The object owns this light from construction to destruction, because the ghost update reads
   // and writes it without a null check.
   mLight = LightManager::createLightInfo();
   mLight->type = LightInfo::Vector;
   generateSkyPoints();
}

ScatterSky::~ScatterSky()
{
   // onRemove already unsubscribes client objects; repeating it here ensures the signal holds no
   // pointer to a destroyed object.
   TimeOfDay::getTimeOfDaySignal().remove(this, &ScatterSky::onTimeOfDayChanged);
   delete mLight;
}

void ScatterSky::computeWavelength4()
{
   // getColor divides by these powers, so no wavelength may be 0. The defaults give 1 / 0.65^4 =
   // 5.6 for red and 1 / 0.475^4 = 19.6 for blue, which is why blue scatters about 3.5 times as
   // strongly.
   mWavelength4[0] = std::pow(mWavelength.red, 4.0f);
   mWavelength4[1] = std::pow(mWavelength.green, 4.0f);
   mWavelength4[2] = std::pow(mWavelength.blue, 4.0f);
}

void ScatterSky::generateSkyPoints()
{
   mSkySamplePoints.clear();
   // The ring lies 1.5 degrees from the zenith in steps of 18 degrees. The last point, at 20 * 18
   // = 360 degrees, falls on the first, so that direction counts twice in the ambient average.
   for (U32 j = 0; j < SkySamplePointCount; ++j)
      mSkySamplePoints.push_back(domePoint(0.02617994f, F32(j) * 0.31415927f));
}

void ScatterSky::initPersistFields()
{
   addGroup("ScatterSky", "Only azimuth and elevation are networked fields. To trigger a full update of all other "
                          "fields use the applyChanges ConsoleMethod.");
   // Plain fields are written straight into the members, with no dirty flag or mask bit set, so an
   // edit reaches the light and the clients only after inspectPostApply.
   addField("skyBrightness", TypeF32, Offset(mSkyBrightness, ScatterSky));
   addField("mieScattering", TypeF32, Offset(mMieScattering, ScatterSky));
   addField("rayleighScattering", TypeF32, Offset(mRayleighScattering, ScatterSky));
   addField("sunScale", TypeColorF, Offset(mSunScale, ScatterSky));
   addField("ambientScale", TypeColorF, Offset(mAmbientScale, ScatterSky));
   addField("exposure", TypeF32, Offset(mExposure, ScatterSky));
   endGroup("ScatterSky");

   addGroup("Orbit");
   // Azimuth and elevation go through setters because a change must also mark the lighting dirty
   // and queue the orbit block, and elevation must refresh the day phase.
   addSingleProtectedField("azimuth", TypeF32, Offset(mSunAzimuth, ScatterSky), &setAzimuthField, &defaultProtectedGetFn,
                           "The horizontal angle of the sun measured clockwise from the positive Y world axis. This "
                           "field is networked.");
   addSingleProtectedField("elevation", TypeF32, Offset(mSunElevation, ScatterSky), &setElevationField,
                           &defaultProtectedGetFn,
                           "The elevation angle of the sun above or below the horizon. This field is networked.");
   endGroup("Orbit");

   addGroup("Lighting");
   addField("castShadows", TypeBool, Offset(mCastShadows, ScatterSky));
   addField("brightness", TypeF32, Offset(mBrightness, ScatterSky), "The brightness of the ScatterSky's light object.");
   endGroup("Lighting");

   addGroup("Misc");
   addField("flareType", TypeLightFlareDataPtr, Offset(mFlareData, ScatterSky));
   addField("flareScale", TypeF32, Offset(mFlareScale, ScatterSky));
   endGroup("Misc");

   addGroup("Night");
   addField("nightColor", TypeColorF, Offset(mNightColor, ScatterSky));
   addField("moonEnabled", TypeBool, Offset(mMoonEnabled, ScatterSky));
   addField("moonTexture", TypeImageFilename, Offset(mMoonTextureName, ScatterSky));
   addField("moonScale", TypeF32, Offset(mMoonScale, ScatterSky));
   addField("moonTint", TypeColorF, Offset(mMoonTint, ScatterSky));
   addField("useNightCubemap", TypeBool, Offset(mUseNightCubemap, ScatterSky));
   addField("nightCubemap", TypeCubemapName, Offset(mNightCubemapName, ScatterSky));
   endGroup("Night");

   LightManager::initLightFields();
   Parent::initPersistFields();
}

bool ScatterSky::setAzimuthField(ConsoleObject* object, const char* data)
{
   static_cast<ScatterSky*>(object)->setAzimuth(dAtof(data));
   // The setter has already stored the parsed value, so false keeps the console from writing the
   // member itself.
   return false;
}

bool ScatterSky::setElevationField(ConsoleObject* object, const char* data)
{
   static_cast<ScatterSky*>(object)->setElevation(dAtof(data));
   return false;
}

bool ScatterSky::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (isClientObject())
      TimeOfDay::getTimeOfDaySignal().notify(this, &ScatterSky::onTimeOfDayChanged, 0.5f);
   setGlobalBounds();
   resetWorldBox();
   addToScene();
   // The moon and cube map are graphics resources, so only client objects load them. Names
   // received before this point are picked up here, since unpackUpdate skips the loading until the
   // object is added.
   if (isClientObject())
   {
      initMoon();
      findNightCubemap();
   }
   return true;
}

void ScatterSky::onRemove()
{
   removeFromScene();
   if (isClientObject())
      TimeOfDay::getTimeOfDaySignal().remove(this, &ScatterSky::onTimeOfDayChanged);
   Parent::onRemove();
}

void ScatterSky::inspectPostApply()
{
   mDirty = true;
   // All bits are set, so both the orbit and the settings block are sent.
   setMaskBits(0xFFFFFFFFu);
}

void ScatterSky::setAzimuth(F32 azimuth)
{
   mSunAzimuth = azimuth;
   mDirty = true;
   setMaskBits(ScatterSkyOrbitMask);
}

void ScatterSky::setElevation(F32 elevation)
{
   mSunElevation = elevation;
   // Adding or subtracting 360 until the angle lies in [0, 360) ends on the remainder; in one step, so a
   // huge value cannot keep the loop going, and a non-finite one counts as 0.
   F32 reduced = 0.0f;
   if (std::isfinite(elevation))
   {
      // fmod keeps the sign of its input: -30 stays -30, becomes 330 and gives a day phase of 330
      // / 180 = 1.83.
      reduced = std::fmod(elevation, 360.0f);
      if (reduced < 0.0f)
         reduced += 360.0f;
      // A tiny negative angle such as -0.000001 rounds to exactly 360 when 360 is added; this
      // brings it back to 0 and keeps the day phase below 2.
      if (reduced >= 360.0f)
         reduced -= 360.0f;
   }
   mDayPhase = reduced / 180.0f;
   mDirty = true;
   setMaskBits(ScatterSkyOrbitMask);
}

void ScatterSky::onTimeOfDayChanged(TimeOfDay* timeOfDay, F32)
{
   // The time of day reports radians, while the members and setters here use degrees.
   const F32 elevation = timeOfDay->getElevation() * RadToDeg;
   const F32 azimuth = timeOfDay->getAzimuth() * RadToDeg;
   setElevation(elevation);
   mSunAzimuth = azimuth;
   mDirty = true;
   setMaskBits(ScatterSkyOrbitMask);
}

void ScatterSky::submitLights(LightManager* manager, bool)
{
   // However many changes came since the last call, they cost one recompute: 10 fog, 21 ambient
   // and 10 sun samples, 41 getColor calls with the default ring. Without a manager the recompute
   // still happens.
   if (mDirty)
   {
      updateLighting();
      mDirty = false;
   }
   if (manager)
      manager->setSpecialLight(0, mLight);
}

void ScatterSky::buildCurves()
{
   // The curves are constant, so they are filled once; adding the points again would duplicate
   // them.
   if (mSunCurve.getCount() > 0)
      return;
   // x is the day phase, where 0.1 is 18 degrees. The sun is at half strength on the horizon, full
   // from 18 degrees up and gone 18 degrees below. The values at 0 and 2 match, so the wrap at 360
   // degrees causes no jump.
   const std::pair<F32, F32> sun[] = {{0.0f, 0.5f}, {0.1f, 1.0f}, {0.9f, 1.0f}, {1.0f, 0.5f},
                                      {1.1f, 0.0f}, {1.9f, 0.0f}, {2.0f, 0.5f}};
   for (const auto& [x, value] : sun)
      mSunCurve.addPoint(value, x);
   // Moonlight starts at 1.1, where the sun has just reached 0, and is back to 0 at 1.9, where the
   // sun returns, so the switch between the two directions happens with both lights dark.
   const std::pair<F32, F32> moon[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.1f, 0.0f}, {1.2f, 0.5f},
                                       {1.3f, 1.0f}, {1.8f, 0.5f}, {1.9f, 0.0f}, {2.0f, 0.0f}};
   for (const auto& [x, value] : moon)
      mMoonCurve.addPoint(value, x);
}

void ScatterSky::updateLighting()
{
   buildCurves();
   F32 factor = mSunCurve.getVal(mDayPhase);
   mNightBlend = 1.0f - factor;

   Point3F towardsLight;
   // The exact comparison holds when the sun curve gives 0, as between phases 1.1 and 1.9. From
   // here on factor means moon strength instead of sun strength.
   if (mNightBlend == 1.0f)
   {
      towardsLight = -mMoonDirection;
      factor = mMoonCurve.getVal(mDayPhase);
   }
   else
   {
      // Azimuth is clamped, not wrapped: 365 becomes 359. The comparisons are ordered so that a
      // NaN ends as 0.
      const F32 az = mSunAzimuth > 359.0f ? 359.0f : (mSunAzimuth > 0.0f ? mSunAzimuth : 0.0f);
      const F32 el = std::clamp(mSunElevation, -360.0f, 360.0f);
      MathUtils::getVectorFromAngles(towardsLight, az * DegToRad, el * DegToRad);
      towardsLight.normalize();
   }
   // The light wants the direction its rays travel, while mLightDirection points towards the
   // source. The latter must be set before computeColors, because getColor reads it.
   mLight->setDirection(-towardsLight);
   mLight->brightness = mBrightness * factor;
   mLightDirection = towardsLight;

   computeColors();
   // This lifts the ambient while the moon is weak: at phase 1.1 the moon factor is 0 and the
   // ambient triples, at 1.2 it is 0.5 and doubles, at 1.3 it is 1 and nothing is added.
   if (mNightBlend == 1.0f)
      mAmbientColor = sum(mAmbientColor, scaled(mAmbientColor, 2.0f * (1.0f - factor)));

   mLight->ambient = mAmbientColor;
   mLight->color = mSunColor;
   // Shadows stop once the sun or moon factor falls to 0.1, and also when sun and ambient colours
   // are equal.
   mLight->castShadows = mCastShadows && mSunColor != mAmbientColor && factor > 0.1f;

   if (gClientSceneGraph)
   {
      // The fog data is read, changed and written back so that its other settings survive. On a
      // process without a client scene the pointer is null and the step is skipped.
      SceneFogData fog = gClientSceneGraph->getFogData();
      fog.color = mFogColor;
      gClientSceneGraph->setFogData(fog);
   }
}

void ScatterSky::computeColors()
{
   // The three samplers add into their output, so it has to start at zero or the previous colours
   // would leak into the new averages.
   mFogColor.set(0.0f, 0.0f, 0.0f, 0.0f);
   mAmbientColor.set(0.0f, 0.0f, 0.0f, 0.0f);
   mSunColor.set(0.0f, 0.0f, 0.0f, 0.0f);
   getFogColor(&mFogColor);
   getAmbientColor(&mAmbientColor);
   getSunColor(&mSunColor);

   // The scales apply before the night blend, so they do not tint the night colour or the moon.
   mAmbientColor = product(mAmbientColor, mAmbientScale);
   mSunColor = product(mSunColor, mSunScale);

   const F32 n = mNightBlend;
   // With n = 0 the daytime colours stay, with n = 1 the night values replace them; at phase 0 the
   // sun factor is 0.5, so each is an even mix.
   mFogColor.interpolate(mFogColor, mNightColor, n);
   mFogColor.alpha = 1.0f;
   mAmbientColor.interpolate(mAmbientColor, mNightColor, n);
   mSunColor.interpolate(mSunColor, mMoonTint, n);
}

void ScatterSky::getColor(const Point3F& pos, ColorF* out)
{
   ++mColorCalls;
   const F32 scaleOverScaleDepth = mScale / mRayleighScaleDepth;
   const F32 rayleighBrightness = mRayleighScattering * mSkyBrightness;
   const F32 mieBrightness = mMieScattering * mSkyBrightness;
   const Point3F invWave(1.0f / mWavelength4[0], 1.0f / mWavelength4[1], 1.0f / mWavelength4[2]);

   // The factor is 1 / 6,378,000, so the planet's radius becomes 1. Adding mInnerRadius then
   // measures from the planet's centre, with the camera at height 1: a point 200,000 units
   // overhead lands at z = 1.031.
   Point3F p = pos * 1.5678895692872175e-7f;
   p.z += mInnerRadius;

   const Point3F camera(0.0f, 0.0f, 1.0f);
   Point3F ray = p - camera;
   const F32 far = ray.len();
   // A point on the camera itself has no direction; the test avoids dividing by zero.
   if (far > 0.0001f)
      ray /= far;

   // With mInnerRadius at 1 the exponent is 0 and depth is 1.
   const F32 depth = std::exp(scaleOverScaleDepth * (mInnerRadius - 1.0f));
   const F32 startOffset = depth * scatterScale(mDot(ray, camera));

   const F32 sampleLength = far * 0.5f;
   const F32 scaledLength = sampleLength * mScale;
   const Point3F sampleRay = ray * sampleLength;
   // The ray is cut in two and each half is sampled at its middle, at one and three quarters of
   // its length.
   Point3F s = camera + sampleRay * 0.5f;
   Point3F front(0.0f, 0.0f, 0.0f);
   for (U32 i = 0; i < 2; ++i)
   {
      const F32 height = s.len();
      const F32 lightAngle = mDot(mLightDirection, s) / height;
      const F32 cameraAngle = mDot(ray, s) / height;
      // Air between the sample and the light is added to the air along the view ray, less the part
      // beyond the sample. Each channel then fades exponentially with that amount.
      const F32 scatter = startOffset + depth * (scatterScale(lightAngle) - scatterScale(cameraAngle));
      const Point3F attenuation(std::exp(-scatter * (invWave.x * mRayleigh4Pi + mMie4Pi)),
                                std::exp(-scatter * (invWave.y * mRayleigh4Pi + mMie4Pi)),
                                std::exp(-scatter * (invWave.z * mRayleigh4Pi + mMie4Pi)));
      front += attenuation * (depth * scaledLength);
      s += sampleRay;
   }

   const Point3F mieColor = front * mieBrightness;
   const Point3F rayleighColor(front.x * invWave.x * rayleighBrightness, front.y * invWave.y * rayleighBrightness,
                               front.z * invWave.z * rayleighBrightness);

   // d points from the sky back to the camera, so looking straight at the light gives a cosine of
   // -1, where the negative asymmetry puts the glow.
   Point3F d = camera - p;
   d.normalize();
   const F32 cosAngle = mDot(mLightDirection, d) / d.len();
   const F32 phase = miePhase(cosAngle, cosAngle * cosAngle, -0.991f, 0.982081f);

   const Point3F colour = rayleighColor + mieColor * phase;
   // The exposure curve squeezes any non-negative brightness into 0 to 1: with exposure 1, a value
   // of 1 gives 0.63 and large values approach 1.
   Point3F e(1.0f - std::exp(-mExposure * colour.x), 1.0f - std::exp(-mExposure * colour.y),
             1.0f - std::exp(-mExposure * colour.z));
   const bool valid = e.x >= 0.0f && e.x <= 1.0f && e.y >= 0.0f && e.y <= 1.0f && e.z >= 0.0f && e.z <= 1.0f;
   if (!valid)
   {
      const F32 length = e.len();
      if (length > 0.0f)
         e /= length;
   }
   out->set(e.x, e.y, e.z, 1.0f);
}

void ScatterSky::getSunColor(ColorF* out)
{
   Point3F p = mLightDirection * OuterRadiusUnits;
   p.z -= 200000.0f;
   // The first sample looks straight at the light; each later one shifts by half the outer radius
   // along +X, up to 29,601,000 units. The factor 0.1 below must match the count of ten.
   for (U32 i = 0; i < 10; ++i)
   {
      ColorF colour;
      getColor(p, &colour);
      *out = sum(*out, colour);
      p.x += 3289000.0f;
   }
   *out = scaled(*out, 0.1f);
}

void ScatterSky::getAmbientColor(ColorF* out)
{
   const F32 mie = mMieScattering;
   // getColor reads this member, so zeroing it removes the Mie glow from the ambient. mMie4Pi is
   // left alone, so Mie attenuation still applies. The value must be restored before returning.
   mMieScattering = 0.0f;
   for (const Point3F& point : mSkySamplePoints)
   {
      ColorF colour;
      getColor(point, &colour);
      *out = sum(*out, colour);
   }
   if (!mSkySamplePoints.empty())
      *out = divided(*out, F32(mSkySamplePoints.size()));
   mMieScattering = mie;
}

void ScatterSky::getFogColor(ColorF* out)
{
   const F32 brightness = mSkyBrightness;
   // Fog is sampled at a quarter of the sky's brightness, again through the member getColor reads,
   // and restored at the end.
   mSkyBrightness *= 0.25f;
   F32 yaw0 = 0.0f, pitch = 0.0f;
   MathUtils::getAnglesFromVector(Point3F(0.0f, 1.0f, 0.0f), yaw0, pitch);
   // Only the yaw of +Y is kept; the pitch is replaced by 10 degrees. With the 5 degree step the
   // yaw offsets run 0 to 30, then -5, -10 and -15.
   pitch = 0.174532935f;
   F32 yaw = yaw0;
   F32 yawBack = yaw0;
   const F32 step = 0.0872664675f;
   for (U32 i = 0; i < 10; ++i)
   {
      Point3F v;
      MathUtils::getVectorFromAngles(v, yaw, pitch);
      const Point3F p(v.x * OuterRadiusUnits, v.y * OuterRadiusUnits - PlanetRadiusUnits, v.z * OuterRadiusUnits);
      ColorF colour;
      getColor(p, &colour);
      *out = sum(*out, colour);
      // Seven samples turning one way from straight ahead, then three the other way.
      if (i <= 5)
         yaw += step;
      else
      {
         yawBack -= step;
         yaw = yawBack;
      }
      yaw = std::fmod(yaw, 2.0f * Pi);
   }
   *out = divided(*out, 10.0f);
   mSkyBrightness = brightness;
}

U32 ScatterSky::packUpdate(NetConnection* conn, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(conn, mask, stream);
   if (stream->writeFlag((mask & ScatterSkyOrbitMask) != 0))
   {
      stream->write(mSunAzimuth);
      stream->write(mSunElevation);
   }
   if (stream->writeFlag((mask & ScatterSkyUpdateMask) != 0))
   {
      stream->write(mRayleighScattering);
      // A plain edit of the scattering fields leaves the 4 pi products stale, so they are
      // refreshed just before being sent.
      mRayleigh4Pi = mRayleighScattering * FourPi;
      stream->write(mRayleigh4Pi);
      stream->write(mMieScattering);
      mMie4Pi = mMieScattering * FourPi;
      stream->write(mMie4Pi);
      stream->write(mSkyBrightness);
      stream->write(mMieAsymmetry);
      stream->write(mInnerRadius);
      stream->write(mOuterRadius);
      stream->write(mScale);

      stream->writeColorF(mWavelength);
      stream->write(mWavelength4[0]);
      stream->write(mWavelength4[1]);
      stream->write(mWavelength4[2]);
      stream->write(mRayleighScaleDepth);
      stream->write(mMieScaleDepth);

      stream->writeColorF(mNightColor);
      stream->writeColorF(mAmbientScale);
      stream->writeColorF(mSunScale);

      stream->write(mExposure);
      stream->write(mBrightness);
      stream->writeFlag(mCastShadows);
      stream->write(mFlareScale);
      DataBlockNet::writeId(stream, mFlareData);

      stream->writeFlag(mMoonEnabled);
      stream->write(mMoonTextureName);
      stream->write(mMoonScale);
      stream->writeColorF(mMoonTint);

      stream->writeFlag(mUseNightCubemap);
      stream->write(mNightCubemapName);

      mLight->packExtended(stream);
   }
   return retMask;
}

void ScatterSky::unpackUpdate(NetConnection* conn, BitStream* stream)
{
   Parent::unpackUpdate(conn, stream);
   if (stream->readFlag())
   {
      F32 azimuth = 0.0f, elevation = 0.0f;
      stream->read(&azimuth);
      stream->read(&elevation);
      // The day phase is not sent; setElevation derives it again on the client. Both setters mark
      // the lighting dirty, so an orbit-only update needs nothing more.
      setAzimuth(azimuth);
      setElevation(elevation);
   }
   if (!stream->readFlag())
      return;

   stream->read(&mRayleighScattering);
   stream->read(&mRayleigh4Pi);
   stream->read(&mMieScattering);
   stream->read(&mMie4Pi);
   stream->read(&mSkyBrightness);
   stream->read(&mMieAsymmetry);
   stream->read(&mInnerRadius);
   stream->read(&mOuterRadius);
   stream->read(&mScale);

   ColorF wavelength(0.0f, 0.0f, 0.0f, 1.0f);
   stream->readColorF(wavelength);
   stream->read(&mWavelength4[0]);
   stream->read(&mWavelength4[1]);
   stream->read(&mWavelength4[2]);
   // The wavelength is compared after the powers are read, so a changed wavelength replaces the
   // received powers with ones computed from it.
   if (wavelength != mWavelength)
   {
      mWavelength = wavelength;
      computeWavelength4();
   }
   stream->read(&mRayleighScaleDepth);
   stream->read(&mMieScaleDepth);

   stream->readColorF(mNightColor);
   stream->readColorF(mAmbientScale);
   stream->readColorF(mSunScale);

   stream->read(&mExposure);
   stream->read(&mBrightness);
   mCastShadows = stream->readFlag();
   stream->read(&mFlareScale);
   mFlareData =
      DataBlockNet::readDataBlock<LightFlareData>(stream, "ScatterSky::unpackUpdate() - invalid LightFlareData!");

   mMoonEnabled = stream->readFlag();
   DataBlockNet::readFileName(stream, mMoonTextureName, "moon texture");
   stream->read(&mMoonScale);
   stream->readColorF(mMoonTint);

   mUseNightCubemap = stream->readFlag();
   stream->read(mNightCubemapName);

   mLight->unpackExtended(stream);

   // Before the object is added, onAdd will do the loading and mDirty is still true from
   // construction. Later updates must reload, since the texture or cube map name may have changed.
   if (isProperlyAdded())
   {
      mDirty = true;
      initMoon();
      findNightCubemap();
   }
}

ConsoleMethod(ScatterSky, applyChanges, void, 2, 2, "Apply a full network update of all fields to all clients.")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   // Scripts call this after setting plain fields, which send nothing by themselves.
   object->inspectPostApply();
}
