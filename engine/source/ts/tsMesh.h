// TSMesh: the geometry of one object of a shape at one detail level: vertex attributes, a draw list of
// primitives over an index list, and the stored form of both inside a shape file. Skinned and sorted
// meshes derive from it.
#pragma once

#include "core/color.h"
#include "core/util/tVector.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mPoint4.h"
#include "ts/opcode/opcodeModel.h"

#include <memory>
#include <vector>

class AbstractPolyList;
class Convex;
struct ContactFeature;
struct RayInfo;
class GFXVertexLayout;
class ShapeBuffer;
class TSMaterialList;
class TSRenderParams;

class TSMesh
{
public:
   enum
   {
      RigidType = 0,
      SkinnedType = 1,
      DecalType = 2, ///< a legacy record, read and dropped
      SortedType = 3,
      NoMeshType = 4, ///< an empty slot in a shape file; it has no record
      TypeMask = 7,

      BillboardZAxisFlag = 0x20000000,
      BillboardFlag = 0x80000000,
   };

   struct Primitive
   {
      enum : U32
      {
         MaterialMask = 0x0FFFFFFF,
         NoMaterial = 0x10000000,
         Triangles = 0x00000000,
         Strip = 0x40000000,
         Fan = 0x80000000,
         TypeMask = 0xC0000000,
      };

      S32 start = 0;
      S32 count = 0;
      U32 material = 0;

      U32 kind() const { return (material & TypeMask) >> 30; }
      bool operator==(const Primitive& o) const
      {
         return start == o.start && count == o.count && material == o.material;
      }
   };

   /// The interleaved vertex records a prepared mesh draws from: position, tangent handedness, normal,
   /// tangent, texture coordinates; 64-byte records add second coordinates, a colour in the device's byte
   /// order and one unused float.
   class TSMeshVertexArray
   {
   public:
      TSMeshVertexArray() = default;
      TSMeshVertexArray(const TSMeshVertexArray&) = delete;
      TSMeshVertexArray& operator=(const TSMeshVertexArray&) = delete;
      virtual ~TSMeshVertexArray();
      /// Takes over data (16-byte aligned, from dAlignedMalloc), freeing the old block when freeOld.
      virtual void set(U8* data, U32 vertexSize, U32 count, bool freeOld = true);

      U8* address() const { return mData; }
      U32 vertSize() const { return mVertexSize; }
      U32 size() const { return mCount; }
      bool isReady() const { return mReady; }
      void setReady(bool ready) { mReady = ready; }

      Point3F getPosition(U32 i) const { return read<Point3F>(i, 0); }
      F32 getTangentW(U32 i) const { return read<F32>(i, 12); }
      Point3F getNormal(U32 i) const { return read<Point3F>(i, 16); }
      Point3F getTangent(U32 i) const { return read<Point3F>(i, 28); }
      Point2F getTexCoord(U32 i) const { return read<Point2F>(i, 40); }
      Point2F getTexCoord2(U32 i) const { return read<Point2F>(i, 48); }
      U32 getColor(U32 i) const { return read<U32>(i, 56); }

   private:
      template <class T>
      T read(U32 i, U32 offset) const;

      U8* mData = nullptr;
      U32 mVertexSize = 0;
      U32 mCount = 0;
      bool mReady = false;
   };

   /// What the mesh records of one shape file share while it is read: the arrays of the records read so
   /// far, by mesh index, so that a later record can reuse an earlier one's instead of storing its own.
   struct ShareTables
   {
      struct Entry
      {
         const TSMesh* mesh = nullptr; ///< null: no record entered at this index
         bool kept = false;            ///< the mesh was built, not skipped
      };
      std::vector<Entry> entries;

      /// Empties the first count entries, growing the table to at least count.
      void prepare(U32 count);
      /// The mesh entered at index, or null when none is (or index lies outside the table).
      const TSMesh* source(S32 index) const;
   };

   /// The reading state of one record: the buffer, the file version, the shape's node count (skin bones
   /// name nodes), the share tables and the record's own index in them.
   struct ReadContext
   {
      ShapeBuffer& buffer;
      S32 version;
      S32 nodeCount;
      ShareTables& shares;
      S32 index;
   };

   TSMesh();
   TSMesh(const TSMesh&) = delete;
   TSMesh& operator=(const TSMesh&) = delete;
   virtual ~TSMesh();

   U32 getMeshType() const { return typeAndFlags & TypeMask; }

   // --- the stored form
   /// Reads one record of the given type into a new mesh; null for a type other than rigid, skinned,
   /// legacy decal or sorted (nothing is read), for a legacy decal record (read and dropped) and for a
   /// record the buffer cannot back (the buffer is then failed).
   static TSMesh* readMesh(U32 type, const ReadContext& context);
   /// Reads this class's record; a record the buffer cannot back, or whose data makes no sense, fails the
   /// buffer.
   virtual void readRecord(const ReadContext& context);
   /// Writes this mesh's record; shared writes shareIndex and leaves out the arrays that mesh (written
   /// earlier, see canShareWith) holds, else shareIndex is written as -1 with every array.
   virtual void writeRecord(ShapeBuffer& buffer, bool shared);
   /// Puts the attribute vectors that building the vertex records released back from the records, as
   /// the writer stores vectors. Nothing when the records are not built.
   virtual void refillForWrite();
   /// Enters a mesh just read into the share tables at index.
   static void enterShareTables(ShareTables& shares, const TSMesh* mesh, S32 index, bool kept);
   /// The geometry, draw list and flags of a mesh in a new mesh of the same kind (rigid for any kind but
   /// skinned), with vertex records of its own when the source has them; no layout, buffers or collision
   /// data.
   static TSMesh* copyMesh(const TSMesh& source);

   /// Whether this mesh, written with shareIndex pointing at source, reads back with the arrays it has:
   /// the source must be of the same kind, hold the same arrays, and this mesh must have none the share
   /// tables cannot carry.
   virtual bool canShareWith(const TSMesh& source) const;
   /// The arrays a later record that shares this mesh takes as its positions and normals.
   virtual const Vector<Point3F>& positionsColumn() const { return positions; }
   virtual const Vector<Point3F>& normalsColumn() const { return normals; }

   // --- primitives
   /// Regroups stored primitives for drawing: consecutive primitives with the same material word join
   /// into one (triangle lists concatenated, strips joined through degenerate triangles); fans become
   /// triangle lists first. Strips shorter than minStripSize + 2 go to a triangle list flushed after their
   /// group with the strip bit cleared. Fills outPrims and outIndices.
   static void joinStrips(const Vector<Primitive>& prims, const Vector<U32>& indices, Vector<Primitive>& outPrims,
                          Vector<U32>& outIndices, S32 minStripSize = 1);
   /// As joinStrips but keeps every primitive apart (sorted meshes).
   static void keepPrimitives(const Vector<Primitive>& prims, const Vector<U32>& indices, Vector<Primitive>& outPrims,
                              Vector<U32>& outIndices, S32 minStripSize = 1);
   /// Appends the non-degenerate triangles of a strip.
   static void stripToTriangles(const U32* entries, S32 count, Vector<U32>& out);
   /// Appends the non-degenerate triangles of a fan.
   static void fanToTriangles(const U32* entries, S32 count, Vector<U32>& out);
   /// Triangles drawn: count - 2 per strip or fan, count / 3 per triangle list.
   S32 getPolygonCount() const;

   // --- geometry
   /// Box, and optionally centre and radius, of one frame (frame < 0: every vertex) under an affine
   /// transform. No vertices give the zero box, centre and radius.
   virtual void computeBounds(const MatrixF& transform, Box3F& box, S32 frame, Point3F* center, F32* radius) const;
   /// bounds, center and radius of all vertices in the mesh's own space.
   void computeBounds();
   /// One tangent (xyz and handedness) per position, from the primitives' triangles and texture
   /// coordinates.
   void createTangents(const Vector<Point3F>& positions, const Vector<Point3F>& normals);
   /// Builds vertexData when it is not ready.
   virtual void prepareVertexArray();
   /// Interleaves the attribute vectors into target and releases them.
   void buildVertexArray(TSMeshVertexArray& target, Vector<Point3F>& positions, Vector<Point3F>& normals);
   // --- drawing
   /// Fills the handles with the vertex records and the indices, one drawing record per primitive; a
   /// vertex buffer too small is made anew, a larger one is reused, and an index buffer of the same index
   /// count is kept. Nothing without a device or without vertices.
   void createVBIB(GFXVertexBufferHandleBase& vertexHandle, GFXPrimitiveBufferHandle& primitiveHandle);
   /// createVBIB into the mesh's own buffers.
   void createVBIB() { createVBIB(vertexBuffer, primitiveBuffer); }
   /// createVBIB when the mesh's own buffers are missing and a device exists.
   void makeMissingBuffers();
   /// Submits the mesh's primitives as render instances under the device's world matrix with the
   /// instance's materials; skinDirty, the node transforms and the per-instance buffers serve skinned
   /// meshes, which skin into those buffers first. Rigid and sorted meshes draw from their own buffers.
   virtual void render(TSMaterialList* materials, const TSRenderParams& params, bool skinDirty,
                       const Vector<MatrixF>& transforms, GFXVertexBufferHandleBase& vertexHandle,
                       GFXPrimitiveBufferHandle& primitiveHandle);
   /// Draws every primitive without material set-up: rigid and sorted meshes from their own buffers,
   /// skinned meshes from the given ones.
   virtual void renderGeometry(GFXVertexBufferHandleBase& vertexHandle, GFXPrimitiveBufferHandle& primitiveHandle);
   /// One render instance per primitive, drawn from the given buffers; nothing while the fade times the
   /// mesh's visibility is below 0.0001 or the scene has no render pass.
   void innerRender(TSMaterialList* materials, const TSRenderParams& params, GFXVertexBufferHandleBase& vertexHandle,
                    GFXPrimitiveBufferHandle& primitiveHandle);
   /// Whether a primitive draws: false for one whose indices leave the 65,536-vertex window of its first
   /// index (found when the index buffer is built), which would draw the wrong vertices.
   bool isPrimitiveDrawn(U32 index) const { return index >= mOutsideWindow.size() || !mOutsideWindow[index]; }

   /// The byte of a normal: the index of the closest table entry.
   static U8 encodeNormal(const Point3F& normal);
   static const Point3F* const normalTable; ///< 256 entries

   U32 typeAndFlags = RigidType;
   Box3F bounds;
   Point3F center;
   F32 radius = 0.0f;
   F32 visibility = 1.0f;
   bool dynamicBuffer = false;
   const GFXVertexLayout* vertexLayout = nullptr;
   U32 vertexSize = 0;
   S32 shareIndex = -1;
   S32 frameCount = 0;
   S32 materialFrameCount = 0;
   S32 verticesPerFrame = 0;
   bool hasColors = false;
   bool hasTexCoords2 = false;
   TSMeshVertexArray vertexData;
   U32 vertexCount = 0;
   /// The mesh's own buffers (rigid and sorted meshes); skinned meshes draw from their instances'.
   GFXVertexBufferHandleBase vertexBuffer;
   GFXPrimitiveBufferHandle primitiveBuffer;

   Vector<Point3F> positions;
   Vector<Point3F> normals;
   Vector<Point2F> texCoords;
   Vector<Point4F> tangents;
   Vector<Point2F> texCoords2;
   Vector<ColorI> colors;
   Vector<Primitive> primitives;
   Vector<U32> indices;

   // --- collision: plain queries over one vertex frame (frames past the mesh's read its last one), and
   // tree queries over the model prepOpcodeCollision builds from frame 0. Points, boxes and rays are in
   // the mesh's own space.
   /// Each triangle of the frame as one polygon with its own surface key (surfaceKey counts up).
   virtual bool buildPolyList(S32 frame, AbstractPolyList* list, U32& surfaceKey, TSMaterialList* materials);
   /// Appends the frame's vertices carried by transform, its triangles as faces and their edges; false.
   virtual bool collectFeatures(S32 frame, const MatrixF& transform, const Point3F& direction,
                                ContactFeature* feature, U32& surfaceKey);
   /// The first vertex of the frame whose product with direction is above *maxDot: both are updated.
   virtual void supportVertex(S32 frame, const Point3F& direction, F32* maxDot, Point3F* support);
   /// The segment against the frame's hull planes (built on the first call); info may be null.
   virtual bool castRayHull(S32 frame, const Point3F& start, const Point3F& end, RayInfo* info,
                            TSMaterialList* materials);
   /// The nearest triangle of the frame met from either side; info may be null.
   virtual bool castRayTriangles(S32 frame, const Point3F& start, const Point3F& end, RayInfo* info,
                                 TSMaterialList* materials);
   /// The planes of every frame's triangles, as many per frame (padded with copies), once.
   virtual bool buildHullPlanes();
   /// Adds the plane of vertex records a, b, c unless it is degenerate or already held.
   bool addHullPlane(S32 a, S32 b, S32 c);
   /// Builds the triangle records and the tree over them, once.
   void prepOpcodeCollision();
   /// The triangles that meet the box, each a polygon keyed by its place in the answer.
   bool buildPolyListOpcode(S32 frame, AbstractPolyList* list, const Box3F& box, TSMaterialList* materials);
   /// One thin tetrahedron convex per triangle that meets the box and that workingOwner's working list
   /// does not already hold; corners carried by mat. False only when the box query cannot run.
   bool buildConvexOpcode(const MatrixF& mat, const Box3F& box, Convex* workingOwner, Convex* convexList);
   /// The nearest front face within the segment, when nearer than info->t (info is required).
   bool castRayOpcode(const Point3F& start, const Point3F& end, RayInfo* info, TSMaterialList* materials);

   Vector<Point3F> hullNormals;
   Vector<F32> hullDistances;
   /// The material of each plane of frame 0.
   Vector<U32> hullMaterials;
   S32 hullPlanesPerFrame = 0;
   std::unique_ptr<Opcode::Model> opcodeModel;
   std::unique_ptr<Opcode::MeshInterface> opcodeMeshInterface;
   /// The triangles of the walk, corners in reverse order, with their primitive's material.
   Vector<Opcode::IndexedTriangle> opcodeTriangles;
   Vector<Point3F> opcodePoints;

protected:
   /// The vertex count the indices must stay below: the positions for rigid and sorted meshes.
   virtual U32 indexedVertexCount() const { return positions.size(); }
   /// Refuses (fails the buffer) a record whose indices reach past its vertices.
   void checkIndices(const ReadContext& context) const;
   /// Refills texture coordinates, tangents, colours and, with positionsToo, positions and normals from
   /// vertexData.
   void refillAttributes(bool positionsToo);
   /// Reads the rigid record without checking indices or making tangents.
   void readRigidRecord(const ReadContext& context);

   /// The regrouping readRecord uses; sorted meshes keep their primitives.
   virtual bool keepsPrimitives() const { return false; }
   /// Binds the buffers and draws every primitive record that draws, in order.
   void drawPrimitives(GFXVertexBufferHandleBase& vertexHandle, GFXPrimitiveBufferHandle& primitiveHandle);
   /// Writes count records of vertexSize bytes from the attribute vectors, with P and N as positions and
   /// normals, into zeroed storage.
   void writeVertexRecords(U8* data, U32 count, const Vector<Point3F>& P, const Vector<Point3F>& N) const;

private:
   static void readDecalRecord(const ReadContext& context);
   /// The drawing records of the primitives, marking those that leave their window.
   void buildPrimitiveRecords(Vector<GFXPrimitive>& records, U32 vertices);

   /// Per primitive: its indices leave its window (see isPrimitiveDrawn).
   Vector<bool> mOutsideWindow;
   bool mWindowWarned = false;
};
