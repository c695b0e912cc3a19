// TSShape: the shared description of a 3D model, loaded once per shape file and read by every instance
// that shows it: the node hierarchy, objects and their meshes per detail level, detail levels, animation
// sequences over shape-wide keyframe arrays, triggers, names and the material list.
//
// Indices are signed and -1 means none. Within a subshape a parent precedes its children. Instances keep
// all per-object state; the shape keeps none.
#pragma once

#include "core/util/path.h"
#include "core/util/str.h"
#include "core/util/tVector.h"
#include "gfx/gfxVertexLayout.h"
#include "math/mBox.h"
#include "math/mMatrix.h"
#include "ts/indexSet.h"
#include "ts/packedQuat.h"

struct ArbitraryScale;
class Stream;
class ShapeBuffer;
class TSLastDetail;
class TSMaterialList;
class TSMesh;

class TSShape
{
public:
   static constexpr S32 currentVersion = 26;
   /// The oldest file version read.
   static constexpr S32 oldestVersion = 19;
   /// Nodes, objects and IFL materials a shape may have: sequences keep them in index sets.
   static constexpr S32 maxIndexed = IndexSet::Capacity;
   /// The version of the shape or sequence file being read (and after it, of the last one read); the
   /// mesh, sequence and material-list readers follow its layout.
   static S32 readingVersion;

   // Shape flags (flags); the scale kinds are also a sequence's bits 0..2.
   static constexpr U32 ScaleUniform = 0x1;
   static constexpr U32 ScaleAligned = 0x2;
   static constexpr U32 ScaleArbitrary = 0x4;
   static constexpr U32 ScaleMask = 0x7;
   static constexpr U32 IflFramesLoaded = 0x40;
   static constexpr U32 HasTranslucentObjects = 0x80;

   struct Node
   {
      S32 nameIndex;
      S32 parentIndex;
      S32 firstObject; ///< links rebuilt by init
      S32 firstChild;
      S32 nextSibling;
   };

   struct Object
   {
      S32 nameIndex;
      S32 meshCount;
      S32 firstMesh;
      S32 nodeIndex;
      S32 nextSibling; ///< rebuilt by init
      S32 unused;      ///< stored and copied, never read
   };

   struct IflMaterial
   {
      S32 nameIndex;      ///< the ".ifl" file name
      S32 materialSlot;   ///< the placeholder in the material list
      S32 firstFrame;     ///< material-list index of frame 0
      S32 firstFrameTime; ///< index of frame 0 in iflFrameEndTimes
      S32 frameCount;
   };

   struct ObjectState
   {
      F32 visibility;
      S32 frameIndex;
      S32 materialFrameIndex;
   };

   struct Detail
   {
      S32 nameIndex;
      S32 subshape;     ///< negative: a billboard detail drawn by an imposter
      S32 objectDetail; ///< the mesh slot the subshape's objects use at this detail
      F32 size;         ///< pixel size where the detail starts; negative: never chosen by size
      F32 meanError;
      F32 peakError;
      S32 polygonCount;
      S32 imposterDimension;
      S32 imposterDetailLevel;
      S32 imposterEquatorSteps;
      S32 imposterPolarSteps;
      F32 imposterPolarAngle;
      S32 imposterIncludePoles;
   };

   struct Trigger
   {
      enum : U32
      {
         StateMask = 0x3FFFFFFF,             ///< one bit per trigger number 1..30
         TriggerReverseInverts = 0x40000000, ///< acts inverted when played backwards
         TriggerOn = 0x80000000,             ///< turns its state bits on
      };
      U32 state;
      F32 pos;
   };

   /// An animation: where its keyframes lie in the shape-wide arrays and which nodes, objects and IFL
   /// materials it animates. Keyframe blocks are per member of a set, in increasing member order.
   struct Sequence
   {
      // Flags, with the scale kinds in bits 0..2.
      static constexpr U32 Blend = 0x8;
      static constexpr U32 Cyclic = 0x10;
      static constexpr U32 PathSequence = 0x20; ///< read from a file of version 22 or later
      // Dirty bits: what an instance playing the sequence must update.
      static constexpr U32 TransformsDirty = 0x1;
      static constexpr U32 VisibilityDirty = 0x2;
      static constexpr U32 FramesDirty = 0x4;
      static constexpr U32 MaterialFramesDirty = 0x8;
      static constexpr U32 DecalsDirty = 0x10;
      static constexpr U32 IflFramesDirty = 0x20;

      Sequence();

      S32 nameIndex = -1;
      S32 keyframeCount = 0;
      F32 duration = 0.0f;
      S32 firstRotation = 0;
      S32 firstTranslation = 0;
      S32 firstScale = 0;
      S32 firstObjectState = 0;
      S32 firstDecalState = 0;
      S32 firstGroundFrame = 0;
      S32 groundFrameCount = 0;
      S32 firstTrigger = 0;
      S32 triggerCount = 0;
      F32 sourceStart = 0.0f;
      IndexSet rotationNodes;
      IndexSet translationNodes;
      IndexSet scaleNodes;
      IndexSet visibilityObjects;
      IndexSet frameObjects;
      IndexSet materialFrameObjects;
      IndexSet decalObjects;
      IndexSet animatedIfls;
      S32 priority = 0;
      U32 flags = 0;
      U32 dirtyFlags = 0;

      /// The scale kind of the flags (one of ScaleUniform, ScaleAligned, ScaleArbitrary), 0 for none.
      U32 scaleKind() const;
      /// The objects with any object-state animation, whose blocks lie in objectStates.
      IndexSet objectStateObjects() const;
      /// Derives dirtyFlags from the sets.
      void updateDirtyFlags();

      /// Reads a record in the layout of TSShape::readingVersion; false when the stream runs out or an
      /// index set is not a set.
      bool read(Stream& stream, bool readNameIndex = true);
      /// Writes the current layout.
      bool write(Stream& stream, bool writeNameIndex = true) const;
   };

   /// A detail's convex hull for convex-against-convex collision: the merged vertices of the detail's
   /// meshes (frame 0, mesh space), one normal per face, and per vertex its emit string, the neighbourhood
   /// the feature query reads. An emit string is 16-bit entries:
   ///   F, then F hull vertex indices (the vertex part);
   ///   K, then per edge two positions in the vertex part (lower-numbered endpoint first);
   ///   C, then per face its index into faceNormals and the positions of its corners 0, 1 and 2;
   /// F + 2K + 4C + 3 entries in all, no terminator.
   struct DetailHull
   {
      /// Hulls with more faces than this would overflow the 16-bit entries: they are built empty.
      static constexpr U32 MaxFaces = 21845;

      S32 vertexCount = 0;
      Vector<Point3F> vertices;
      Vector<Point3F> faceNormals;
      Vector<Vector<U16>> emitStrings;
   };

   TSShape();
   TSShape(const TSShape&) = delete;
   TSShape& operator=(const TSShape&) = delete;
   ~TSShape();

   // --- lookups (allocation-free scans; the first match wins)
   S32 findName(const String& name) const;
   const String& getName(S32 i) const { return names[i]; }
   S32 findNode(S32 nameIndex) const;
   S32 findObject(S32 nameIndex) const;
   S32 findDetail(S32 nameIndex) const;
   S32 findSequence(S32 nameIndex) const;
   /// By name: -1 for a name the table lacks (never an element without a name).
   S32 findNode(const String& name) const { return findNamed(&TSShape::findNode, name); }
   S32 findObject(const String& name) const { return findNamed(&TSShape::findObject, name); }
   S32 findDetail(const String& name) const { return findNamed(&TSShape::findDetail, name); }
   S32 findSequence(const String& name) const { return findNamed(&TSShape::findSequence, name); }
   const String& getNodeName(S32 i) const;
   const String& getObjectName(S32 i) const;
   S32 getSubshapeForNode(S32 node) const;
   S32 getSubshapeForObject(S32 object) const;
   /// Every detail of the subshape (and every billboard detail), in detail order.
   void getSubshapeDetails(S32 subshape, Vector<S32>& out) const;
   /// Appends the objects on a node; all objects for node -1.
   void getNodeObjects(S32 node, Vector<S32>& out) const;
   /// Appends the children of a node; the roots for node -1.
   void getNodeChildren(S32 node, Vector<S32>& out) const;
   /// A mesh name is its object's name and its detail's size ("box2"; no number means 999).
   bool findMeshIndex(const String& meshName, S32& objectIndex, S32& meshIndex) const;
   /// Null when absent, and when the slot lies past the object's mesh slots.
   TSMesh* findMesh(const String& meshName) const;
   /// Appends, for each filled mesh slot of the object, the detail that slot belongs to.
   void getObjectDetails(S32 object, Vector<S32>& out) const;
   S32 getTargetCount() const;
   const String& getTargetName(S32 i) const;

   /// A float truncated toward zero as the stored form and the script methods keep it: clamped to the
   /// S32 range, not-a-number as 0.
   static S32 truncate(F32 value)
   {
      if (!(value == value))
         return 0;
      if (value >= 2147483648.0f)
         return S32_MAX;
      if (value <= -2147483648.0f)
         return S32_MIN;
      return S32(value);
   }

   /// The code under which shape resources are registered.
   static U32 resourceSignature() { return 0x68737374; }

   // --- set-up after a shape is built, read or edited
   void init();
   void initVertexLayout();
   void computeTranslucentStarts();
   /// Loads the material textures relative to the shape's directory; false when a named one is missing.
   bool preloadMaterialList(const Varnok::Path& shapePath);
   /// Reads the ".ifl" frame lists (once per shape) from the directory.
   void readIflMaterials(const String& directory);
   /// Makes the imposters of billboard details (once per shape) and brings each up to date from its cache
   /// files beside cachePath (or renders it); a detail whose settings make no imposter gets none.
   void setupBillboardDetails(const String& cachePath);
   /// The detail's box in the default pose; nothing for -1 or a billboard detail.
   void computeBounds(S32 detail, Box3F& box) const;
   /// A node's default-pose transform in shape space.
   void getNodeWorldTransform(S32 node, MatrixF* out) const;
   /// The detail's convex hull, built on the first request and kept until the next init; null for a
   /// detail that is not there or is a billboard.
   DetailHull* getDetailHull(S32 detail);
   /// Builds the hull of a detail with a subshape, unless it has one.
   void buildDetailHull(S32 detail);

   /// The process-wide setting $pref::TS::skipLoadDLs: how many of the finest details are not kept.
   static S32 smSkipLoadDLs;
   static S32 getSkipLoadDetails() { return smSkipLoadDLs; }

   // --- files
   /// Reads a whole shape file into this freshly constructed shape; false, with a console error, for a
   /// version it cannot read or a file that is cut short or makes no sense.
   bool read(Stream& stream);
   /// Writes the shape as a current-version file; false when the stream does not take it.
   bool write(Stream& stream);
   /// Whether the reader keeps nothing of mesh slot m (one of the finest details skipped by the setting).
   bool isMeshSkipped(S32 m, S32& objectIndex, S32 skipDetail) const;
   /// Regroups the separately stored skins of files before version 23 into objects of their own.
   void convertOldSkins(S32 meshCount, S32 skinCount, S32 detailCount, const Vector<S32>& firstSkin,
                        const Vector<S32>& skinCounts);

   // --- sequences
   /// Appends every sequence of a sequence file, mapping its nodes to this shape's by name.
   bool importSequence(Stream& stream, const String& path);
   /// Adds one sequence (keyframes start..end of sequence from) from a sequence file, another shape file or
   /// this shape, under the name name. end -1 means the last keyframe.
   bool addSequence(const Varnok::Path& path, const String& from, const String& name, S32 start, S32 end,
                    S32* sourceKeyframes = nullptr);
   bool removeSequence(const String& name);
   /// Erases the keyframes of every member of set (node -1) or of one member's block; the entries erased.
   template <class T>
   static S32 eraseAnimData(Vector<T>& data, const IndexSet& set, S32 first, S32 keyframeCount, S32 node = -1);

   // --- keyframes: member k (in increasing order) of one of a sequence's sets, at keyframe f. The blocks
   // of checked sequences lie inside the arrays; callers keep k and f within the set and keyframeCount.
   QuatF getRotation(const Sequence& seq, S32 f, S32 k) const
   {
      return animRotations[seq.firstRotation + k * seq.keyframeCount + f].toFloatQuat();
   }
   const Point3F& getTranslation(const Sequence& seq, S32 f, S32 k) const
   {
      return animTranslations[seq.firstTranslation + k * seq.keyframeCount + f];
   }
   F32 getUniformScale(const Sequence& seq, S32 f, S32 k) const
   {
      return animUniformScales[seq.firstScale + k * seq.keyframeCount + f];
   }
   const Point3F& getAlignedScale(const Sequence& seq, S32 f, S32 k) const
   {
      return animAlignedScales[seq.firstScale + k * seq.keyframeCount + f];
   }
   void getArbitraryScale(const Sequence& seq, S32 f, S32 k, ArbitraryScale& out) const;
   /// k counts the members of the union of the sequence's object sets.
   const ObjectState& getObjectState(const Sequence& seq, S32 f, S32 k) const
   {
      return objectStates[seq.firstObjectState + k * seq.keyframeCount + f];
   }

   // --- names
   /// The index of the name, appended when new; -1 for an empty name.
   S32 addName(const String& name);
   /// Removes a name no node, object, sequence, detail or IFL material uses, lowering larger indices.
   bool removeName(const String& name);
   /// Renames an element of the list; true when the name changed or differed only in letter case.
   bool renameNode(const String& oldName, const String& newName);
   bool renameObject(const String& oldName, const String& newName);
   bool renameSequence(const String& oldName, const String& newName);

   // --- editing a loaded shape (no instance may animate it meanwhile). Each operation keeps every index
   // into an array it changes consistent; a failure prints one console error and changes nothing.
   /// The new node is the last of its parent's subshape (subshape 0 for a root).
   bool addNode(const String& name, const String& parentName, const Point3F& translation, const QuatF& rotation);
   bool removeNode(const String& name);
   bool setNodeTransform(const String& name, const Point3F& translation, const QuatF& rotation);
   /// Hangs a node (with its subtree) under another node, or makes it a root (parent -1); nodes are
   /// renumbered so that parents precede children and subshapes stay contiguous. A cycle is refused.
   bool setNodeParent(S32 node, S32 parent);
   /// The index of a new empty object at the end of the subshape; -1 when there is no such subshape.
   S32 addObject(const String& name, S32 subshape);
   bool removeObject(const String& name);
   bool setObjectNode(const String& objectName, const String& nodeName);
   /// Copies a mesh of source (which may be this shape) under a mesh name ("box2": object box, size 2).
   bool addMesh(const TSShape* source, const String& sourceMeshName, const String& meshName);
   /// A new rigid box mesh of the size around the centre, in no shape yet.
   static TSMesh* createBoxMesh(const Point3F& centre, const Point3F& size);
   /// Takes the mesh (owned from then on) under a mesh name, making the object and detail as needed.
   bool addMeshByName(TSMesh* mesh, const String& meshName);
   /// Inserts a mesh (or an empty slot) at the object's slot.
   void addMeshToObject(S32 object, S32 slot, TSMesh* mesh);
   /// Empties the slot (the mesh is not destroyed), dropping slots and details nothing uses any more.
   void removeMeshFromObject(S32 object, S32 slot);
   bool removeMesh(const String& meshName);
   /// Moves a mesh to the detail of another size, made when missing.
   bool setMeshSize(const String& meshName, S32 size);
   /// The index of the detail named base name + size for the subshape, inserted in size order when missing.
   S32 addDetail(const String& baseName, S32 size, S32 subshape);
   /// The index of a billboard detail with those imposter settings.
   S32 addImposter(const String& baseName, S32 size, S32 equatorSteps, S32 polarSteps, S32 detailLevel, S32 dimension,
                   bool includePoles, F32 polarAngle);
   /// Removes a detail with its mesh slots (in every subshape for a billboard detail), imposter and fades.
   void removeDetail(S32 detail);
   /// smallestVisibleSize and smallestVisibleDetail from the details' sizes.
   void updateSmallestVisibleDetail();

   // --- editing a sequence's content
   /// Stores the sequence's keyframes relative to a reference pose (blend) or multiplies them back.
   bool setSequenceBlend(const String& name, bool blend, const String& referenceName, S32 referenceFrame);
   /// Regenerates the ground frames (ten per second) from a motion per ground frame.
   bool setSequenceGroundSpeed(const String& name, const Point3F& translation, const Point3F& rotation);
   /// State s > 0 turns trigger s on, s < 0 turns it off, 0 does nothing.
   bool addTrigger(const String& name, S32 keyframe, S32 state);
   bool removeTrigger(const String& name, S32 keyframe, S32 state);
   /// A node's transform in the sequence at a keyframe: its keyframes where the sequence animates it,
   /// else its default.
   void getSequenceNodeTransform(S32 node, const Sequence& seq, S32 keyframe, MatrixF* out) const;

   Vector<Node> nodes;
   Vector<Object> objects;
   Vector<IflMaterial> iflMaterials;
   Vector<ObjectState> objectStates;
   Vector<S32> subshapeNodeStart;
   Vector<S32> subshapeObjectStart;
   Vector<S32> subshapeNodeCount;
   Vector<S32> subshapeObjectCount;
   Vector<Detail> details;
   Vector<PackedQuat> defaultRotations;
   Vector<Point3F> defaultTranslations;
   Vector<S32> subshapeTranslucentStart;
   /// Object o at detail slot d uses entry firstMesh + d; null entries allowed. The shape owns them.
   Vector<TSMesh*> meshes;
   Vector<F32> detailAlphaIn;
   Vector<F32> detailAlphaOut;
   Vector<Sequence> sequences;
   Vector<PackedQuat> animRotations;
   Vector<Point3F> animTranslations;
   Vector<F32> animUniformScales;
   Vector<Point3F> animAlignedScales;
   Vector<PackedQuat> animArbitraryScaleRotations;
   Vector<Point3F> animArbitraryScaleFactors;
   Vector<PackedQuat> groundRotations;
   Vector<Point3F> groundTranslations;
   Vector<Trigger> triggers;
   Vector<F32> iflFrameEndTimes;
   /// Per detail, the imposter of a billboard detail (owned), else null.
   Vector<TSLastDetail*> detailImposters;
   Vector<DetailHull*> detailHulls;
   Vector<String> names;
   TSMaterialList* materialList = nullptr;
   F32 radius = 0.0f;
   F32 secondaryRadius = 0.0f;
   Point3F center;
   Box3F bounds;
   S32 exporterVersion = 0;
   F32 smallestVisibleSize = 0.0f;
   S32 smallestVisibleDetail = -1;
   S32 readVersion = -1;
   U32 flags = 0;
   GFXVertexLayout vertexLayout;
   U32 vertexSize = 48;

private:
   S32 findNamed(S32 (TSShape::*find)(S32) const, const String& name) const
   {
      const S32 nameIndex = findName(name);
      return nameIndex < 0 ? -1 : (this->*find)(nameIndex);
   }
   bool buildFromBuffer(ShapeBuffer& buffer, S32 version);
   void writeToBuffer(ShapeBuffer& buffer);
   /// Rejects structure no instance could use: indices outside their arrays, parents after children,
   /// more members than an index set holds.
   bool checkStructure() const;
   /// Rejects sequences whose keyframe, state, ground or trigger blocks reach past their arrays.
   bool checkSequences() const;
   bool checkSequence(const Sequence& seq) const;
   bool checkNameIndex(S32 nameIndex) const;
   void freeDetailHulls();
   void clearMeshes();

   // Editing helpers.
   /// Makes subshape 0 of a shape that has none; false for any other missing subshape.
   bool ensureSubshape(S32 subshape);
   /// Calls fn on every skinned mesh once.
   template <class Fn>
   void forEachSkin(Fn fn);
   /// Moves firstMesh of every object but one whose firstMesh is not below from by delta.
   void shiftMeshSlots(S32 except, S32 from, S32 delta);
   /// Drops mesh slot `slot` (destroying its meshes) from every object of the subshape that has it,
   /// and the subshape's detail slot numbers above it.
   void removeSubshapeSlot(S32 subshape, S32 slot);
   /// Puts the nodes in a new order: order[i] is the old index of new node i.
   void reorderNodes(const Vector<S32>& order);
};
