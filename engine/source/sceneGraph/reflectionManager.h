// ReflectionManager: the one place that decides, each frame, which reflectors re-render their reflection
// within the frame's reflection budget (10 ms for a view's whole share), highest score first, and that
// keeps the screen copy refracting surfaces sample.
//
// Every 3D view calls update once per frame before drawing its scene, with its share of the budget. The
// manager does not own the reflectors; their owners register and unregister them. Main thread only.
#pragma once

#include "core/util/tVector.h"
#include "gfx/gfxEnums.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureProfile.h"
#include "math/mPoint2.h"

class PlatformTimer;
class ReflectorBase;
struct CameraQuery;

class ReflectionManager
{
public:
   /// Milliseconds of reflection rendering a time slice of 1.0 buys.
   static constexpr U32 FrameBudgetMs = 10;

   ReflectionManager();
   virtual ~ReflectionManager();
   ReflectionManager(const ReflectionManager&) = delete;
   ReflectionManager& operator=(const ReflectionManager&) = delete;

   /// The process-wide manager, made on first use.
   static ReflectionManager* get();

   /// Appends the reflector unless it is listed already.
   void registerReflector(ReflectorBase* reflector);
   void unregisterReflector(ReflectorBase* reflector);
   const Vector<ReflectorBase*>& getReflectors() const { return mReflectors; }

   /// Scores every reflector for the view and updates the best ones until the slice's share of the budget
   /// is spent (the best one always), then publishes the "$Reflect::" statistics.
   void update(F32 timeSlice, const Point2I& viewportExtent, const CameraQuery& query);

   /// A reflection texture of that size in the reflection format.
   GFXTexHandle allocRenderTarget(const Point2I& size);
   /// The current render target copied at half its size, taken once per frame; null without a device or
   /// a target.
   GFXTexHandle getRefractTex();

   GFXFormat getReflectFormat() const { return mReflectFormat; }
   /// Reflectors re-make their textures in the new format at their next update.
   void setReflectFormat(GFXFormat format) { mReflectFormat = format; }
   F32 getRefractTexScale() const { return mRefractTexScale; }

   /// Replaces the budget's clock (the manager owns it); null puts back the host's clock.
   void setTimer(PlatformTimer* timer);

private:
   bool _handleDeviceEvent(U32 event);

   PlatformTimer* mTimer = nullptr;
   Vector<ReflectorBase*> mReflectors;
   GFXTexHandle mRefractTex;
   F32 mRefractTexScale = 0.5f;
   GFXFormat mReflectFormat = GFXFormatR8G8B8A8;
   bool mUpdateRefract = true;
};

#define REFLECTMGR ReflectionManager::get()
