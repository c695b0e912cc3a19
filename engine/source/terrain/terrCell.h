// TerrCell: one square of a terrain block's drawing quadtree. Every cell but the root draws a 65 x 65 grid
// sampled from the height map at a stride that doubles towards the root, with a one-row skirt hanging from
// each edge to hide the cracks between neighbours of different detail; all cells share one vertex layout,
// one index buffer and one primitive, so a cell's draw only switches its vertex buffer. A cell knows which
// layers occur on it and makes, on demand, the cell material that draws exactly those.
#pragma once

#include "gfx/gfxPrimitiveBuffer.h"
#include "core/util/tVector.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mBox.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mRect.h"
#include "math/mSphere.h"

class Frustum;
class GFXVertexLayout;
class SceneState;
class TerrainBlock;
class TerrainCellMaterial;

/// One vertex of a cell buffer (32 bytes).
struct TerrainVertex
{
   Point3F point;
   Point3F normal;
   /// The height difference to the next sample in +x (the other way round on skirts).
   F32 tangentZ;
   /// -1 on a sample of a hole, 1 elsewhere.
   F32 empty;
};

class TerrCell
{
public:
   /// Vertices per grid side, and the quads between them.
   static constexpr U32 GridSide = 65;
   static constexpr U32 QuadsPerSide = GridSide - 1;
   /// 65 x 65 grid vertices, then the skirts of row 0, row 64, column 0 and column 64, 65 each.
   static constexpr U32 VertexCount = GridSide * GridSide + 4 * GridSide;
   static constexpr U32 IndexCount = 26112;
   static constexpr U32 TriangleCount = IndexCount / 3;
   /// Cells larger than this have four children.
   static constexpr U32 LeafSize = 64;

   TerrCell() = default;
   virtual ~TerrCell();
   TerrCell(const TerrCell&) = delete;
   TerrCell& operator=(const TerrCell&) = delete;

   /// The whole tree of a block's file.
   static TerrCell* createRoot(TerrainBlock* block);
   /// (Re)makes and fills the index buffer every cell shares.
   static void allocPrimBuffer(GFXPrimitiveBufferHandle& buffer);
   /// The one vertex layout of every cell buffer.
   static const GFXVertexLayout* getVertexLayout();

   /// Sets the cell up and builds its subtree.
   void init(TerrainBlock* block, const Point2I& gridPoint, U32 size, U32 level);
   /// Refreshes, after an edit of the samples in rect, every cell whose area grown by one sample meets
   /// it: buffers (unless layersOnly), bounds and layer masks, with the cell materials that follow them.
   void updateGrid(const RectI& rect, bool layersOnly);
   /// Appends the coarsest cells whose grid step projects to fewer pixels than the block's screen error
   /// allows (or leaves). frustum and camPos are in block space.
   void collectVisible(const Frustum& frustum, const SceneState* state, const Point3F& camPos, Vector<TerrCell*>& out);

   /// The material of the cell's layers, made on first request.
   TerrainCellMaterial* getCellMaterial();
   /// Deletes the materials of this cell and its descendants; they are made again on demand.
   void releaseMaterials();

   /// The fixed primitive of every cell, and this cell's vertices.
   void getDrawPrimitive(GFXPrimitive* prim, GFXVertexBuffer** vb) const;
   /// Every cell draws its whole buffer with this one primitive.
   static GFXPrimitive cellPrimitive();
   SphereF getBoundingSphere() const;
   /// From the box centre to p, less the radius: negative inside the sphere.
   F32 sphereDistance(const Point3F& p) const;
   /// Draws the box, red at level 0 turning green at level 3, under the current world matrix.
   void drawBounds() const;

   const Box3F& getBounds() const { return mBounds; }
   F32 getRadius() const { return mRadius; }
   U64 getLayerMask() const { return mLayerMask; }
   const Point2I& getGridPoint() const { return mGridPoint; }
   U32 getSize() const { return mSize; }
   U32 getLevel() const { return mLevel; }
   /// Samples between neighbouring grid vertices.
   U32 getStep() const;
   TerrCell* getChild(U32 i) const { return mChildren[i]; }
   bool hasChildren() const { return mChildren[0] != nullptr; }
   const GFXVertexBufferHandleBase& getVertexBuffer() const { return mVertexBuffer; }
   TerrainCellMaterial* getMaterial() const { return mMaterial; }

protected:
   void updateVertexBuffer();
   /// Leaves only.
   void updateBounds();
   void updateMaterials();
   /// Re-initialises the material (when there is one) for the current mask.
   void refreshMaterial();
   void growRadius() { mRadius = (mBounds.maxExtents - mBounds.minExtents).len() * 0.5f; }

   GFXVertexBufferHandleBase mVertexBuffer;
   Point2I mGridPoint = Point2I(0, 0);
   U32 mSize = 0;
   U32 mLevel = 0;
   TerrainBlock* mTerrain = nullptr; ///< not owned
   TerrainCellMaterial* mMaterial = nullptr;
   Box3F mBounds;
   F32 mRadius = 0.0f;
   TerrCell* mChildren[4] = {};
   U64 mLayerMask = 0;
};
