// What the lighting needs of the game's decals: the decal datablock, one placed decal instance and the
// decal manager that places, clips and removes instances. The game framework implements the manager and
// its instances; a process-wide pointer names the one in use.
#pragma once

#include "V3D/decal/decalData.h"
#include "core/util/tSignal.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mRect.h"

#include <algorithm>

class BaseMatInstance;
class ClippedPolyList;
class GFXVertexLayout;
class GFXTexHandle;
class SceneState;

/// The vertex format decals are drawn with: position, normal, tangent, binormal and one texture
/// coordinate (built on first use).
const GFXVertexLayout* getVertexLayoutPNTBT();
/// Position, normal, tangent, binormal and two texture coordinates (64 bytes; built on first use): what
/// interiors and their static meshes are drawn with.
const GFXVertexLayout* getVertexLayoutPNTBT2();

/// One placed decal, owned by its manager.
class DecalInstance
{
public:
   virtual ~DecalInstance() = default;

   Point3F position;
   Point3F normal;
   Point3F tangent;
   F32 rotAroundNormal = 0.0f;
   F32 size = 1.0f;
   F32 visibility = 1.0f;
   DecalData* data = nullptr;
   /// A texture drawn in place of the material's own (not owned); null for none.
   GFXTexHandle* customTex = nullptr;

   /// The decal's radius on screen in pixels for the view of the state.
   virtual F32 calcPixelRadius(const SceneState* state) const = 0;
   /// The pixel radius below which the decal is gone, for a viewport of that size.
   F32 calcEndPixelRadius(const RectI& viewport) const
   {
      return (F32(viewport.extent.y) / 300.0f) * (data ? data->screenEndRadius : 0.0f) * std::max(size, 0.001f);
   }
};

class DecalManager
{
public:
   virtual ~DecalManager() = default;

   /// The manager of the client's decals; null while there is none.
   static DecalManager* get();
   static void set(DecalManager* manager);

   virtual DecalInstance* addDecal(const Point3F& position, const Point3F& normal, const Point3F& tangent,
                                   DecalData* data, F32 size, U8 textureFrame, U8 flags) = 0;
   virtual void removeDecal(DecalInstance* instance) = 0;
   /// Fits the decal to the geometry under it (into the extra list too, when one is given); false when
   /// nothing is left of it.
   virtual bool clipDecal(DecalInstance* instance, ClippedPolyList* extraList, const Point2F* clipDepth) = 0;
   virtual void notifyDecalModified(DecalInstance* instance) = 0;

   /// Fired before the manager drops every decal instance.
   Signal<void()>& getClearSignal() { return mClearSignal; }

private:
   Signal<void()> mClearSignal;
};
