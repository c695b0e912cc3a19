// TSShapeInstance: one object's live copy of a shared shape: node transforms, per-object visibility and
// frames, animation threads, the chosen detail level, and the entry points that draw it.
//
// Work is lazy: thread and node-control operations only mark the subshapes' dirty words, and animate
// does what the chosen detail's word asks for. Each frame a holder selects a detail, advances its
// threads, calls animate with currentDetail, then render.
#pragma once

#include "core/resource.h"
#include "core/util/tVector.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mMatrix.h"
#include "ts/indexSet.h"
#include "ts/packedQuat.h"
#include "ts/tsShape.h"
#include "ts/tsTransform.h"

class AbstractPolyList;
class Convex;
struct ContactFeature;
struct RayInfo;
class SceneState;
class Stream;
class TSMaterialList;
class TSMesh;
class TSRenderParams;
class TSThread;

class TSShapeInstance
{
public:
   /// Dirty bits of a subshape's word: the first six are a sequence's (TSShape::Sequence).
   enum : U32
   {
      TransformsDirty = 0x01,
      VisibilityDirty = 0x02,
      FramesDirty = 0x04,
      MaterialFramesDirty = 0x08,
      DecalsDirty = 0x10,
      IflFramesDirty = 0x20,
      ThreadsDirty = 0x40,
      AllDirty = 0x7f,
   };

   /// Node control bits (setNodeControl, getNodeControl).
   enum : U32
   {
      NodeMaskRotation = 0x1,
      NodeMaskPosX = 0x2,
      NodeMaskPosY = 0x4,
      NodeMaskPosZ = 0x8,
      NodeBlendDisabled = 0x10,
      NodeHandsOff = 0x20,
      NodeHasCallback = 0x40,
   };

   /// $pref::TS::detailAdjust: multiplies the pixel size detail selection sees. Off-screen views
   /// (reflections) scale it while they render and put it back afterwards.
   static F32 smDetailAdjust;
   /// $pref::TS::skipRenderDLs: details finer than this one are drawn as this one.
   static S32 smSkipRenderDLs;
   /// Sizes at or below this are never raised to the smallest visible size; fixed.
   static constexpr F32 smSmallestVisiblePixelSize = -1.0f;
   /// Registers the three $pref::TS:: settings (once, at start-up).
   static void consoleInit();

   /// Game code's hold on a node: during node animation it fills the node's transform relative to its
   /// parent. Not owned by the instance.
   class NodeCallback
   {
   public:
      virtual ~NodeCallback() = default;
      virtual void setNodeTransform(TSShapeInstance* instance, S32 node, MatrixF& localTransform) = 0;
   };
   struct NodeCallbackEntry
   {
      NodeCallback* callback;
      S32 node;
   };

   /// The live state of one IFL material: the frame it shows (-1 before the first IFL animation, and
   /// for a list without frames).
   struct IflMaterialInstance
   {
      const TSShape::IflMaterial* ifl;
      S32 frame;
   };

   /// The per-object record base: every operation takes an object detail (mesh slot) od.
   class ObjectInstance
   {
   public:
      virtual ~ObjectInstance() = default;
      virtual void render(S32 od, TSMaterialList* materials, const TSRenderParams& params);
      // Collision goes through these; records with meshes answer them with their mesh's geometry.
      virtual bool buildPolyList(S32 od, AbstractPolyList* list, U32& surfaceKey, TSMaterialList* materials);
      virtual bool getFeatures(S32 od, const MatrixF& mat, const Point3F& n, ContactFeature* feature, U32& surfaceKey);
      virtual void support(S32 od, const Point3F& v, F32* currMaxDP, Point3F* currSupport);
      virtual bool castRayOpcode(S32 od, const Point3F& start, const Point3F& end, RayInfo* info,
                                 TSMaterialList* materials);
      virtual bool buildConvexOpcode(const MatrixF& mat, S32 od, const Box3F& bounds, Convex* c, Convex* list);
      virtual bool castRay(S32 od, const Point3F& start, const Point3F& end, RayInfo* info,
                           TSMaterialList* materials);

      /// The instance's node transforms, where the object finds its node's.
      const Vector<MatrixF>* transforms = nullptr;
      /// -1: drawn with the identity.
      S32 nodeIndex = -1;
      /// The object's first mesh slot; null when it has none.
      TSMesh* const* meshSlots = nullptr;
      const TSShape::Object* object = nullptr;
      S32 frame = 0;
      S32 materialFrame = 0;
      F32 visibility = 1.0f;
      /// Stays hidden whatever visibility animation says (unless a thread animates its visibility).
      bool forceHidden = false;

      /// The mesh of slot od, or null when the slot is outside the object's slots or empty.
      TSMesh* getMesh(S32 od) const;
   };

   /// The record of an object drawn through its meshes: per-instance buffers (skinned meshes fill their
   /// own) and the simulation time of its last draw, so that a mesh drawn in several passes of one tick
   /// is skinned once.
   class MeshObjectInstance : public ObjectInstance
   {
   public:
      void render(S32 od, TSMaterialList* materials, const TSRenderParams& params) override;

      // Collision forwards to the mesh of slot od at the object's frame, while the object is visible.
      bool buildPolyList(S32 od, AbstractPolyList* list, U32& surfaceKey, TSMaterialList* materials) override;
      bool getFeatures(S32 od, const MatrixF& mat, const Point3F& n, ContactFeature* feature, U32& surfaceKey) override;
      void support(S32 od, const Point3F& v, F32* currMaxDP, Point3F* currSupport) override;
      bool castRayOpcode(S32 od, const Point3F& start, const Point3F& end, RayInfo* info,
                         TSMaterialList* materials) override;
      /// Only where bounds meets the mesh's box.
      bool buildConvexOpcode(const MatrixF& mat, S32 od, const Box3F& bounds, Convex* c, Convex* list) override;
      /// Against the mesh's hull planes.
      bool castRay(S32 od, const Point3F& start, const Point3F& end, RayInfo* info,
                   TSMaterialList* materials) override;
      /// castRay whatever the object's visibility.
      bool castRayAnyVisibility(S32 od, const Point3F& start, const Point3F& end, RayInfo* info,
                                TSMaterialList* materials);
      /// Against the mesh's triangles.
      bool castRayRendered(S32 od, const Point3F& start, const Point3F& end, RayInfo* info,
                           TSMaterialList* materials);
      /// Only where box meets the mesh's box.
      bool buildPolyListOpcode(S32 od, AbstractPolyList* list, const Box3F& box, TSMaterialList* materials);

      /// The mesh of slot od while the object is visible, else null.
      TSMesh* getCollisionMesh(S32 od) const;

      GFXVertexBufferHandleBase vertexBuffer;
      GFXPrimitiveBufferHandle primitiveBuffer;
      U32 lastRenderTime = 0;
   };

   TSShapeInstance(const Resource<TSShape>& shape, bool loadMaterials);
   /// An instance of a shape held elsewhere (imposter capture, dumps): no resource, materials from the
   /// shape when asked.
   TSShapeInstance(TSShape* shape, bool loadMaterials);
   virtual ~TSShapeInstance();
   TSShapeInstance(const TSShapeInstance&) = delete;
   TSShapeInstance& operator=(const TSShapeInstance&) = delete;

   TSShape* getShape() const { return mShape; }
   const Resource<TSShape>& getShapeResource() const { return mShapeResource; }

   // --- materials
   /// Draws with a list the instance does not own (null for none).
   void setMaterialList(TSMaterialList* list);
   /// Gives the instance a copy of its list of its own, once.
   void cloneMaterialList();
   TSMaterialList* getMaterialList() const { return mMaterialList; }
   bool ownsMaterialList() const { return mOwnMaterialList; }
   /// Shows the skin newBase where oldBase was: materials named "oldBase.x" show the texture "newBase.x"
   /// of the shape's folder; empty names mean "base".
   void changeSkin(String newBase, String oldBase);

   // --- detail selection (each returns the detail chosen, -1 for none)
   S32 selectDetailForDistance(const SceneState* state, F32 scaledDistance);
   S32 selectDetailForPosition(const SceneState* state, const Point3F& pos, const Point3F& scale);
   S32 selectDetailForSize(F32 pixelSize);
   S32 selectDetailForError(F32 errorTolerance);
   void setCurrentDetail(S32 detail, F32 intraDetail = 1.0f);

   // --- drawing
   /// Draws the current detail, fading into the next coarser one near the end of its band.
   virtual void render(const TSRenderParams& params);
   /// Draws one detail (intraDetail is not used).
   virtual void renderDetail(const TSRenderParams& params, S32 detail, F32 intraDetail);
   /// Every mesh is drawn with value while it is below 0.99.
   void setFade(F32 value);
   /// Whether detail 0 draws some object before its first translucent one.
   bool hasOpaqueObjects() const;
   void setObjectHidden(S32 object, bool hidden);
   /// Debug lines along the vertex normals of a detail's meshes, coloured by the normal's direction.
   void renderNormals(F32 length, S32 detail);

   // --- collision: the objects of detail dl, each query placed in its object's node space. A detail of
   // -1, past the details or drawn as a billboard answers false.
   /// Every visible mesh's triangles, in shape space with the list's scale folded in.
   bool buildPolyList(AbstractPolyList* list, S32 dl);
   /// The nearest hit over the objects' hull planes (the later object of equal ones); info may be null.
   bool castRay(const Point3F& start, const Point3F& end, RayInfo* info, S32 dl);
   /// As castRay, against the triangles.
   bool castRayRendered(const Point3F& start, const Point3F& end, RayInfo* info, S32 dl);
   /// One object's hull, whatever its visibility.
   bool castRayObjectOpcode(const Point3F& start, const Point3F& end, RayInfo* info, S32 dl, S32 object);
   /// Through the triangle trees (prepCollision first): the triangles that meet the box (list space).
   bool buildPolyListOpcode(S32 dl, AbstractPolyList* list, const Box3F& box);
   /// The nearest front face through the trees; info->t starts at 100 and is lowered only by a hit.
   bool castRayOpcode(S32 dl, const Point3F& start, const Point3F& end, RayInfo* info);
   /// castRayOpcode over several details, each posed first: the nearest of their hits.
   bool castRayOpcodeNearest(const Vector<S32>& details, const Point3F& start, const Point3F& end, RayInfo* info);
   /// The trees' convex pieces for the triangles that meet the box (world space, the shape placed by
   /// objToWorld and scale).
   bool buildConvexOpcode(const MatrixF& objToWorld, const Point3F& scale, S32 dl, const Box3F& box, Convex* c,
                          Convex* list);
   /// Builds every mesh's triangle tree, once per mesh (instances of one shape share them).
   void prepCollision();

   // --- state upkeep
   /// ORs the mask into every subshape's dirty word.
   void setDirty(U32 mask);
   U32 getDirtyFlags(S32 subshape) const { return dirtyFlags[subshape]; }

   // --- threads
   /// A new thread playing sequence 0 from its start; null for a shape without sequences.
   TSThread* addThread();
   void destroyThread(TSThread* thread);
   U32 threadCount() const { return threads.size(); }
   TSThread* getThread(S32 i) const { return threads[i]; }
   /// Plays seq from pos at once, without blending.
   void setSequence(TSThread* thread, S32 seq, F32 pos);
   /// Plays seq from pos, blending from the current pose over duration seconds; with continuePlay
   /// false the new sequence holds still until the blend is done.
   void transitionToSequence(TSThread* thread, S32 seq, F32 pos, F32 duration, bool continuePlay);
   /// Ends a thread's transition.
   void clearTransition(TSThread* thread);
   /// Captures the current pose of the nodes in transition and restarts every running transition from
   /// it over the time it had left.
   void updateTransitions();
   void updateScaleAnimated();
   /// Moves a thread to a position, playing the path in between.
   void setPos(TSThread* thread, F32 pos);
   void advanceTime(F32 dt, TSThread* thread);
   void advanceAllThreads(F32 dt);
   /// Whether trigger state n (1..32) is on; with clear, it is turned off after reading.
   bool getTriggerState(U32 n, bool clear = true);
   void setTriggerState(U32 bits, bool on);
   U32 getTriggerStates() const { return triggerStates; }

   // --- animation
   /// Brings the detail's subshape up to date with its dirty word and clears the word.
   void animate(S32 detail);
   void animate() { animate(currentDetail); }
   /// Node transforms of every subshape whose word says so (all with force).
   void updateDirtyNodeTransforms(bool force);
   /// Everything for every subshape whose transforms are dirty (all with force).
   void updateDirtySubshapes(bool force);
   void animateNodes(S32 subshape);
   void animateVisibility(S32 subshape);
   void animateFrames(S32 subshape);
   void animateMaterialFrames(S32 subshape);
   void animateIflFrames();
   /// groundTransform becomes the ground motion of the ground thread's last advance, which it consumes.
   void animateGround();
   /// The ground motion of a thread between two positions; the identity while it is in transition.
   void getGroundDelta(TSThread* thread, F32 start, F32 end, MatrixF* out);
   /// m (groundTransform when null) becomes ground(end) x inverse(ground(start)) x m.
   void accumulateGroundDelta(TSThread* thread, F32 start, F32 end, MatrixF* m);

   // --- a readable description (nothing reads it back)
   /// The detail levels, each subshape's node tree with the objects on its nodes and the detail sizes
   /// they have meshes at, the skins, the sequences and the material list; lines end with CR LF.
   void dump(Stream& stream) const;
   /// The lines of one node (indented by depth, at most 160, three spaces each) and of its descendants;
   /// sizes are the detail sizes of the node's subshape, by mesh slot.
   void dumpNodeTree(Stream& stream, S32 depth, S32 node, const Vector<S32>& sizes) const;

   // --- node control
   /// Takes a node over: masked axes keep their default, hands-off nodes keep what game code writes in
   /// nodeTransforms, callback nodes are filled by the callback. 0 gives the node back to the threads.
   void setNodeControl(S32 node, U32 bits, NodeCallback* callback = nullptr);
   U32 getNodeControl(S32 node) const;

   // The live state, read by game code, collision and imposters; the operations above keep it
   // consistent, so only hands-off nodes' entries of nodeTransforms are written from outside.
   Vector<MeshObjectInstance> meshObjects;
   Vector<IflMaterialInstance> iflMaterialInstances;
   /// Per node, after animation, its transform in shape space.
   Vector<MatrixF> nodeTransforms;
   // The pose transitions blend from, captured when they start.
   Vector<PackedQuat> nodeReferenceRotations;
   Vector<Point3F> nodeReferenceTranslations;
   Vector<F32> nodeReferenceUniformScales;
   Vector<Point3F> nodeReferenceScaleFactors;
   Vector<PackedQuat> nodeReferenceScaleRotations;
   MatrixF groundTransform;
   /// The thread whose sequence drives the ground transform; null: the next animateGround looks for one.
   TSThread* groundThread = nullptr;
   /// Some thread plays a sequence that animates scale.
   bool scaleAnimated = false;
   /// The detail drawn; -1 draws nothing.
   S32 currentDetail = 0;
   /// 1 at the near end of the current detail's size band, 0 where the next coarser detail takes over.
   F32 intraDetail = 1.0f;
   bool forceFade = false;
   F32 fadeValue = 1.0f;
   /// Owned; sorted for animation (comparePriority).
   Vector<TSThread*> threads;
   /// The threads in transition, a subset of threads.
   Vector<TSThread*> transitionThreads;
   IndexSet transitionRotationNodes;
   IndexSet transitionTranslationNodes;
   IndexSet transitionScaleNodes;
   IndexSet maskRotationNodes;
   IndexSet maskPosXNodes;
   IndexSet maskPosYNodes;
   IndexSet maskPosZNodes;
   IndexSet blendDisabledNodes;
   IndexSet handsOffNodes;
   IndexSet callbackNodes;
   Vector<NodeCallbackEntry> nodeCallbacks;

protected:
   void initInstance(TSShape* shape, bool loadMaterials);

private:
   /// A record's ray query (hull planes or triangles).
   typedef bool (MeshObjectInstance::*RecordRay)(S32 od, const Point3F& start, const Point3F& end, RayInfo* info,
                                                 TSMaterialList* materials);
   /// castRay and castRayRendered: the nearest hit of the record query over the detail's objects.
   bool castRayWalk(const Point3F& start, const Point3F& end, RayInfo* info, S32 dl, RecordRay ray);

   /// The three node sets of one pass and its range.
   struct NodePass;
   /// The steps of animate for one subshape; its word becomes 0.
   void animateSubshape(S32 subshape);
   /// Sorts both thread lists (comparePriority).
   void sortThreads();
   /// Walks the threads' object-state keyframes of one object set for a subshape's objects: objects no
   /// thread animates take their default first, then each object takes the first thread's value.
   template <class Default, class Animated>
   void animateObjectStates(S32 subshape, IndexSet TSShape::Sequence::*set, Default applyDefault,
                            Animated applyThread);
   void setDefaultScales(NodePass& pass);
   void evaluateThreadScales(NodePass& pass, TSThread* thread);
   void evaluateMaskedTranslation(TSThread* thread, S32 node, S32 member);
   void blendTransitionNodes(const NodePass& pass);
   void applyNodeScales(S32 a, S32 b);
   void applyBlendThread(TSThread* thread, S32 a, S32 b);
   TSThread* findGroundThread() const;
   /// The transition sets gain the nodes a thread in transition blends: its old ones and its sequence's.
   void addTransitionNodes(const TSThread* thread);
   /// scaleAnimated after a thread changed to the sequence.
   void updateScaleAnimatedFor(S32 seq);
   /// The scale kind (TSShape::ScaleUniform...) of the shape, 0 for none.
   U32 shapeScaleKind() const;
   bool hasThread(const TSThread* thread) const;
   bool validNode(S32 node) const
   {
      return node >= 0 && U32(node) < mShape->nodes.size() && node < IndexSet::Capacity;
   }

   TSMaterialList* mMaterialList = nullptr;
   Resource<TSShape> mShapeResource;
   TSShape* mShape = nullptr;
   bool mOwnMaterialList = false;
   U32 triggerStates = 0;
   /// One word per subshape.
   Vector<U32> dirtyFlags;
   /// A change of the threads' order is waiting for the next pass.
   bool mThreadsUnsorted = false;

   // The local pose each node pass builds, kept per instance (transitions capture it as their
   // reference), and the thread that set each value in the pass (null for a default).
   Vector<QuatF> workRotations;
   Vector<Point3F> workTranslations;
   Vector<F32> workUniformScales;
   Vector<Point3F> workAlignedScales;
   Vector<ArbitraryScale> workArbitraryScales;
   Vector<TSThread*> workRotationOwners;
   Vector<TSThread*> workTranslationOwners;
   Vector<TSThread*> workScaleOwners;
};
