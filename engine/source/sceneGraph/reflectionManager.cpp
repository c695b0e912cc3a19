// The reflection manager: scoring and budgeted updates, the statistics, the refraction copy and the
// reflection texture format.
#include "sceneGraph/reflectionManager.h"

#include "console/console.h"
#include "gfx/gfxConsoleEnums.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTarget.h"
#include "gui/3d/cameraQuery.h"
#include "platform/platformTime.h"
#include "platform/platformTimer.h"
#include "platform/profiler.h"
#include "sceneGraph/reflector.h"

#include <algorithm>
#include <cstdio>

// Spends a limited time per view on refreshing reflections and keeps one shared copy of the screen
// for refraction. Owners put reflectors into a list without handing over ownership; update scores
// them against the view, sorts the list itself by score and renders from the top until the budget
// is used. The refraction copy follows device events instead: a frame start marks it stale, and
// the next request for it makes the copy.
ReflectionManager::ReflectionManager() : mTimer(PlatformTimer::create())
{
   GFXDevice::getDeviceEventSignal().notify(this, &ReflectionManager::_handleDeviceEvent, 0.5f);
}

ReflectionManager::~ReflectionManager()
{
   GFXDevice::getDeviceEventSignal().remove(this, &ReflectionManager::_handleDeviceEvent);
   delete mTimer;
}

ReflectionManager* ReflectionManager::get()
{
   // Held by pointer and not deleted here, so a reflector destroyed late in shutdown can still
   // unregister itself.
   static ReflectionManager* manager = new ReflectionManager;
   return manager;
}

void ReflectionManager::setTimer(PlatformTimer* timer)
{
   delete mTimer;
   mTimer = timer ? timer : PlatformTimer::create();
}

void ReflectionManager::registerReflector(ReflectorBase* reflector)
{
   // A second entry would have the same reflector scored and rendered twice in one update.
   if (reflector && !mReflectors.contains(reflector))
      mReflectors.push_back(reflector);
}

void ReflectionManager::unregisterReflector(ReflectorBase* reflector)
{
   // A reflector that is not listed gives -1 and is ignored, so unregistering twice does no harm.
   const S32 at = mReflectors.find_next(reflector);
   if (at != -1)
      mReflectors.erase(U32(at));
}

void ReflectionManager::update(F32 timeSlice, const Point2I& viewportExtent, const CameraQuery& query)
{
   GFXDevice* device = GFX;
   if (device)
      device->enterDebugEvent(ColorI(255, 255, 255, 255), "UpdateReflections");
   // With no reflectors the statistics keep their last values; the debug event still has to be
   // closed on this way out.
   if (mReflectors.empty())
   {
      if (device)
         device->leaveDebugEvent();
      return;
   }

   PROFILE_SCOPE(ReflectionManager_Update);
   // A slice of 0.5 gives 5 ms; a negative slice is raised to 0 before the unsigned conversion.
   const U32 targetMs = U32(std::max(F32(FrameBudgetMs) * timeSlice, 0.0f));

   ReflectUpdateParams params;
   params.query = &query;
   params.viewportExtent = viewportExtent;
   // A viewport of zero height falls back to a square aspect, which avoids a division by zero.
   const F32 aspect = viewportExtent.y != 0 ? F32(viewportExtent.x) / F32(viewportExtent.y) : 1.0f;
   // The frustum and the start time must be set before scoring, because calcScore tests the
   // owner's box against the one and measures the reflector's age from the other.
   params.culler.set(false, query.fov, aspect, query.nearPlane, query.farPlane, query.cameraMatrix);
   params.startOfUpdateMs = Platform::getVirtualMilliseconds();

   for (ReflectorBase* reflector : mReflectors)
      reflector->calcScore(params);
   // Highest score first; equal scores keep their registration order.
   std::stable_sort(mReflectors.begin(), mReflectors.end(),
                    [](const ReflectorBase* a, const ReflectorBase* b) { return a->score > b->score; });

   mTimer->getElapsedMs();
   mTimer->reset();
   U32 numUpdated = 0;
   // A copy: an owner may unregister its reflector from inside its render.
   const Vector<ReflectorBase*> sorted = mReflectors;
   for (ReflectorBase* reflector : sorted)
   {
      // The list is sorted, so the first score that is not positive ends the work: whatever
      // follows is culled, occluded, disabled or not yet due.
      if (!(reflector->score > 0.0f))
         break;
      reflector->updateReflection(params);
      // Restarts the reflector's ageing. At priority 1 and maxRateMs 15 it scores 0 until 15 ms
      // have passed, and 2 after 45 ms.
      reflector->lastUpdateMs = params.startOfUpdateMs;
      ++numUpdated;
      // Checked after the render, so the top reflector runs even on a budget of 0 and the last one
      // may overrun. With a 5 ms budget, a reading of exactly 5 still lets another start.
      if (mTimer->getElapsedMs() > targetMs)
         break;
   }
   const U32 elapsedMs = mTimer->getElapsedMs();

   // Counts the occlusion results that scoring stored above; no query is read again here.
   U32 numOccluded = 0;
   for (const ReflectorBase* reflector : mReflectors)
      if (reflector->isOccluded())
         ++numOccluded;

   const GFXTextureUsage& profile = ReflectRenderTargetProfile;
   char stats[256];
   // Name, live texture count and size in megabytes: 3145728 bytes print as 3.00.
   std::snprintf(stats, sizeof(stats), "%s %d %0.2f\n", profile.getName().utf8(), profile.activeCount,
                 F32(profile.activeBytes) / 1024.0f / 1024.0f);
   Con::setVariable("$Reflect::textureStats", stats);
   Con::setIntVariable("$Reflect::renderTargetsAllocated", profile.allocatedCount);
   Con::setIntVariable("$Reflect::poolSize", profile.activeCount);
   Con::setIntVariable("$Reflect::numObjects", S32(mReflectors.size()));
   Con::setIntVariable("$Reflect::numVisible", 0);
   Con::setIntVariable("$Reflect::numOccluded", S32(numOccluded));
   Con::setIntVariable("$Reflect::numUpdated", S32(numUpdated));
   Con::setIntVariable("$Reflect::elapsed", S32(elapsedMs));

   if (device)
      device->leaveDebugEvent();
}

GFXTexHandle ReflectionManager::allocRenderTarget(const Point2I& size)
{
   GFXTexHandle texture;
   // Without a device, or with an edge of 0 or less, the handle stays null; the test also keeps
   // negative sizes from the unsigned casts below.
   if (GFX && size.x > 0 && size.y > 0)
   {
      char description[128];
      std::snprintf(description, sizeof(description), "%s() - mReflectTex (line %d)",
                    "ReflectionManager::allocRenderTarget", 185);
      texture.set(U32(size.x), U32(size.y), mReflectFormat, &ReflectRenderTargetProfile, description, 1, 0);
   }
   return texture;
}

GFXTexHandle ReflectionManager::getRefractTex()
{
   GFXDevice* device = GFX;
   GFXTarget* target = device ? device->getActiveRenderTarget() : nullptr;
   if (!target)
      return mRefractTex;

   const Point2I targetSize = target->getSize();
   // Fractions are cut off: at scale 0.5 a 1280x720 target gives 640x360, and a target one pixel
   // wide gives 0, which leaves the existing copy as it is.
   const U32 width = U32(std::max(F32(targetSize.x) * mRefractTexScale, 0.0f));
   const U32 height = U32(std::max(F32(targetSize.y) * mRefractTexScale, 0.0f));
   const GFXFormat format = target->getFormat();
   if (width == 0 || height == 0)
      return mRefractTex;

   // A change in the target's size or format re-makes the texture, and the new one must be filled
   // even if this frame's copy was already taken.
   if (mRefractTex.isNull() || mRefractTex.getWidth() != width || mRefractTex.getHeight() != height ||
       mRefractTex.getFormat() != format)
   {
      mRefractTex.set(width, height, format, &RefractTextureProfile, "mRefractTex", 1, 0);
      mUpdateRefract = true;
   }
   // The first call in a frame fixes what refraction sees; later calls return the same picture,
   // without anything drawn since.
   if (mUpdateRefract && !mRefractTex.isNull())
   {
      target->resolveTo(mRefractTex);
      mUpdateRefract = false;
   }
   return mRefractTex;
}

bool ReflectionManager::_handleDeviceEvent(U32 event)
{
   switch (event)
   {
   case DeviceDestroyed:
      // Lets go of the texture along with its device; the null handle makes the next getRefractTex
      // create a new one.
      mRefractTex = nullptr;
      break;
   case StartOfFrame:
      mUpdateRefract = true;
      break;
   default:
      break;
   }
   return true;
}

namespace
{
   /// The console name of a format; "" for one the table does not list.
   const char* formatName(GFXFormat format)
   {
      // A linear search by value, used to name the current format in the error message below.
      for (S32 i = 0; i < GFXFormatTable.count; ++i)
         if (GFXFormatTable.entries[i].value == S32(format))
            return GFXFormatTable.entries[i].label;
      return "";
   }
}

ConsoleFunction(setReflectFormat, void, 2, 2, "(format) The texture format reflections render in, by its GFXFormat "
                                              "name; reflection textures are re-made in it at their next update.")
{
   // Names match regardless of case, and a match returns at once, so the error below is reached
   // only when the whole table has failed.
   for (S32 i = 0; i < GFXFormatTable.count; ++i)
      if (dStricmp(argv[1], GFXFormatTable.entries[i].label) == 0)
      {
         REFLECTMGR->setReflectFormat(GFXFormat(GFXFormatTable.entries[i].value));
         return;
      }
   // An unknown name would otherwise read as the first format of the table.
   Con::errorf("setReflectFormat - unknown texture format \"%s\"; reflections stay in %s", argv[1],
               formatName(REFLECTMGR->getReflectFormat()));
}
