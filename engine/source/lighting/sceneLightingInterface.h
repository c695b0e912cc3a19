// SceneLightingInterface: one lighting system of the offline relight, serving one kind of object (the
// basic lighting mode has one for interiors and one for terrain). It says which objects it lights, makes
// their proxies, and reads and writes their chunks of the lighting cache file.
//
// SceneLightingInterfaces: the systems a light manager owns the set of; the systems themselves live for
// the whole process and are registered at start-up.
#pragma once

#include "core/color.h"
#include "lighting/persistInfo.h"
#include "lighting/sceneLighting.h"

struct RayInfo;

class SceneLightingInterface
{
public:
   virtual ~SceneLightingInterface() = default;

   virtual void init() {}
   /// A proxy for the object when this system lights it, else null.
   virtual SceneLighting::ObjectProxy* createObjectProxy(SceneObject* object,
                                                         SceneLighting::ObjectProxyList* proxies) = 0;
   /// An empty chunk of a type this system reads, else null.
   virtual PersistInfo::PersistChunk* createPersistChunk(U32 chunkType) = 0;
   /// True when the proxy is this system's; chunk then holds its new chunk (null appends nothing).
   virtual bool createPersistChunkFromProxy(SceneLighting::ObjectProxy* proxy, PersistInfo::PersistChunk** chunk) = 0;
   /// The type mask of the objects this system lights.
   virtual U32 getObjectTypeMask() = 0;
   virtual U32 getSecondTypeMask() { return 0; }
   virtual U32 getThirdTypeMask() { return 0; }
   /// Called when a cache file has been read and before the chunks reach the proxies.
   virtual bool processLoadedLighting(PersistInfo* persistInfo, SceneLighting::ObjectProxyList* proxies)
   {
      return true;
   }
   virtual void processLightingBegin() {}
   virtual void processLightingCompleted(bool success) {}
   /// The lightmap colour where a ray hit one of this system's objects; false when it has none there.
   virtual bool getColorFromRayInfo(const RayInfo& rayInfo, ColorF& color) const { return false; }
};

class SceneLightingInterfaces
{
public:
   void registerSystem(SceneLightingInterface* system);
   /// When systems were added since the last call: initialises them all and recomputes the masks.
   void updateInterfaces();

   const Vector<SceneLightingInterface*>& getSystems() const { return mAvailableSystemInterfaces; }
   U32 getObjectTypeMask() const { return mAvailableObjectTypes; }
   U32 getSecondTypeMask() const { return mAvailableSecondTypes; }
   U32 getThirdTypeMask() const { return mAvailableThirdTypes; }

private:
   Vector<SceneLightingInterface*> mAvailableSystemInterfaces; ///< not owned
   U32 mAvailableObjectTypes = 0;
   U32 mAvailableSecondTypes = 0;
   U32 mAvailableThirdTypes = 0;
   bool mDirty = true;
};
