// DecalRoad: a textured strip painted onto the terrain along a spline through designer-placed nodes. The
// server object holds the nodes and fields and builds the edges (for the editor's picking); each client
// builds its own geometry by cutting the terrain's triangles between the edges and draws it as a decal.
#pragma once

#include "core/util/str.h"
#include "core/util/tVector.h"
#include "console/objects/simEvents.h"
#include "console/objects/simObject.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxStructs.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mBox.h"
#include "sceneGraph/sceneObject.h"

class BaseMatInstance;
class Material;
class SimSet;
class Stream;
class TerrainBlock;
struct ObjectRenderInst;

/// One road node, in world space.
struct DecalRoadNode
{
   Point3F position = Point3F(0.0f, 0.0f, 0.0f);
   F32 width = 0.0f;
};

/// One cross-section of the road, draped on the terrain.
struct DecalRoadEdge
{
   Point3F leftPoint = Point3F(0.0f, 0.0f, 0.0f);
   Point3F centerPoint = Point3F(0.0f, 0.0f, 0.0f);
   Point3F rightPoint = Point3F(0.0f, 0.0f, 0.0f);
   Point3F upVec = Point3F(0.0f, 0.0f, 0.0f);
   Point3F forwardVec = Point3F(0.0f, 0.0f, 0.0f);
   Point3F rightVec = Point3F(0.0f, 0.0f, 0.0f);
   F32 width = 0.0f;
   /// The node that starts the span the edge was sampled from.
   S32 parentNode = -1;
};

/// A run of consecutive clipped segments in the shared buffers; endIndex is inclusive.
struct DecalRoadBatch
{
   U32 startVert = 0;
   U32 endVert = 0;
   U32 startIndex = 0;
   U32 endIndex = 0;
   Box3F bounds;
};

class DecalRoad;

/// The delayed, replicated rebuild: raises its bits on the road and rebuilds what they ask for.
class DecalRoadUpdateEvent : public SimEvent
{
public:
   DecalRoadUpdateEvent(U32 inMask, U32 inDelayMs) : mask(inMask), delayMs(inDelayMs) {}
   void process(SimObject* object) override;

   U32 mask;
   U32 delayMs;
};

class DecalRoad : public SceneObject
{
   typedef SceneObject Parent;

public:
   enum DecalRoadMasks : U32
   {
      PropertiesMask = 1u << 1,
      NodesMask = 1u << 2,
      EdgesMask = 1u << 3,
      VertsMask = 1u << 4,
      TerrainMask = 1u << 5,
   };
   /// The node count travels in 16 bits.
   static constexpr U32 MaxNodes = 65535;
   /// Indices are 16-bit.
   static constexpr U32 MaxVerts = 65535;
   static constexpr F32 MinTextureLength = 0.1f;
   /// The offset of the depth-biased projection the road is drawn with.
   static constexpr F32 DepthBias = 0.0015f;

   DecalRoad();
   ~DecalRoad() override;

   bool onAdd() override;
   void onRemove() override;
   void onStaticModified(const char* slotName, const char* newValue = nullptr) override;
   void inspectPostApply() override;
   bool writeField(StringTableEntry fieldName, const char* value) override;
   void writeFields(Stream& stream, U32 tabStop) override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;

   // --- nodes (the road editor's operations on the server object; a bad index changes nothing)
   /// Appends without a rebuild; -1 (and a warning) when the road is full.
   S32 addNodeRaw(const Point3F& position, F32 width);
   /// Inserts before index (-1 appends) without a rebuild; -1 when full or the index is past the end.
   S32 insertNodeRaw(const Point3F& position, F32 width, S32 index);
   S32 addNode(const Point3F& position, F32 width);
   S32 insertNode(const Point3F& position, F32 width, S32 index);
   void setNodePosition(U32 index, const Point3F& position);
   void setNodeWidth(U32 index, F32 width);
   void deleteNode(U32 index);
   /// (0, 0, 0) past the last node.
   Point3F getNodePosition(U32 index) const;
   /// -1 past the last node.
   F32 getNodeWidth(U32 index) const;
   U32 getNodeCount() const { return mNodes.size(); }
   /// The nearest node (the first on ties); false without nodes.
   bool getClosestNode(const Point3F& point, U32& index) const;
   /// Whether (x, y) lies on the road's quadrilaterals; the first hit's parent node.
   bool containsPoint(const Point3F& point, U32* nodeIndex) const;

   /// At least 0.1; an unchanged value schedules nothing.
   void setTextureLength(F32 meters);
   void regenerate();
   /// Posts (or re-posts, restartTimer) the delayed rebuild carrying mask and the bits still pending.
   void scheduleUpdate(U32 mask, U32 delayMs, bool restartTimer);
   /// "ServerDecalRoadSet", made on first use.
   static SimSet* getServerSet();

   // --- geometry
   /// The terrain height under (x, y); z unchanged on a miss.
   bool getTerrainHeight(F32 x, F32 y, F32& z) const;
   void generateEdges();
   /// Clients only: the clipped terrain pieces, the buffers and the batches.
   void captureVerts();
   void initMaterial();
   void debugRender(ObjectRenderInst* ri, SceneState* state, BaseMatInstance* overrideMat);

   static void initPersistFields();
   static void consoleInit();
   DECLARE_CONOBJECT(DecalRoad);

   static bool smEditorOpen;
   static bool smWireframe;
   static bool smShowBatches;
   static bool smDiscardAll;
   static bool smShowSpline;
   static bool smShowRoad;
   static S32 smUpdateDelay;

   SceneState* mLastRenderState = nullptr;
   U32 mLastRenderKey = 0;
   F32 mBreakAngle = 3.0f;
   U32 mSegmentsPerBatch = 10;
   F32 mTextureLength = 5.0f;
   String mMaterialName;
   S32 mRenderPriority = 10;
   Vector<DecalRoadEdge> mEdges;
   Vector<DecalRoadNode> mNodes;
   Vector<DecalRoadBatch> mBatches;
   SimObjectPtr<Material> mMaterial;
   BaseMatInstance* mMatInst = nullptr;
   GFXVertexBufferHandleBase mVB;
   GFXPrimitiveBufferHandle mPB;
   /// The one draw of the whole road, filled at submission.
   GFXPrimitive mPrimitive;
   U32 mTriangleCount = 0;
   U32 mVertCount = 0;
   S32 mUpdateEventId = -1;
   DecalRoadUpdateEvent* mLastEvent = nullptr;
   /// Terrain changed since the last rebuild (clients); inverted when nothing changed.
   Box3F mTerrainUpdateRect;

private:
   static bool setTextureLengthField(ConsoleObject* object, const char* data);
   static bool setBreakAngleField(ConsoleObject* object, const char* data);
   static bool addNodeFromField(ConsoleObject* object, const char* data);
   static const char* emptyNodeField(ConsoleObject* object, const char* data);
   void onTerrainChanged(U32 kind, TerrainBlock* terrain, const Point2I& min, const Point2I& max);
   /// Applies the field floors to values that arrived from outside.
   void clampProperties();

   /// The "node" field's slot: never written, so that reading the field is safe.
   const char* mNodeField = "";
};
