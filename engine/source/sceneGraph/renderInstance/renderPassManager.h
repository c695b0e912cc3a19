// RenderPassManager: one kind of scene pass (the normal view, a shadow map ...). During traversal objects
// allocate render instances from its per-frame allocator and hand them to addInst, which offers each to
// every bin of the add list; renderPass then sorts the bins, renders them in render order (firing the
// render-bin signal around each) and clears them with the allocator.
//
// Instances and matrices allocated here are valid until the next clear: never keep them across frames.
#pragma once

#include "console/objects/simObject.h"
#include "core/dataChunker.h"
#include "core/util/str.h"
#include "core/util/tSignal.h"
#include "core/util/tVector.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mMatrix.h"
#include "sceneGraph/renderInstance/renderInst.h"

#include <new>

class SceneMatrices;
class RenderBinManager;
class SceneGraph;
class SceneState;

class RenderPassManager : public SimObject
{
   typedef SimObject Parent;

public:
   // The render instance type names, created at start-up. Instances store their case-insensitive hash.
   static const String RIT_Mesh;
   static const String RIT_Interior;
   static const String RIT_Decal;
   static const String RIT_Translucent;
   static const String RIT_Object;
   static const String RIT_ObjectTranslucent;
   static const String RIT_Particle;
   static const String RIT_ParticleSystem;
   static const String RIT_Terrain;
   static const String RIT_Occluder;
   static const String RIT_Imposter;
   static const String RIT_Shadow;
   static const String RIT_Sky;
   static const String RIT_Water;
   static const String RIT_Foliage;
   static const String RIT_Begin;
   static const String RIT_Custom;
   static const String RIT_PrePass;

   /// The processAddOrder that keeps a bin out of the add list: it is rendered, never offered instances.
   static constexpr F32 NeverAdd = -1e30f;
   /// The allocator's chunk size in bytes.
   static constexpr S32 ChunkSize = 16376;

   /// (bin, scene state, true before the bin renders / false after).
   typedef Signal<void(RenderBinManager*, const SceneState*, bool)> RenderBinEventSignal;
   /// The one process-wide render-bin signal, created on first use.
   static RenderBinEventSignal& getRenderBinSignal();

   RenderPassManager();
   ~RenderPassManager() override;

   // --- bins
   /// Registers the bin if needed, makes this pass its owner and files it by its orders (after the bins
   /// of equal order). A bin owned by a pass already is taken out of it first.
   void addManager(RenderBinManager* bin);
   /// Takes the bin out of both lists and clears its owner.
   void removeManager(RenderBinManager* bin);
   U32 getManagerCount() const { return mRenderBins.size(); }
   /// The bin at a render-list index; null when out of range.
   RenderBinManager* getManager(S32 index) const;
   const Vector<RenderBinManager*>& getRenderBins() const { return mRenderBins; }
   const Vector<RenderBinManager*>& getAddBins() const { return mAddBins; }

   // --- the frame
   /// Offers the instance to every bin of the add list, whatever the earlier ones answered.
   virtual void addInst(RenderInst* inst);
   /// sort, render, clear.
   void renderPass(SceneState* state);
   void sort();
   void render(SceneState* state);
   /// Frees the allocator (its first chunk kept) and clears every bin.
   void clear();
   /// Clears every bin and keeps the allocator with the instances in it.
   void clearBins();
   /// How many instances addInst was handed since the last clear.
   U32 getOfferedCount() const { return mOffered.size(); }
   /// Clears every bin and offers it again the instances handed to addInst from first to the one before
   /// end (the counters do not count them again).
   void reofferInstances(U32 first, U32 end);

   // --- per-frame allocation
   /// A cleared record of kind T from the pass allocator.
   template <class T>
   T* allocInst()
   {
      T* inst = new (mChunker.alloc(S32(sizeof(T)))) T;
      inst->clear();
      return inst;
   }
   /// A cleared ObjectRenderInst.
   ObjectRenderInst* allocRenderInst() { return allocInst<ObjectRenderInst>(); }
   /// A copy of the matrix in the pass allocator.
   MatrixF* allocMatrix(const MatrixF& matrix) { return new (mChunker.alloc(S32(sizeof(MatrixF)))) MatrixF(matrix); }

   // --- matrices
   /// The set's camera-to-screen matrix (projection true) or world-to-camera matrix; mesh producers store
   /// these pointers in their instances.
   const MatrixF* getMatrix(bool projection);
   /// projection true: the set's projection and its scene copy. False: forces the world-to-camera matrix
   /// and keeps it as the scene view.
   void setMatrix(bool projection, const MatrixF& matrix);
   SceneMatrices& getMatrixSet() { return *mMatrixSet; }

   // --- what bins share
   /// The scene graph whose fog bins copy; null until a bin first needs one.
   SceneGraph* getSceneManager() const { return mSceneManager; }
   void setSceneManager(SceneGraph* sceneGraph) { mSceneManager = sceneGraph; }
   /// The depth-stencil texture off-screen targets attach (see the .cpp for the adapter rules).
   GFXTextureObject* getDepthTargetTexture();
   void setDepthTargetTexture(GFXTextureObject* texture);

   U32 getInstancesOffered() const { return mInstancesOffered; }
   U32 getAcceptances() const { return mAcceptances; }

   DECLARE_CONOBJECT(RenderPassManager);

protected:
   DataChunker mChunker;
   Vector<RenderBinManager*> mRenderBins;
   Vector<RenderBinManager*> mAddBins;
   SceneGraph* mSceneManager = nullptr;
   GFXTexHandle mDepthBuff;
   SceneMatrices* mMatrixSet;
   Vector<RenderInst*> mOffered; ///< this frame's instances in the order they came
   U32 mInstancesOffered = 0;
   U32 mAcceptances = 0;
};
