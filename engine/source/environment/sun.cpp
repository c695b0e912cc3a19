// Sun: fields and console methods, the light from the angles, the animation, the time-of-day handler and
// the ghost update. The corona and flare are drawn in sunRender.cpp.
#include "environment/sun.h"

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
#include "sim/netConnection.h"

#include <algorithm>

// Keeps one directional light in step with two angles in degrees. The animation, the time-of-day
// handler, an inspector apply and a ghost update change the public fields, and updateLighting then
// derives the light from them. The first three also raise SunUpdateMask, which makes packUpdate
// send the whole set of fields for unpackUpdate to read back in the same order. The light itself
// is created in the constructor, because a ghost's update can write into it before onAdd has run.
IMPLEMENT_CO_NETOBJECT_V1(Sun);

namespace
{
   constexpr F32 DegToRad = 3.14159265358979f / 180.0f;
   constexpr F32 RadToDeg = 180.0f / 3.14159265358979f;
}

Sun::Sun()
{
   mTypeMask |= EnvironmentObjectType | LightObjectType;
   mNetFlags |= Ghostable | ScopeAlways;
   mLight = LightManager::createLightInfo();
   mLight->type = LightInfo::Vector;
}

Sun::~Sun()
{
   // Repeated from onRemove, since a handler still connected after destruction would be called on
   // freed memory.
   TimeOfDay::getTimeOfDaySignal().remove(this, &Sun::onTimeOfDayChanged);
   delete mLight;
}

void Sun::initPersistFields()
{
   addGroup("Orbit");
   addField("azimuth", TypeF32, Offset(mSunAzimuth, Sun),
            "The horizontal angle of the sun measured clockwise from the positive Y world axis.");
   addField("elevation", TypeF32, Offset(mSunElevation, Sun), "The elevation angle of the sun above or below the horizon.");
   endGroup("Orbit");

   addGroup("Lighting");
   addField("color", TypeColorF, Offset(mLightColor, Sun), "Color shading applied to surfaces in direct contact with light source.");
   addField("ambient", TypeColorF, Offset(mLightAmbient, Sun),
            "Color shading applied to surfaces not in direct contact with light source, such as in the shadows or interiors.");
   addField("brightness", TypeF32, Offset(mBrightness, Sun), "Adjust the Sun's global contrast/intensity");
   addField("castShadows", TypeBool, Offset(mCastShadows, Sun), "Enables/disables shadows cast by objects due to Sun light");
   endGroup("Lighting");

   addGroup("Corona");
   addField("coronaEnabled", TypeBool, Offset(mCoronaEnabled, Sun));
   addField("coronaTexture", TypeImageFilename, Offset(mCoronaTextureName, Sun));
   addField("coronaScale", TypeF32, Offset(mCoronaScale, Sun));
   addField("coronaTint", TypeColorF, Offset(mCoronaTint, Sun));
   addField("coronaUseLightColor", TypeBool, Offset(mCoronaUseLightColor, Sun));
   endGroup("Corona");

   addGroup("Misc");
   addField("flareType", TypeLightFlareDataPtr, Offset(mFlareData, Sun), "Datablock for the flare and corona produced by the Sun");
   addField("flareScale", TypeF32, Offset(mFlareScale, Sun), "Changes the size and intensity of the flare");
   endGroup("Misc");

   LightManager::initLightFields();
   Parent::initPersistFields();
}

bool Sun::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Both sides listen: a listen server's own clock moves the server object as well.
   TimeOfDay::getTimeOfDaySignal().notify(this, &Sun::onTimeOfDayChanged, 0.5f);
   setGlobalBounds();
   resetWorldBox();
   setRenderTransform(mObjToWorld);
   addToScene();
   // A ghost depends on these two calls: unpackUpdate skips them as long as the object is not yet
   // added.
   initCorona();
   updateLighting();
   return true;
}

void Sun::onRemove()
{
   TimeOfDay::getTimeOfDaySignal().remove(this, &Sun::onTimeOfDayChanged);
   removeFromScene();
   Parent::onRemove();
}

void Sun::inspectPostApply()
{
   updateLighting();
   setMaskBits(SunUpdateMask);
}

void Sun::updateLighting()
{
   // Only the light sees the limited angles; the fields keep what was set. An azimuth of 359.5
   // lights from 359, and one that is not a number fails both comparisons and becomes 0.
   const F32 az = mSunAzimuth > 359.0f ? 359.0f : (mSunAzimuth > 0.0f ? mSunAzimuth : 0.0f);
   const F32 el = std::clamp(mSunElevation, -360.0f, 360.0f);
   Point3F towardsSun;
   MathUtils::getVectorFromAngles(towardsSun, az * DegToRad, el * DegToRad);
   towardsSun.normalize();
   // The angles point at the sun, but the light's direction is the way its rays travel, hence the
   // minus sign. The corona and flare are placed by subtracting this direction again.
   mLight->setDirection(-towardsSun);
   mLight->brightness = mBrightness;

   // Clamped before the comparison below, so two colours that become equal by clamping also cast
   // no shadows.
   mLightColor.clamp();
   mLightAmbient.clamp();
   mLight->color = mLightColor;
   mLight->ambient = mLightAmbient;
   // A light as bright as its ambient would give shadows of the same colour as the lit side.
   mLight->castShadows = mCastShadows && mLightColor != mLightAmbient;
}

// Only records the run; advanceTime moves the sun from its next call on. Calling this during a run
// replaces it, and a duration of 0 or less ends at the first step without moving anything.
void Sun::animate(F32 duration, F32 startAzimuth, F32 endAzimuth, F32 startElevation, F32 endElevation)
{
   mAnimDuration = duration;
   mAnimStartAzimuth = startAzimuth;
   mAnimEndAzimuth = endAzimuth;
   mAnimStartElevation = startElevation;
   mAnimEndElevation = endElevation;
   mAnimElapsed = 0.0f;
   mAnimating = true;
}

void Sun::advanceTime(F32 timeDelta)
{
   if (!mAnimating)
      return;
   // Tested before the time is added, so a run ends on the call after its duration is used up, and
   // the division below is not reached with a duration of 0.
   if (mAnimDuration <= mAnimElapsed)
   {
      mAnimating = false;
      mAnimElapsed = 0.0f;
      return;
   }
   mAnimElapsed += timeDelta;
   const F32 t = mAnimElapsed / mAnimDuration;
   F32 az = mAnimStartAzimuth * (1.0f - t) + mAnimEndAzimuth * t;
   F32 el = mAnimStartElevation * (1.0f - t) + mAnimEndElevation * t;
   // A run across the 0 mark is given with an end above 360: from 350 to 370, t = 0.75 gives 365,
   // stored as 5. At most one turn is taken off.
   if (az > 360.0f)
      az -= 360.0f;
   if (el > 360.0f)
      el -= 360.0f;

   mSunAzimuth = az;
   updateLighting();
   setMaskBits(SunUpdateMask);
   mSunElevation = el;
   updateLighting();
   setMaskBits(SunUpdateMask);
}

void Sun::onTimeOfDayChanged(TimeOfDay* timeOfDay, F32)
{
   // The clock keeps radians and the fields hold degrees, so 1.5708 becomes about 90. Both angles
   // come from the clock object, and they overwrite what an edit or a running animation left
   // there.
   mSunElevation = timeOfDay->getElevation() * RadToDeg;
   updateLighting();
   setMaskBits(SunUpdateMask);
   mSunAzimuth = timeOfDay->getAzimuth() * RadToDeg;
   updateLighting();
   setMaskBits(SunUpdateMask);
}

void Sun::submitLights(LightManager* manager, bool)
{
   // The manager is handed the pointer but not the ownership; the destructor deletes the light.
   if (manager)
      manager->setSpecialLight(0, mLight);
}

U32 Sun::packUpdate(NetConnection* conn, U32 mask, BitStream* stream)
{
   Parent::packUpdate(conn, mask, stream);
   // One bit covers every field, so a changed angle resends the colours, flare and corona too. The
   // order of writes is the wire format: a field added here needs its read at the same place in
   // unpackUpdate.
   if (stream->writeFlag((mask & SunUpdateMask) != 0))
   {
      stream->write(mSunAzimuth);
      stream->write(mSunElevation);
      stream->writeColorF(mLightColor);
      stream->writeColorF(mLightAmbient);
      stream->write(mBrightness);
      stream->writeFlag(mCastShadows);
      stream->write(mFlareScale);

      DataBlockNet::writeId(stream, mFlareData);

      stream->writeFlag(mCoronaEnabled);
      stream->write(mCoronaTextureName);
      stream->write(mCoronaScale);
      stream->writeColorF(mCoronaTint);
      stream->writeFlag(mCoronaUseLightColor);

      mLight->packExtended(stream);
   }
   return 0;
}

void Sun::unpackUpdate(NetConnection* conn, BitStream* stream)
{
   Parent::unpackUpdate(conn, stream);
   if (stream->readFlag())
   {
      stream->read(&mSunAzimuth);
      stream->read(&mSunElevation);
      stream->readColorF(mLightColor);
      stream->readColorF(mLightAmbient);
      stream->read(&mBrightness);
      mCastShadows = stream->readFlag();
      stream->read(&mFlareScale);

      mFlareData = DataBlockNet::readDataBlock<LightFlareData>(stream, "Sun::unpackUpdate() - invalid LightFlareData!");

      mCoronaEnabled = stream->readFlag();
      DataBlockNet::readFileName(stream, mCoronaTextureName, "corona texture");
      stream->read(&mCoronaScale);
      stream->readColorF(mCoronaTint);
      mCoronaUseLightColor = stream->readFlag();

      mLight->unpackExtended(stream);
   }
   if (isProperlyAdded())
   {
      initCorona();
      updateLighting();
   }
}

ConsoleMethod(Sun, apply, void, 2, 2, "")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   object->inspectPostApply();
}

ConsoleMethod(Sun, animate, void, 7, 7,
              "animate( F32 duration, F32 startAzimuth, F32 endAzimuth, F32 startElevation, F32 endElevation )")
{
   VARNOK_UNUSED(argc);
   // The script's own arguments start at argv[2], which is why five values need a count of 7.
   object->animate(dAtof(argv[2]), dAtof(argv[3]), dAtof(argv[4]), dAtof(argv[5]), dAtof(argv[6]));
}
