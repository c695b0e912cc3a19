// MeshRoad: a solid road extruded along a spline through nodes placed in the road editor. Each node has a
// position, a width, a depth (the thickness below the top) and an up normal; from them the road builds
// cross-sections (slices), box-shaped segments between them, three meshes (top, bottom, sides with end
// caps) and the collision pieces that moving objects, poly lists and ray casts meet.
#pragma once

#include "console/objects/simObject.h"
#include "core/util/str.h"
#include "core/util/tVector.h"
#include "environment/splineNode.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxStructs.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mBox.h"
#include "math/mPlane.h"
#include "sceneGraph/collision/convex.h"
#include "sceneGraph/sceneObject.h"

class BaseMatInstance;
class Material;
class MeshRoad;
struct ObjectRenderInst;
class PhysicsObject;
class SimSet;
class Stream;

/// One road node, in world space.
struct MeshRoadNode
{
   Point3F position = Point3F(0.0f, 0.0f, 0.0f);
   F32 width = 0.0f;
   F32 depth = 0.0f;
   Point3F normal = Point3F(0.0f, 0.0f, 1.0f);
};

/// The road node as the spline interpolates it: every float alike.
using MeshRoadSplineNode = SplineNode;

/// One cross-section of the road, world space.
struct MeshRoadSlice
{
   Point3F leftTop, centerTop, rightTop;
   Point3F leftBottom, rightBottom;
   Point3F upVec, forwardVec, rightVec;
   F32 width = 0.0f;
   F32 depth = 0.0f;
   Point3F normal = Point3F(0.0f, 0.0f, 1.0f);
   F32 t = 0.0f;
   F32 texCoordV = 0.0f;
   S32 parentNode = -1;
};

/// The volume between two consecutive slices. Corners: 0 left top, 1 right top, 2 left bottom, 3 right
/// bottom of slice0, then 4 to 7 the same of slice1.
struct MeshRoadSegment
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
   const MeshRoadSlice* slice0 = nullptr;
   const MeshRoadSlice* slice1 = nullptr;
   /// All facing into the volume.
   PlaneF planes[6];
   U32 planeCount = 6;
   Box3F worldBox;
   Box3F objectBox;

   MeshRoadSegment() = default;
   MeshRoadSegment(const MeshRoadSlice* s0, const MeshRoadSlice* s1, const MatrixF& worldToObj);
   Point3F corner(U32 i) const;
};

/// The frames of nodes and slices: columns right, forward, up and position.
namespace MeshRoadFrame
{
   /// Zero (each component's square at most 0.0001) stays as it is; else divided by its length when that
   /// exceeds 0.0001.
   Point3F safeNormalize(const Point3F& v);
   bool isNearZero(const Point3F& v);
   /// Forward is made perpendicular to the normal (the normal's own perpendicular when forward is zero or
   /// within about 25.8 degrees of it); right = forward x normal; the normal is kept as given.
   MatrixF fromForward(Point3F forward, const Point3F& normal, const Point3F& position);
}

/// The faces of a segment: two triangles each by corner number, in the order top, left, right, bottom,
/// start cap, end cap.
namespace MeshRoadFaces
{
   enum Face : U32
   {
      Top = 0,
      LeftSide,
      RightSide,
      Bottom,
      StartCap,
      EndCap,
      Count,
   };
   extern const U8 Triangles[Count][2][3];
   /// Faces 0 to 3 belong to every segment, the start cap to the first only and the end cap to the last.
   bool applies(U32 face, U32 segment, U32 segmentCount);
}

/// A tetrahedron over one face triangle of a segment: the triangle and an apex just behind it.
class MeshRoadConvex : public Convex
{
public:
   static constexpr U32 MeshRoadConvexType = 9;

   MeshRoadConvex();

   /// The identity and unit scale: the vertices are already in world space, while the road's own
   /// transform sits at node 0.
   const MatrixF& getTransform() const override;
   const Point3F& getScale() const override;
   Box3F getBoundingBox(const MatrixF& matrix, const Point3F& scale) const override;
   Box3F getBoundingBox() const override;
   /// The vertex farthest along the direction; the earlier one on a tie.
   Point3F support(const VectorF& direction) const override;
   /// The four vertices, six edges and four faces, carried by the matrix.
   void getFeatures(const MatrixF& matrix, const VectorF& direction, ContactFeature* features) override;
   /// The four vertices and four faces in world space.
   void getPolyList(AbstractPolyList* list) override;

   MeshRoad* road = nullptr;
   S32 faceId = 0;
   S32 triangleId = 0;
   S32 segmentId = 0;
   Point3F verts[4];
   PlaneF normal;
   Box3F box;
};

class MeshRoad : public SceneObject
{
   typedef SceneObject Parent;

public:
   enum MeshRoadMasks : U32
   {
      PropertiesMask = 1u << 1,
      NodesMask = 1u << 2,
      RegenMask = 1u << 3,
   };
   /// The parts in the order of the buffers.
   enum Part : U32
   {
      Top = 0,
      Bottom,
      Side,
      PartCount,
   };
   /// The node count travels in 16 bits.
   static constexpr U32 MaxNodes = 65535;
   /// Indices are 16 bits: no part may reach this many vertices.
   static constexpr U32 MaxPartVertices = 65536;
   /// Spline samples in one span at most (a span of 65 km).
   static constexpr U32 MaxSpanSamples = 65536;
   static constexpr F32 MinMetersPerSegment = 1.0f;
   static constexpr F32 MinNodeSize = 0.25f;
   static constexpr F32 MaxNodeSize = 50.0f;
   /// How far below a face triangle's centroid its collision piece's apex lies.
   static constexpr F32 ConvexApexDepth = 0.15f;
   static constexpr F32 CollideRayLength = 2000.0f;

   MeshRoad();
   ~MeshRoad() override;

   bool onAdd() override;
   void onRemove() override;
   void onStaticModified(const char* slotName, const char* newValue) override;
   void inspectPostApply() override;
   bool writeField(StringTableEntry fieldName, const char* value) override;
   void writeFields(Stream& stream, U32 tabStop) override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void setTransform(const MatrixF& mat) override;

   void buildConvex(const Box3F& box, Convex* convex) override;
   bool buildPolyList(AbstractPolyList* polyList, const Box3F& box, const SphereF& sphere) override;
   bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override;
   bool collideBox(const Point3F& start, const Point3F& end, RayInfo* info) override;
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;
   /// The editor's picking: the ray from start 2000 times direction long against the top quadrilaterals.
   bool collideRay(const Point3F& start, const Point3F& direction, U32* nodeIdx, Point3F* collisionPnt) const;

   // --- nodes (the road editor's operations; a bad index changes nothing)
   /// Appends; raises the node and regenerate bits; no rebuild. -1 when the road is full.
   S32 addNodeRaw(const Point3F& pos, F32 width, F32 depth, const Point3F& normal);
   /// Stores the node at idx, moving the later ones up (-1 appends); no bits, no rebuild. -1 when the road
   /// is full or idx is out of range.
   S32 insertNodeRaw(const Point3F& pos, F32 width, F32 depth, const Point3F& normal, S32 idx);
   S32 addNode(const Point3F& pos, F32 width, F32 depth, const Point3F& normal);
   S32 insertNode(const Point3F& pos, F32 width, F32 depth, const Point3F& normal, S32 idx);
   void setNode(const Point3F& pos, F32 width, F32 depth, const Point3F& normal, U32 idx);
   void setNodePosition(U32 idx, const Point3F& pos);
   void setNodeNormal(U32 idx, const Point3F& normal);
   void setNodeWidth(U32 idx, F32 width);
   void setNodeDepth(U32 idx, F32 depth);
   void deleteNode(U32 idx);
   /// The node itself; idx must be below the node count.
   const MeshRoadNode& getNode(U32 idx) const;
   Point3F getNodePosition(U32 idx) const;
   Point3F getNodeNormal(U32 idx) const;
   F32 getNodeWidth(U32 idx) const;
   F32 getNodeDepth(U32 idx) const;
   /// Columns right, forward, the stored normal and the position; the identity for a bad index.
   MatrixF getNodeTransform(U32 idx) const;
   U32 getNodeCount() const { return mNodes.size(); }
   const Vector<MeshRoadNode>& getNodes() const { return mNodes; }

   /// Below 1 it warns and does nothing; else it rebuilds (the value is kept nowhere).
   void setMetersPerSegment(F32 meters);
   /// Places the object at node 0 without rotation and rebuilds; nothing without nodes.
   void regenerate();
   /// "ServerMeshRoadSet", made on first use.
   static SimSet* getServerSet();

   // --- geometry (client and server; the buffers on clients only)
   void generateSlices();
   MatrixF calcSliceTransform(U32 sliceIdx) const;
   void generateSegments();
   void generateVerts();
   void initMaterial();

   static void initPersistFields();
   static void consoleInit();
   DECLARE_CONOBJECT(MeshRoad);

   static bool smEditorOpen;
   static bool smWireframe;
   static bool smShowBatches;
   static bool smShowSpline;
   static bool smShowRoad;

   SceneState* mLastRenderState = nullptr;
   U32 mLastRenderKey = 0;
   Vector<MeshRoadSlice> mSlices;
   Vector<MeshRoadNode> mNodes;
   Vector<MeshRoadSegment> mSegments;
   GFXVertexBufferHandleBase mVertexBuffers[PartCount];
   GFXPrimitiveBufferHandle mPrimitiveBuffers[PartCount];
   String mMaterialNames[PartCount];
   SimObjectPtr<Material> mMaterials[PartCount];
   BaseMatInstance* mMatInsts[PartCount] = {};
   /// The draw records of the parts, refilled at each submission.
   GFXPrimitive mPrimitives[PartCount];
   U32 mVertexCounts[PartCount] = {};
   U32 mTriangleCounts[PartCount] = {};
   F32 mTextureLength = 5.0f;
   F32 mBreakAngle = 3.0f;
   S32 mWidthSubdivisions = 0;
   Convex* mConvexList = nullptr;
   Vector<MeshRoadConvex*> mConvexes;
   PhysicsObject* mPhysicsRep = nullptr;

private:
   static bool addNodeFromField(ConsoleObject* object, const char* data);
   /// Rebuilds the physics representation after a build: none while no physics plug-in is present.
   void updatePhysicsRep();
   /// The editor's instance: draws nothing.
   void renderEditorNothing(ObjectRenderInst*, SceneState*, BaseMatInstance*) {}

   /// The "Node" field's slot: never written, so that reading the field is safe.
   const char* mNodeField = "";
};
