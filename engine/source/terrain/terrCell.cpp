// Terrain cells: the tree, the vertex and shared index buffers, bounds, layer masks, partial updates,
// the screen-error walk and the debug boxes.
#include "terrain/terrCell.h"

#include "core/color.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxVertexLayout.h"
#include "math/mFrustum.h"
#include "platform/profiler.h"
#include "sceneGraph/sceneState.h"
#include "terrain/terrCellMaterial.h"
#include "terrain/terrData.h"

#include <algorithm>
#include <cmath>

// Builds a quadtree of terrain squares from the height map and picks from it the cells to draw.
// Building and editing work bottom up: a leaf measures its own box and layers from the samples,
// and a parent merges those of its four children. Selection works top down: it drops what lies
// outside the frustum and descends until a cell's grid step looks small enough on screen. Cells
// own their children and materials. The shared index buffer is filled to fit the vertex order that
// updateVertexBuffer writes, so the two must change together.
static_assert(sizeof(TerrainVertex) == 32, "cell buffers hold 32-byte vertices");

namespace
{
   // The skirts follow the 65 * 65 = 4225 grid vertices: row 0 starts at 4225, row 64 at 4290,
   // column 0 at 4355 and column 64 at 4420. The last index is 4484, which fits the 16-bit index
   // buffer.
   constexpr U32 SkirtRow0 = TerrCell::GridSide * TerrCell::GridSide;
   constexpr U32 SkirtRow64 = SkirtRow0 + TerrCell::GridSide;
   constexpr U32 SkirtColumn0 = SkirtRow64 + TerrCell::GridSide;
   constexpr U32 SkirtColumn64 = SkirtColumn0 + TerrCell::GridSide;

   F32 heightAt(const TerrainFile* file, S32 x, S32 y)
   {
      return TerrainFile::fromFixedHeight(file->getHeight(x, y));
   }

   // Pins a sample to 0..size - 1, so with 256 samples 256 becomes 255. A size of zero is not
   // allowed, as the upper bound would fall below the lower one.
   S32 clampSample(S64 value, U32 size)
   {
      return S32(std::clamp<S64>(value, 0, S64(size) - 1));
   }

   /// Whether the rectangle lies wholly inside the area or shares a sample with it.
   bool meets(const RectI& rect, const RectI& area)
   {
      const bool inside = rect.point.x >= area.point.x && rect.point.y >= area.point.y &&
                          rect.point.x + rect.extent.x <= area.point.x + area.extent.x &&
                          rect.point.y + rect.extent.y <= area.point.y + area.extent.y;
      // The containment test above also accepts an empty rectangle inside the area. The overlap is
      // tested on a copy because intersect clips the rectangle it is called on.
      RectI overlap = rect;
      return inside || overlap.intersect(area);
   }
}

TerrCell::~TerrCell()
{
   delete mMaterial;
   for (TerrCell*& child : mChildren)
   {
      delete child;
      child = nullptr;
   }
}

const GFXVertexLayout* TerrCell::getVertexLayout()
{
   static GFXVertexLayout* sLayout = nullptr;
   // Made on the first call and then kept, so each caller gets the same pointer. The elements must
   // follow the order of TerrainVertex: position at byte 0, normal at 12, the two floats at 24 and
   // 28.
   if (!sLayout)
   {
      sLayout = new GFXVertexLayout;
      sLayout->addElement("POSITION", GFXDeclType_Float3);
      sLayout->addElement("NORMAL", GFXDeclType_Float3);
      // The shader generator names these "tcTangentZ" and "tcEmpty".
      sLayout->addElement("TangentZ", GFXDeclType_Float, 0);
      sLayout->addElement("Empty", GFXDeclType_Float, 1);
   }
   return sLayout;
}

// The caller owns the returned root; deleting it deletes the whole tree and its materials.
TerrCell* TerrCell::createRoot(TerrainBlock* block)
{
   TerrCell* root = new TerrCell;
   root->init(block, Point2I(0, 0), block->getFileGridSize(), 0);
   return root;
}

U32 TerrCell::getStep() const
{
   // A root no larger than a leaf samples every height, as a leaf does.
   return std::max<U32>(mSize / LeafSize, 1);
}

// Meant for a fresh cell, since the child pointers are simply overwritten. A 256-sample file gives
// a root of step 4 without a buffer, four cells of size 128 with step 2 and sixteen leaves of size
// 64 with step 1. Children are finished before the parent reads their boxes and masks.
void TerrCell::init(TerrainBlock* block, const Point2I& gridPoint, U32 size, U32 level)
{
   PROFILE_SCOPE(TerrCell_Init);
   mTerrain = block;
   mGridPoint = gridPoint;
   mSize = size;
   mLevel = level;

   // A root that is also a leaf draws itself: without a buffer a small terrain would draw nothing.
   if (mLevel > 0 || mSize <= LeafSize)
      updateVertexBuffer();

   if (mSize > LeafSize)
   {
      const S32 half = S32(mSize / 2);
      const Point2I corners[4] = {mGridPoint, mGridPoint + Point2I(half, 0), mGridPoint + Point2I(0, half),
                                  mGridPoint + Point2I(half, half)};
      mLayerMask = 0;
      for (U32 i = 0; i < 4; ++i)
      {
         mChildren[i] = new TerrCell;
         mChildren[i]->init(block, corners[i], mSize / 2, mLevel + 1);
         // The first child replaces the box and the others are merged into it, so no earlier
         // extents survive.
         if (i == 0)
            mBounds = mChildren[i]->mBounds;
         else
            mBounds.intersect(mChildren[i]->mBounds);
         mLayerMask |= mChildren[i]->mLayerMask;
      }
      growRadius();
   }
   else
   {
      updateBounds();
      updateMaterials();
   }
}

void TerrCell::updateVertexBuffer()
{
   PROFILE_SCOPE(TerrCell_UpdateVertexBuffer);
   const TerrainFile* file = mTerrain ? mTerrain->getFile() : nullptr;
   // Without a graphics device the cell simply has no buffer; bounds and layer masks are still
   // worked out by the callers.
   if (!file || !GFXDevice::devicePresent())
      return;
   mVertexBuffer.set(GFX, VertexCount, getVertexLayout(), sizeof(TerrainVertex), GFXBufferTypeStatic);
   if (!mVertexBuffer)
      return;
   TerrainVertex* vertices = static_cast<TerrainVertex*>(mVertexBuffer->lock(0, VertexCount));
   if (!vertices)
      return;

   const U32 size = file->getSize();
   const U32 step = getStep();
   const F32 squareSize = mTerrain->getSquareSize();

   // The vertex of grid column c, row r: samples past the far edge repeat the last one.
   auto gridVertex = [&](U32 c, U32 r, F32 skirtDepth, TerrainVertex* out)
   {
      // In a 256-sample file a step-4 cell at 0 asks for sample 256 in column 64 and gets 255, so
      // its last quad is three samples wide instead of four.
      const S32 sx = clampSample(S64(mGridPoint.x) + S64(c) * step, size);
      const S32 sy = clampSample(S64(mGridPoint.y) + S64(r) * step, size);
      const F32 h = heightAt(file, sx, sy);
      // Unlike the position, the next sample wraps: at sample 255 of 256 the difference is taken
      // to sample 0.
      const F32 toNext = heightAt(file, S32((U32(sx) + 1) % size), sy) - h;
      const Point2F at(F32(sx) * squareSize, F32(sy) * squareSize);
      // Straight up is the value that remains should getNormal write nothing, as its result is not
      // checked.
      Point3F normal(0.0f, 0.0f, 1.0f);
      mTerrain->getNormal(at, &normal, true, false);
      out->point.set(at.x, at.y, h - skirtDepth);
      out->normal = normal;
      // Skirts hang down, so their slope runs the other way.
      out->tangentZ = skirtDepth > 0.0f ? -toNext : toNext;
      out->empty = file->getLayerIndex(sx, sy) == TerrainFile::HoleLayer ? -1.0f : 1.0f;
   };

   for (U32 r = 0; r < GridSide; ++r)
      for (U32 c = 0; c < GridSide; ++c)
         gridVertex(c, r, 0.0f, &vertices[r * GridSide + c]);

   // A skirt hangs down by one grid step in world units, so coarser cells get deeper ones: step 4
   // with squares of 2 units gives 8.
   const F32 skirtDepth = F32(step) * squareSize;
   const U32 last = GridSide - 1;
   for (U32 i = 0; i < GridSide; ++i)
   {
      gridVertex(i, 0, skirtDepth, &vertices[SkirtRow0 + i]);
      gridVertex(i, last, skirtDepth, &vertices[SkirtRow64 + i]);
      gridVertex(0, i, skirtDepth, &vertices[SkirtColumn0 + i]);
      gridVertex(last, i, skirtDepth, &vertices[SkirtColumn64 + i]);
   }
   mVertexBuffer->unlock();
}

void TerrCell::allocPrimBuffer(GFXPrimitiveBufferHandle& buffer)
{
   PROFILE_SCOPE(TerrCell_AllocPrimBuffer);
   if (!GFXDevice::devicePresent())
      return;
   buffer.set(GFX, IndexCount, 1, GFXBufferTypeStatic, "TerrCell");
   if (!buffer)
      return;
   buffer->mPrimitiveArray[0] = cellPrimitive();

   U16* indices = buffer->lock(0, IndexCount);
   if (!indices)
      return;
   U16* out = indices;
   auto triangle = [&out](U32 a, U32 b, U32 c)
   {
      *out++ = U16(a);
      *out++ = U16(b);
      *out++ = U16(c);
   };

   // The grid, its split diagonal alternating in a checkerboard.
   for (U32 y = 0; y < QuadsPerSide; ++y)
      for (U32 x = 0; x < QuadsPerSide; ++x)
      {
         // i is the quad's corner at (x, y), i + 1 its neighbour in x, i + 65 the one in the next
         // row and i + 66 the opposite corner. Even quads split from i to i + 66, odd ones from i
         // + 1 to i + 65.
         const U32 i = y * GridSide + x;
         if ((x + y) % 2 == 0)
         {
            triangle(i, i + 65, i + 66);
            triangle(i, i + 66, i + 1);
         }
         else
         {
            triangle(i + 1, i, i + 65);
            triangle(i + 1, i + 65, i + 66);
         }
      }
   // Each skirt joins 64 edge segments with two triangles. That makes 4 * 64 * 6 = 1536 indices,
   // which with the grid's 24576 fill IndexCount exactly; one triangle more would write past the
   // locked range.
   for (U32 j = 0; j < QuadsPerSide; ++j)
   {
      triangle(SkirtRow0 + j, j, j + 1);
      triangle(SkirtRow0 + 1 + j, SkirtRow0 + j, j + 1);
   }
   for (U32 j = 0; j < QuadsPerSide; ++j)
   {
      // Row 64 begins at 64 * 65 = 4160, so c is its vertex j + 1. Then c + 129 = 4290 + j is the
      // skirt vertex below vertex j, and c + 130 the one after it.
      const U32 c = 4161 + j;
      triangle(c, c - 1, c + 129);
      triangle(c, c + 129, c + 130);
   }
   for (U32 j = 0; j < QuadsPerSide; ++j)
   {
      // c is column 0 of row j + 1 and c - 65 the same column one row earlier; d and d + 1 are the
      // skirt vertices below rows j and j + 1.
      const U32 c = GridSide * (j + 1), d = SkirtColumn0 + j;
      triangle(c, c - 65, d);
      triangle(c, d, d + 1);
   }
   for (U32 j = 0; j < QuadsPerSide; ++j)
   {
      // 129 is column 64 of row 1, so c walks down the last column while c - 65 is the row before
      // it.
      const U32 d = SkirtColumn64 + j, c = 129 + GridSide * j;
      triangle(d, c - 65, c);
      triangle(d + 1, d, c);
   }
   buffer->unlock();
}

void TerrCell::updateBounds()
{
   PROFILE_SCOPE(TerrCell_UpdateBounds);
   const TerrainFile* file = mTerrain ? mTerrain->getFile() : nullptr;
   // An inverted box, so the first extend sets both corners. Without a file it stays inverted and
   // the radius keeps its old value.
   mBounds.minExtents.set(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);
   mBounds.maxExtents.set(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f);
   if (!file)
      return;
   const F32 squareSize = mTerrain->getSquareSize();
   // Unclamped: at the far edge of the terrain the height wraps to the opposite edge. A small root reaches
   // no further than one sample past its last.
   for (U32 i = 0; i < GridSide; ++i)
      for (U32 j = 0; j < GridSide; ++j)
      {
         const S32 x = mGridPoint.x + S32(std::min(j, mSize));
         const S32 y = mGridPoint.y + S32(std::min(i, mSize));
         mBounds.extend(Point3F(squareSize * F32(x), squareSize * F32(y), heightAt(file, x, y)));
      }
   growRadius();
}

void TerrCell::updateMaterials()
{
   PROFILE_SCOPE(TerrCell_UpdateMaterials);
   mLayerMask = 0;
   const TerrainFile* file = mTerrain ? mTerrain->getFile() : nullptr;
   if (file)
   {
      const U32 step = getStep();
      for (U32 r = 0; r < GridSide; ++r)
         for (U32 k = 0; k < GridSide; ++k)
         {
            const U8 layer = file->getLayerIndex(S32(mGridPoint.x + k * step), S32(mGridPoint.y + r * step));
            // Holes add no layer, and the limit of 64 keeps the shift within the mask's width.
            // Layers 0 and 3 together give mask 9.
            if (layer != TerrainFile::HoleLayer && layer < 64)
               mLayerMask |= U64(1) << layer;
         }
   }
   refreshMaterial();
}

// Only a material that has been requested is rebuilt; otherwise getCellMaterial picks up the
// current mask when it makes one.
void TerrCell::refreshMaterial()
{
   if (mMaterial)
      mMaterial->init(mTerrain, mLayerMask, false, false);
}

void TerrCell::updateGrid(const RectI& rect, bool layersOnly)
{
   PROFILE_SCOPE(TerrCell_UpdateGrid);
   // Cells that were built without a buffer, such as the root of a large terrain, do not gain one
   // here.
   if (mVertexBuffer && !layersOnly)
      updateVertexBuffer();

   if (!hasChildren())
   {
      if (!layersOnly)
         updateBounds();
      updateMaterials();
      return;
   }

   mLayerMask = 0;
   for (U32 i = 0; i < 4; ++i)
   {
      TerrCell* child = mChildren[i];
      // A child at 64 of size 64 is tested as samples 63 to 128. It needs 128 because its last
      // column of vertices reads the neighbour's first samples.
      const S32 grown = S32(child->mSize) + 2;
      if (meets(rect, RectI(child->mGridPoint.x - 1, child->mGridPoint.y - 1, grown, grown)))
         child->updateGrid(rect, layersOnly);
      if (!layersOnly)
      {
         // Untouched children are merged too, so the parent's box can shrink as well as grow after
         // an edit.
         if (i == 0)
            mBounds = child->mBounds;
         else
            mBounds.intersect(child->mBounds);
         growRadius();
      }
      mLayerMask |= child->mLayerMask;
   }
   refreshMaterial();
}

void TerrCell::collectVisible(const Frustum& frustum, const SceneState* state, const Point3F& camPos,
                              Vector<TerrCell*>& out)
{
   // Leaves end the descent. A root that has children never adds itself, even when its step would
   // be fine enough.
   if (mVertexBuffer && !hasChildren())
   {
      out.push_back(this);
      return;
   }
   const F32 scaled = F32(mTerrain->getScreenError()) * TerrainBlock::smLodScale;
   // Converting a float outside the range of U32 is undefined, so it is clamped first. A threshold
   // of 0 is met by each error and so refines down to the leaves.
   const U32 threshold = scaled > 0.0f ? (scaled < 4294967295.0f ? U32(scaled) : U32(0xFFFFFFFFu)) : 0u;
   // Without a scene state the projected error is 0, and with a positive threshold the root's
   // visible children are drawn as they are.
   const F32 screenScale = state ? state->getWorldToScreenScale().y : 0.0f;

   for (TerrCell* child : mChildren)
   {
      if (!child || frustum.testPlanes(child->mBounds) == -1)
         continue;
      F32 distance = child->sphereDistance(camPos);
      // Inside the sphere the distance is zero or negative. A tiny positive one keeps the quotient
      // finite and large, which forces refinement; the negated test also catches NaN.
      if (!(distance > 0.0f))
         distance = 0.001f;
      const F32 childStep = F32(child->mSize / LeafSize) * mTerrain->getSquareSize();
      // The projected length of one grid step of the child, in pixels. So close to the camera the
      // quotient can pass what 32 bits hold.
      const F32 projected = std::ceil(screenScale * childStep / distance);
      const U32 error = projected > 0.0f ? (projected < 4294967295.0f ? U32(projected) : U32(0xFFFFFFFFu)) : 0u;
      // With a screen scale of 1000 and squares of 2 units, a size-256 child has a step of 8
      // units. At distance 400 that is 20 pixels, at 1000 it is 8, so a threshold of 16 splits it
      // in the first case only.
      if (error >= threshold)
         child->collectVisible(frustum, state, camPos, out);
      else if (child->mVertexBuffer)
         out.push_back(child);
   }
}

// The cell keeps ownership. The pointer survives edits, which re-initialise the same object, but
// not releaseMaterials.
TerrainCellMaterial* TerrCell::getCellMaterial()
{
   if (!mMaterial)
   {
      mMaterial = new TerrainCellMaterial;
      mMaterial->init(mTerrain, mLayerMask, false, false);
   }
   return mMaterial;
}

void TerrCell::releaseMaterials()
{
   delete mMaterial;
   mMaterial = nullptr;
   for (TerrCell* child : mChildren)
      if (child)
         child->releaseMaterials();
}

GFXPrimitive TerrCell::cellPrimitive()
{
   GFXPrimitive prim;
   prim.type = GFXTriangleList;
   prim.startVertex = 0;
   prim.minIndex = 0;
   prim.startIndex = 0;
   prim.numPrimitives = TriangleCount;
   prim.numVertices = VertexCount;
   return prim;
}

// prim must not be null, while vb may be. A cell without a buffer hands back a null pointer, and
// the cell keeps its hold on the buffer.
void TerrCell::getDrawPrimitive(GFXPrimitive* prim, GFXVertexBuffer** vb) const
{
   *prim = cellPrimitive();
   if (vb)
      *vb = mVertexBuffer.getPointer();
}

SphereF TerrCell::getBoundingSphere() const
{
   return SphereF(mBounds.getCenter(), std::max(mRadius, 0.0f));
}

F32 TerrCell::sphereDistance(const Point3F& p) const
{
   return (mBounds.getCenter() - p).len() - mRadius;
}

void TerrCell::drawBounds() const
{
   if (!GFXDevice::devicePresent())
      return;
   // Past level 3 the blend would leave the byte range of the channels.
   const F32 factor = std::min(F32(mLevel) / 3.0f, 1.0f);
   ColorI color;
   color.lerpTo(ColorI(255, 0, 0, 255), ColorI(0, 255, 0, 255), factor);
   GFXStateBlockDesc desc;
   // Boxes are tested against the depth already drawn but write none, so they cannot hide what is
   // drawn later.
   desc.setZReadWrite(true, false);
   desc.fillMode = GFXFillWireframe;
   GFX->getDrawer()->drawCube(desc, mBounds, color);
}
