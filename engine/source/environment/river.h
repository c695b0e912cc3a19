// River: water laid along a spline through nodes placed in the river editor. Each node has a position, a
// width, a depth and an up normal; from them the river builds slices across the water and six-sided
// segments between consecutive slices, which serve both drawing and the physical queries.
#pragma once

#include "core/util/tVector.h"
#include "environment/splineNode.h"
#include "environment/waterObject.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"

class SimSet;
class Stream;

/// One river node, in world space.
struct RiverNode
{
   Point3F point = Point3F(0.0f, 0.0f, 0.0f);
   F32 width = 0.0f;
   F32 depth = 0.0f;
   Point3F normal = Point3F(0.0f, 0.0f, 1.0f);
};

/// The river node as the spline interpolates it: every float alike.
using RiverSplineNode = SplineNode;

/// One cross-section of the river.
struct RiverSlice
{
   Point3F p0, p1, p2; ///< left surface point, centre, right surface point
   Point3F pb0, pb2;   ///< left and right bottom points
   Point3F uvec, fvec, rvec;
   Point3F normal;
   F32 width = 0.0f;
   F32 depth = 0.0f;
   /// Distance along the river, the texture's v.
   F32 texCoordV = 0.0f;
   S32 parentNode = -1;
};

/// The volume between two consecutive slices.
struct RiverSegment
{
   enum PlaneIndex
   {
      Left = 0,
      Right,
      Start,
      End,
      Top,
      Bottom,
   };
   const RiverSlice* slice0 = nullptr;
   const RiverSlice* slice1 = nullptr;
   /// All facing inwards.
   PlaneF planes[6];
   U32 planeCount = 6;
   U32 columns = 0;
   U32 rows = 0;
   U32 startVert = 0;
   U32 endVert = 0;
   U32 startIndex = 0;
   U32 endIndex = 0;
   U32 vertCount = 0;
   U32 triangleCount = 0;
   Box3F worldBox;

   /// p0, p2, pb0, pb2 of slice0, then the same of slice1.
   Point3F corner(U32 i) const;
   /// Every plane distance of the point is at least -tolerance.
   bool containsPoint(const Point3F& p, F32 tolerance = 0.0f) const;
   /// No plane has the whole box on its outer side.
   bool intersectBox(const Box3F& box) const;
   Point3F getSurfaceNormal() const { return -planes[Top].getNormal(); }
};

/// A run of consecutive segments drawn together.
struct RiverRenderBatch
{
   U32 startSegmentIdx = 0;
   U32 endSegmentIdx = 0;
   U32 startVert = 0;
   U32 totalVerts = 0;
   U32 startIndex = 0;
   U32 totalIndices = 0;
   U32 totalTriangles = 0;
};

class River : public WaterObject
{
   typedef WaterObject Parent;

public:
   enum RiverMasks
   {
      RiverMask = NextFreeMask,
      NodeMask = NextFreeMask << 1,
      RegenMask = NextFreeMask << 2,
   };
   /// The second bit that asks for the scale and transform group.
   static constexpr U32 ScaleTransformMask = 1u << 8;
   /// The node count travels in 16 bits.
   static constexpr U32 MaxNodes = 65535;
   static constexpr F32 MinMetersPerSegment = 1.0f;
   static constexpr F32 MinDivisionSize = 0.25f;
   static constexpr U32 MaxDetailedVerts = 0x4000;
   static constexpr U32 MaxDetailedIndices = 0x8000;

   River();

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   void setTransform(const MatrixF& mat) override;
   void setScale(const Point3F& scale) override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override;
   bool collideBox(const Point3F& start, const Point3F& end, RayInfo* info) override;
   bool writeField(StringTableEntry fieldName, const char* value) override;
   void writeFields(Stream& stream, U32 tabStop) override;

   // --- queries
   F32 getWaterCoverage(const Box3F& worldBox) const override;
   F32 getSurfaceHeight(const Point2F& pos) const override;
   Point3F getFlow(const Point3F& pos) const override;
   bool isUnderwater(const Point3F& pnt) const override;
   void getWaterPlane(const Point3F& cameraPosition, PlaneF& outPlane, Point3F& outPos) override;
   void updateUnderwaterEffect(SceneState* state) override;
   /// The ray from origin 2000 times direction long against the surface; the hit's node and point.
   bool collideRay(const Point3F& origin, const Point3F& direction, U32* nodeIdx, Point3F* collisionPnt) const;

   // --- nodes (the river editor's operations; a bad index changes nothing)
   /// Appends; raises the node and regenerate bits. -1 when the river is full.
   S32 _addNode(const Point3F& pos, F32 width, F32 depth, const Point3F& normal);
   /// Inserts before idx (-1 appends); no bits, no rebuild. -1 when the river is full.
   S32 _insertNode(const Point3F& pos, F32 width, F32 depth, const Point3F& normal, S32 idx);
   S32 addNode(const Point3F& pos, F32 width, F32 depth, const Point3F& normal);
   S32 insertNode(const Point3F& pos, F32 width, F32 depth, const Point3F& normal, S32 idx);
   void setNode(const Point3F& pos, F32 width, F32 depth, const Point3F& normal, U32 idx);
   void setNodePosition(U32 idx, const Point3F& pos);
   void setNodeNormal(U32 idx, const Point3F& normal);
   void setNodeWidth(U32 idx, F32 width);
   void setNodeDepth(U32 idx, F32 depth);
   void deleteNode(U32 idx);
   bool getNodePosition(U32 idx, Point3F* out) const;
   F32 getNodeWidth(U32 idx) const;
   F32 getNodeDepth(U32 idx) const;
   Point3F getNodeNormal(U32 idx) const;
   MatrixF getNodeTransform(U32 idx) const;
   U32 getNodeCount() const { return mNodes.size(); }
   const Vector<RiverNode>& getNodes() const { return mNodes; }

   /// Stores meters at or above 1 and rebuilds; below 1 it warns and changes nothing.
   void setMetersPerSegment(F32 meters);
   void setMaxDivisionSize(F32 meters);
   /// Places the object at the first node and rebuilds the geometry; nothing without nodes.
   void regenerate();
   /// "ServerRiverSet", made on first use.
   static SimSet* getServerSet();

   // --- geometry (client and server)
   void generateSlices();
   void generateSegments();
   void generateSimpleMesh();
   void makeRenderBatches(const Point3F& cameraPos);
   void makeDetailedMesh();

   // --- drawing
   void innerRender(SceneState* state) override;
   void setShaderParams(SceneState* state, BaseMatInstance* mat, const WaterMatParams& paramHandles) override;
   void setupSceneGraphData(SceneDrawData& sgData, SceneState* state);

   static void initPersistFields();
   static void consoleInit();
   DECLARE_CONOBJECT(River);

   static bool smEditorOpen;
   static bool smShowWalls;
   static bool smShowNodes;
   static bool smShowSpline;
   static bool smShowRiver;
   static bool smWireframe;

   Vector<RiverNode> mNodes;
   Vector<RiverSlice> mSlices;
   Vector<RiverSegment> mSegments;
   F32 mMetersPerSegment = 10.0f;
   U32 mBatchSize = 10;
   F32 mAuxScale = 1.0f;
   F32 mFlowMagnitude = 1.0f;
   F32 mLowLODDistance = 50.0f;
   F32 mSubdivideLength = 2.5f;
   F32 mMinDivisionSize = MinDivisionSize;
   U32 mColumnCount = 5;

   GFXVertexBufferHandleBase mVB[2]; ///< detailed, simple
   GFXPrimitiveBufferHandle mPB[2];
   Vector<RiverRenderBatch> mHighVertBatches; ///< near, detailed
   Vector<RiverRenderBatch> mLowVertBatches;  ///< far, simple
   U32 mHighVertCount = 0;
   U32 mHighTriangleCount = 0;
   U32 mLowVertCount = 0;
   U32 mLowTriangleCount = 0;

   enum BufferIndex
   {
      High = 0,
      Low = 1,
   };

private:
   static bool addNodeFromField(ConsoleObject* object, const char* data);
   /// Applies the lower bounds of the segment length and the division size.
   void clampSpacing();

   /// The "Node" field's slot: never written, so that reading the field is safe.
   const char* mNodeField = "";
};
