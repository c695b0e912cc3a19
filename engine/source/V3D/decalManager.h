// What the lighting needs of the game's decals: the decal datablock, one placed decal instance and the
// decal manager that places, clips and removes instances. The game framework implements the manager and
// its instances; a process-wide pointer names the one in use.
#pragma once

#include "V3D/decal/decalData.h"
#include "V3D/decal/decalInstance.h"
#include "core/util/tVector.h"
#include "core/util/tSignal.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mRect.h"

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

   /// Decals by id: a decal's id is its index; a removed one leaves a null entry.
   Vector<DecalInstance*>& getDecalTable() { return mDecalTable; }

private:
   Signal<void()> mClearSignal;
   Vector<DecalInstance*> mDecalTable;
};
