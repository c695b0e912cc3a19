// DecalManager: the one owner of the client's decals. It places decals, clips the static geometry under
// each into its own triangles, keeps the level's decals (a DecalDataFile resource) and their id table,
// picks them with rays, and prepares them for drawing every frame in batches.
#pragma once

#include "V3D/decal/decalData.h"
#include "V3D/decal/decalDataFile.h"
#include "V3D/decal/decalInstance.h"
#include "core/dataChunker.h"
#include "core/iTickable.h"
#include "core/resource.h"
#include "core/stringTable.h"
#include "core/util/tSignal.h"
#include "core/util/tVector.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mFrustum.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "sceneGraph/sceneObject.h"

#include <array>

class SceneState;

/// Depth bias of the projection decals are drawn with; a level sets its own (0.0015 until then).
extern F32 gDecalBias;

class DecalManager : public SceneObject, public ITickable
{
   typedef SceneObject Parent;

public:
   /// Geometry blocks of at most these many bytes come from pools; larger ones from the heap.
   static constexpr U32 PoolBlockSizes[3] = {256, 512, 1024};
   /// Clipped geometry is indexed with 16 bits.
   static constexpr U32 MaxDecalVertices = 65536;

   DecalManager();
   ~DecalManager() override;

   /// The manager of the client's decals; null while there is none.
   static DecalManager* get();
   static void set(DecalManager* manager);
   /// Makes the game's manager and puts it into the client scene graph; it is in the client container
   /// (where the scene finds what to draw) while it holds a level's decals.
   static void create();
   /// Takes the game's manager out of the client scene and deletes it.
   static void destroy();

   /// A new decal of the datablock, sized by scale, placed into the level's decals (made on first use)
   /// and clipped when first drawn; null when there is no decal data. Flags are DecalInstance::Flags.
   virtual DecalInstance* addDecal(const Point3F& position, const Point3F& normal, const Point3F& tangent,
                                   DecalData* data, F32 scale = 1.0f, U8 textureIndex = 0, U8 flags = 0);
   /// The same with the tangent turned by `rotation` radians about the normal.
   DecalInstance* addDecalByRotation(const Point3F& position, const Point3F& normal, F32 rotation,
                                     DecalData* data, F32 scale = 1.0f, U8 textureIndex = 0, U8 flags = 0);
   virtual void removeDecal(DecalInstance* inst);
   /// After a caller moved or resized the decal.
   virtual void notifyDecalModified(DecalInstance* inst);
   /// Clips the geometry under the decal into its triangles; false when nothing lies under it. With
   /// edgePoints, also the outline of what was clipped; clipDepth is the depth below and above the
   /// surface (half the size each without it).
   virtual bool clipDecal(DecalInstance* inst, Vector<Point3F>* edgePoints = nullptr,
                          const Point2F* clipDepth = nullptr);
   /// The decal whose square the segment hits on the rendered world nearest to start; null for none.
   DecalInstance* pickDecal(const Point3F& start, const Point3F& end, bool savedOnly);
   /// Replaces the level's decals with the file's; true when it holds decal data.
   bool loadDecalFile(const String& fileName);
   /// Drops every decal of the level (the clear signal fires first).
   void clearDecals();
   /// `$Client::MissionFile` cut at its first ".mis", with ".mis.decals" appended: the level's decal file.
   static String missionDecalFileName();

   /// Fired before the manager drops every decal instance.
   Signal<void()>& getClearSignal() { return mClearSignal; }
   /// Decals by id: a decal's id is its index; a removed one leaves a null entry.
   Vector<DecalInstance*>& getDecalTable() { return mDecalTable; }
   /// The level's decals; null until loaded or until the first decal is added.
   DecalDataFile* getDecalDataFile() const { return mData.getPointer(); }
   StringTableEntry getDataFileName() const { return mDataFileName; }
   bool isDirty() const { return mDirty; }
   void setDirty(bool dirty) { mDirty = dirty; }

   /// Culls, ages, fades and sorts the visible decals and submits them in batches.
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;
   /// Draws the decal spheres (while "$renderSpheres" is set).
   void renderDecalSpheres();

   void interpolateTick(F32) override {}
   void processTick() override {}
   void advanceTime(F32) override {}

   /// Frees the decal's geometry block; both pointers and counts become 0.
   void freeGeometry(DecalInstance* inst);
   /// The render queue of the last frame, in drawing order.
   const Vector<DecalInstance*>& getRenderQueue() const { return mDecalQueue; }

   /// `$pref::decalsOn`: no decal is drawn while it is false.
   static bool smDecalsOn;

private:
   /// Makes the level's decal file from `$Client::MissionFile` when none is loaded; false when that fails.
   bool ensureDataFile();
   /// The game's manager joins the client container while it has decal data and leaves it without.
   void updateContainer();
   void allocGeometry(DecalInstance* inst, U32 vertCount, U32 indxCount);
   /// Orders the render queue: unsaved first, then by priority, material and age.
   void sortRenderQueue();
   void submitBatches(SceneState* state);

   template <U32 Size>
   struct PoolBlock
   {
      alignas(8) U8 bytes[Size];
   };

   Vector<DecalInstance*> mDecalTable;
   Vector<DecalInstance*> mDecalQueue;
   StringTableEntry mDataFileName = nullptr;
   Resource<DecalDataFile> mData;
   Signal<void()> mClearSignal;
   Vector<GFXVertexBufferHandleBase> mVBs;
   Vector<GFXPrimitiveBufferHandle> mPBs;
   FreeListChunker<PoolBlock<256>> mPool256{DataChunker::ChunkSize};
   FreeListChunker<PoolBlock<512>> mPool512{DataChunker::ChunkSize};
   FreeListChunker<PoolBlock<1024>> mPool1024{DataChunker::ChunkSize};
   bool mDirty = false;
   /// Set for the game's manager, which is drawn by the client scene.
   bool mInClientScene = false;
   Frustum mCuller;
   /// The (state, key) pair last prepared, so that one frame is prepared once.
   const SceneState* mLastState = nullptr;
   U32 mLastStateKey = 0;
};
