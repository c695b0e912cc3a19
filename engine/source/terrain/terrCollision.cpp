// Terrain collision: convex pieces for the contact solver, triangles for polygon lists, and segment casts
// down the grid's quadtree. All three skip squares by the grid's height ranges.
#include "terrain/terrCollision.h"

#include "sceneGraph/collision/abstractPolyList.h"
#include "terrain/terrData.h"

#include <algorithm>
#include <cmath>

namespace
{
   /// A crossing that never comes.
   constexpr F32 NoCrossing = 1e20f;
   /// The widest polygon list, in squares.
   constexpr S64 MaxPolyListColumns = 256;

   /// One node of the ray walk: the part of the segment inside it, its low corner (level-0 coordinates,
   /// not wrapped) and its level.
   struct RayStackNode
   {
      // Fractions of the whole segment, 0 at its start and 1 at its end, so a t found deep in the
      // tree needs no conversion.
      F32 t0, t1;
      // Left unwrapped so that a leaf can place its planes in the right repeat and the hole test
      // can tell the block from its repeats. Wrapping happens only for the grid lookup.
      S64 x, y;
      U32 level;
   };

   /// The walk's stack, shared by every cast; it only grows.
   Vector<RayStackNode>& rayNodeStack()
   {
      static Vector<RayStackNode> sStack;
      return sStack;
   }

   /// A box's height range in the file's fixed-point unit, saturating.
   U16 heightWindow(F32 z)
   {
      // Truncation errs on the side of keeping a square. A box bottom at 10.02 gives 320.64, cut
      // to 320, so a square whose top is stored as 320 still passes the test in squareCollides.
      const F32 scaled = std::trunc(z * 32.0f);
      // Written as a negated comparison so that NaN, like zero and negative heights, ends up as 0
      // instead of reaching the cast.
      if (!(scaled > 0.0f))
         return 0;
      return scaled >= 65535.0f ? 65535 : U16(scaled);
   }

   /// t where the segment meets the plane; NoCrossing when it runs parallel.
   F32 intersect(const PlaneF& plane, const Point3F& start, const Point3F& end)
   {
      // The sign and length of the normal cancel in the division. A start 6 above the plane and an
      // end 2 below it give den = -8 and t = -6 / -8 = 0.75. The result may lie outside 0..1, so
      // callers check the range.
      const F32 den = mDot(end - start, plane.getNormal());
      if (den == 0.0f)
         return NoCrossing;
      return -plane.distToPlane(start) / den;
   }

   /// The unreduced square range [first, last) of a box side in squares; false when it cannot be counted.
   bool squareRange(F32 min, F32 max, F32 squareSize, S64* first, S64* last)
   {
      // With a square size of 2, a side from 3 to 7 gives floor(1.5) = 1 and ceil(3.5) = 4, so
      // squares 1, 2 and 3. A side of no length that lies exactly on a grid line gives an empty
      // range.
      const F64 a = std::floor(F64(min) / squareSize), b = std::ceil(F64(max) / squareSize);
      // The negated comparisons also turn away NaN. Below 1e15 an F64 still holds every whole
      // number exactly, so the casts to S64 lose nothing.
      if (!(std::fabs(a) < 1e15) || !(std::fabs(b) < 1e15))
         return false;
      *first = S64(a);
      *last = S64(b);
      return true;
   }
}

// --- the convex piece ---------------------------------------------------------------------------------------

Convex& TerrainConvex::pool()
{
   // Never destroyed: pieces may still be linked in when the process ends.
   static Convex* sPool = new Convex;
   return *sPool;
}

// The base is constructed afresh instead of copied, so the new piece does not take over the
// other's place in any list. twin and isFirstHalf are not copied either: whoever makes the copy
// has to set them, as buildConvex does.
TerrainConvex::TerrainConvex(const TerrainConvex& other) : Convex()
{
   mType = ConvexKindTerrain;
   mObject = other.mObject;
   diagonalRises = other.diagonalRises;
   squareKey = other.squareKey;
   layerIndex = other.layerIndex;
   for (U32 i = 0; i < 4; ++i)
      corners[i] = other.corners[i];
   triNormals[0] = other.triNormals[0];
   triNormals[1] = other.triNormals[1];
   // Both halves of a split square keep the box of the whole square.
   worldBox = other.worldBox;
}

// Picks the corners, edges and faces of this piece from a table of six cases: three for each
// diagonal. A face row holds the index of its normal in triNormals, then three corner numbers.
// Edges 2-3 and 3-0 are never listed, since the neighbours at x + 1 and y - 1 list the same lines
// as their own edges 0-1 and 1-2. The diagonal of a split square is listed by just one of its
// halves.
const TerrainConvex::Shape& TerrainConvex::shape() const
{
   static const Shape shapes[6] = {
      // the whole square, first half, second half; rising diagonal
      {4, {0, 1, 2, 3}, 3, {{0, 1}, {1, 2}, {0, 2}}, 2, {{0, 0, 1, 2}, {1, 0, 2, 3}}},
      {3, {0, 1, 2}, 2, {{0, 1}, {1, 2}}, 1, {{0, 0, 1, 2}}},
      {3, {0, 2, 3}, 1, {{0, 2}}, 1, {{1, 0, 2, 3}}},
      // the same with the other diagonal
      {4, {0, 1, 2, 3}, 3, {{0, 1}, {1, 2}, {1, 3}}, 2, {{0, 0, 1, 3}, {1, 1, 2, 3}}},
      {3, {0, 1, 3}, 1, {{0, 1}}, 1, {{0, 0, 1, 3}}},
      {3, {1, 2, 3}, 2, {{1, 2}, {3, 1}}, 1, {{1, 1, 2, 3}}},
   };
   // A piece without a twin stands for the whole square, whatever isFirstHalf says.
   const U32 part = !twin ? 0 : isFirstHalf ? 1 : 2;
   return shapes[(diagonalRises ? 0 : 3) + part];
}

// Returns the corner farthest along the direction, which must be in object space like the corners.
// Only corners of this piece's shape compete, so a half never answers with the corner that belongs
// to its twin alone. On a tie the corner listed first wins.
Point3F TerrainConvex::support(const VectorF& direction) const
{
   const Shape& s = shape();
   U32 best = s.vertices[0];
   F32 bestDot = mDot(corners[best], direction);
   for (U32 i = 1; i < s.vertexCount; ++i)
   {
      const F32 dot = mDot(corners[s.vertices[i]], direction);
      if (dot > bestDot)
      {
         bestDot = dot;
         best = s.vertices[i];
      }
   }
   return corners[best];
}

// Appends this piece to whatever the feature set already holds. Vertices go in first, because
// edges and faces refer to them by their position in the combined list.
void TerrainConvex::getFeatures(const MatrixF& matrix, const VectorF&, ContactFeature* features)
{
   const Shape& s = shape();
   features->material = nullptr;
   features->object = mObject;
   const U32 base = features->vertices.size();
   // Where each corner sits among the vertices appended here.
   U32 slot[4] = {0, 0, 0, 0};
   for (U32 i = 0; i < s.vertexCount; ++i)
   {
      Point3F p;
      matrix.mulP(corners[s.vertices[i]], &p);
      features->vertices.push_back(p);
      // Turns a corner number of the square into a list index. With 10 vertices already present,
      // the half with corners 1, 2 and 3 gets slots 10, 11 and 12.
      slot[s.vertices[i]] = base + i;
   }
   for (U32 i = 0; i < s.edgeCount; ++i)
   {
      ContactFeature::Edge edge;
      edge.vertex[0] = slot[s.edges[i][0]];
      edge.vertex[1] = slot[s.edges[i][1]];
      features->edges.push_back(edge);
   }
   for (U32 i = 0; i < s.faceCount; ++i)
   {
      ContactFeature::Face face;
      face.normal = triNormals[s.faces[i][0]];
      for (U32 k = 0; k < 3; ++k)
         face.vertex[k] = slot[s.faces[i][k + 1]];
      features->faces.push_back(face);
   }
}

// Hands the corners over in object space and lets the list apply the object's transform and scale.
// The surface key here is just the number of the triangle's normal, 0 or 1, unlike the per-square
// keys of buildPolyList.
void TerrainConvex::getPolyList(AbstractPolyList* list)
{
   const Shape& s = shape();
   list->setTransform(&mObject->getTransform(), mObject->getScale());
   list->setObject(mObject);
   U32 index[4] = {0, 0, 0, 0};
   for (U32 i = 0; i < s.vertexCount; ++i)
      index[s.vertices[i]] = list->addPoint(corners[s.vertices[i]]);
   for (U32 i = 0; i < s.faceCount; ++i)
   {
      const U32* face = s.faces[i];
      list->begin(nullptr, face[0]);
      list->vertex(index[face[1]]);
      list->vertex(index[face[2]]);
      list->vertex(index[face[3]]);
      list->plane(index[face[1]], index[face[2]], index[face[3]]);
      list->end();
   }
}

// --- the builders -------------------------------------------------------------------------------------------

bool TerrainBlock::squareCollides(S32 x, S32 y, U16 zMin, U16 zMax) const
{
   const TerrainFile* file = getFile();
   // Masking leaves a coordinate unchanged only when it lies in 0..size-1, so the comparison below
   // tells the block itself from its repeats. A negative coordinate always changes.
   const S32 mask = S32(file->getMask());
   const bool inside = x == (x & mask) && y == (y & mask);
   if (!mWrapsForever && !inside)
      return false;
   const HeightRangeNode& square = file->getSquare(0, x, y);
   // Holes are holes only in the block itself; its repeats are solid.
   if (inside && (square.flags & HeightRangeNode::Hole))
      return false;
   // Ranges that merely touch count as overlapping: a square of 320..400 collides with a window of
   // 400..500.
   return !(square.lowest > zMax || square.highest < zMin);
}

// Deletes the pieces of this terrain from the pool that all terrains share. The pool is a ring
// with its own head as the end mark, and the successor is read before a piece can be deleted.
void TerrainBlock::deleteConvexes()
{
   Convex& pool = TerrainConvex::pool();
   for (Convex* c = pool.getNext(); c != &pool;)
   {
      Convex* next = c->getNext();
      // A piece leaves every working list that holds it as it is deleted.
      if (c->getObject() == this)
         delete c;
      c = next;
   }
}

// Turns a world box into the grid squares and the height window that both builders walk. False
// means there is nothing to walk: no grid, a box clear of the terrain's heights, sides that cannot
// be counted, or an empty range. The range may be partly filled by then, so it counts only on
// true.
bool TerrainBlock::squaresUnder(const Box3F& box, SquareRange* range) const
{
   const TerrainFile* file = getFile();
   if (!file || !file->hasGrid())
      return false;
   const Point3F p = getPosition();
   // A cheap test against the whole terrain before any square is looked at. With the terrain at
   // height 100 and its highest point at 50, a box whose top is below 99.5 or whose bottom is
   // above 150 is turned away.
   if (box.maxExtents.z - p.z < -0.5f || TerrainFile::fromFixedHeight(file->getRoot().highest) < box.minExtents.z - p.z)
      return false;
   Box3F local = box;
   mWorldToObj.mul(local);
   if (!squareRange(local.minExtents.x, local.maxExtents.x, mSampleSpacing, &range->xStart, &range->xEnd) ||
       !squareRange(local.minExtents.y, local.maxExtents.y, mSampleSpacing, &range->yStart, &range->yEnd))
      return false;
   if (!mWrapsForever)
   {
      // Squares outside a single block add nothing: only those inside are walked.
      const S64 size = file->getSize();
      range->xStart = std::max<S64>(range->xStart, 0);
      range->yStart = std::max<S64>(range->yStart, 0);
      range->xEnd = std::min(range->xEnd, size);
      range->yEnd = std::min(range->yEnd, size);
   }
   range->zMin = heightWindow(local.minExtents.z);
   range->zMax = heightWindow(local.maxExtents.z);
   // A box entirely beside a single block ends up empty through the clamping above: squares 300 to
   // 310 of a 256 block become 300 to 256.
   return range->xStart < range->xEnd && range->yStart < range->yEnd;
}

// Adds a piece to the convex's working list for each square the box touches, reusing the pieces
// already there. A square that folds upward along its diagonal becomes two pieces, because the
// contact solver takes each piece to be convex.
void TerrainBlock::buildConvex(const Box3F& box, Convex* convex)
{
   // Runs before the early return, so the pool is tidied even when the box misses the terrain.
   TerrainConvex::pool().collectGarbage();
   SquareRange range;
   if (!convex || !squaresUnder(box, &range))
      return;
   const TerrainFile* file = getFile();
   const S64 xStart = range.xStart, xEnd = range.xEnd, yStart = range.yStart, yEnd = range.yEnd;
   const U16 zMin = range.zMin, zMax = range.zMax;
   const F32 ss = mSampleSpacing;

   for (S64 y64 = yStart; y64 < yEnd; ++y64)
      for (S64 x64 = xStart; x64 < xEnd; ++x64)
      {
         const S32 x = S32(x64), y = S32(y64);
         // The round trip through S32 has to match before the narrowed coordinates are used,
         // otherwise a far square would be mistaken for a near one.
         if (S64(x) != x64 || S64(y) != y64 || !squareCollides(x, y, zMin, zMax))
            continue;
         // The low 16 bits of x sit above the low 16 bits of y: square (3, 5) gives 3 * 65536 + 5
         // = 196613. Masking y keeps a negative one from spilling into the half of x, and the
         // unsigned shift is defined for negative x too.
         const S32 key = S32((U32(x) << 16) + (U32(y) & 0xFFFF));
         // A piece of this square already in the working list serves again; another terrain's square
         // of the same number is another square.
         bool known = false;
         for (ConvexWorkLink* link = convex->getWorkingList().workNext; link != &convex->getWorkingList();
              link = link->workNext)
         {
            const Convex* piece = link->convex;
            if (piece->getType() == ConvexKindTerrain && piece->getObject() == this &&
                static_cast<const TerrainConvex*>(piece)->squareKey == key)
            {
               known = true;
               break;
            }
         }
         if (known)
            continue;

         const HeightRangeNode& square = file->getSquare(0, x, y);
         TerrainConvex* made = new TerrainConvex;
         TerrainConvex::pool().linkConvex(made);
         convex->addToWorkingList(made);
         made->setObject(this);
         made->squareKey = key;
         made->layerIndex = file->getLayerIndex(x, y);
         made->diagonalRises = (square.flags & HeightRangeNode::RisingDiagonal) != 0;
         // Built in object space from the square's stored height range and turned into a world box
         // by the transform below. The corners, in contrast, stay in object space.
         Box3F squareBox(F32(x) * ss, F32(y) * ss, TerrainFile::fromFixedHeight(square.lowest), F32(x + 1) * ss,
                         F32(y + 1) * ss, TerrainFile::fromFixedHeight(square.highest));
         mObjToWorld.mul(squareBox);
         made->worldBox = squareBox;
         // The corners go round the square from the low one: 0 at (x, y), 1 at (x, y + 1), 2 at (x
         // + 1, y + 1), 3 at (x + 1, y). The table in shape() and the cross products below rely on
         // this order.
         made->corners[0].set(F32(x) * ss, F32(y) * ss, TerrainFile::fromFixedHeight(file->getHeight(x, y)));
         made->corners[1].set(F32(x) * ss, F32(y + 1) * ss, TerrainFile::fromFixedHeight(file->getHeight(x, y + 1)));
         made->corners[2].set(F32(x + 1) * ss, F32(y + 1) * ss,
                              TerrainFile::fromFixedHeight(file->getHeight(x + 1, y + 1)));
         made->corners[3].set(F32(x + 1) * ss, F32(y) * ss, TerrainFile::fromFixedHeight(file->getHeight(x + 1, y)));

         const Point3F* c = made->corners;
         Point3F u, w;
         bool concave;
         if (made->diagonalRises)
         {
            // The rising diagonal joins corners 0 and 2, so the triangles are 0-1-2 and 0-2-3. The
            // operands are ordered so that both normals point up, and u must belong to the
            // triangle that shape() lists with normal 0.
            u = mCross(c[0] - c[1], c[2] - c[1]);
            w = mCross(c[2] - c[3], c[0] - c[3]);
            u.normalize();
            // Tests whether the fourth corner lies above the plane of the first triangle. With
            // corners 0, 1 and 2 at height 0 and corner 3 at 1, u is (0, 0, 1) and the dot product
            // is 1, a valley. A flat square gives 0 and stays whole.
            concave = mDot(u, c[3] - c[1]) > 0.0f;
         }
         else
         {
            // Here the diagonal joins corners 1 and 3, the triangles are 0-1-3 and 1-2-3, and
            // corner 2 is the one tested.
            u = mCross(c[3] - c[0], c[1] - c[0]);
            w = mCross(c[1] - c[2], c[3] - c[2]);
            u.normalize();
            concave = mDot(u, c[2] - c[0]) > 0.0f;
         }
         w.normalize();
         made->triNormals[0] = u;
         made->triNormals[1] = w;

         // One piece over a valley would fill it in. With corners 0 and 2 at height 0 and corners
         // 1 and 3 at 1, the hull of all four reaches height 1 at the centre, where the surface is
         // at 0.
         if (concave)
         {
            // The copy carries the same square key, so a later call finds the square through
            // either half. It is taken once the normals are in place, since both halves need the
            // pair.
            TerrainConvex* second = new TerrainConvex(*made);
            second->isFirstHalf = false;
            second->twin = made;
            made->twin = second;
            TerrainConvex::pool().linkConvex(second);
            convex->addToWorkingList(second);
         }
      }
}

// Adds two triangles for each colliding square and answers whether there were any. At most
// MaxPolyListColumns columns are covered, counted from the low x side; rows have no such limit.
bool TerrainBlock::buildPolyList(AbstractPolyList* list, const Box3F& box, const SphereF&)
{
   SquareRange range;
   if (!list || !squaresUnder(box, &range))
      return false;
   list->setTransform(&mObjToWorld, mObjScale);
   list->setObject(this);
   const TerrainFile* file = getFile();
   const S64 xStart = range.xStart, xEnd = range.xEnd, yStart = range.yStart, yEnd = range.yEnd;
   const S64 columns = std::min(xEnd - xStart, MaxPolyListColumns);
   const U16 zMin = range.zMin, zMax = range.zMax;
   const F32 ss = mSampleSpacing;

   // The point indices of the corners along the square row's low and high edges: a corner added once
   // serves every square that shares it.
   S32 rowStore[2][MaxPolyListColumns + 1];
   S32* low = rowStore[0];
   S32* high = rowStore[1];
   std::fill(high, high + columns + 1, -1);
   bool any = false;
   for (S64 y64 = yStart; y64 < yEnd; ++y64)
   {
      // The high edge of the previous row is the low edge of this one, so its point indices carry
      // over. The swap comes before the skip below to keep the two arrays in step with the rows;
      // the first row receives the -1 entries filled in before the loop.
      std::swap(low, high);
      std::fill(high, high + columns + 1, -1);
      if (S32(y64) != y64)
         continue;
      const S32 y = S32(y64);
      for (S64 column = 0; column < columns; ++column)
      {
         const S64 x64 = xStart + column;
         if (S32(x64) != x64)
            continue;
         const S32 x = S32(x64);
         if (!squareCollides(x, y, zMin, zMax))
            continue;
         any = true;
         // Heights and keys come from the wrapped square, while the point positions below use the
         // unwrapped x and y, so a repeat is placed where it really lies.
         const S32 xm = x & S32(file->getMask()), ym = y & S32(file->getMask());
         static const S32 cornerOffsets[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
         U32 index[4];
         for (U32 k = 0; k < 4; ++k)
         {
            const S32 dx = cornerOffsets[k][0], dy = cornerOffsets[k][1];
            // dy chooses the edge and dx the slot. Corner 3 of the square in column 4 is stored in
            // low[5], where the square in column 5 finds it as its corner 0. Being a reference, it
            // also records the newly added point.
            S32& cached = (dy ? high : low)[column + dx];
            if (cached < 0)
               cached = S32(list->addPoint(Point3F(F32(x + dx) * ss, F32(y + dy) * ss,
                                                   TerrainFile::fromFixedHeight(file->getHeight(xm + dx, ym + dy)))));
            index[k] = U32(cached);
         }
         // Doubling leaves the lowest bit for the triangle: square (3, 5) gives 196613 * 2 =
         // 393226, so its triangles get 393226 and 393227.
         const U32 key = ((U32(xm) << 16) + U32(ym)) * 2;
         const bool rising = file->getSquare(0, x, y).flags & HeightRangeNode::RisingDiagonal;
         // On the rising diagonal the triangles are 0-1-2 and 0-2-3, otherwise 1-2-3 and 1-3-0.
         // All of them run the same way round, so their planes face the same side.
         const U32 triangles[2][3] = {
            {rising ? index[0] : index[1], rising ? index[1] : index[2], rising ? index[2] : index[3]},
            {rising ? index[0] : index[1], rising ? index[2] : index[3], rising ? index[3] : index[0]},
         };
         for (U32 t = 0; t < 2; ++t)
         {
            list->begin(nullptr, key + t);
            list->vertex(triangles[t][0]);
            list->vertex(triangles[t][1]);
            list->vertex(triangles[t][2]);
            list->plane(triangles[t][0], triangles[t][1], triangles[t][2]);
            list->end();
         }
      }
   }
   return any;
}

// --- ray casts ----------------------------------------------------------------------------------------------

U32 TerrainBlock::getRayStackSize()
{
   return rayNodeStack().size();
}

// Takes start and end in object space and returns the point in that space as well. Holes let the
// segment through, as emptyCollide is false.
bool TerrainBlock::castRay(const Point3F& start, const Point3F& end, RayInfo* info)
{
   if (!castRayInObjectSpace(start, end, info, false))
      return false;
   info->point = start + (end - start) * info->t;
   const TerrainFile* file = getFile();
   // The material of the sample nearest the hit.
   const F64 half = mSampleSpacing * 0.5;
   // Adding half a spacing before the floor rounds to the nearest sample. With a spacing of 8, x =
   // 13 gives floor(17 / 8) = 2, the sample at 16.
   const S64 gx = S64(std::floor((F64(info->point.x) + half) / mSampleSpacing));
   const S64 gy = S64(std::floor((F64(info->point.y) + half) / mSampleSpacing));
   const U32 layer = file->getLayerIndex(S32(gx & file->getMask()), S32(gy & file->getMask()));
   // A layer number beyond the material list leaves the hit without a material instead of reading
   // past the end.
   info->material = layer < file->mHitMaterialList.size() ? file->mHitMaterialList.getMaterialInst(layer) : nullptr;
   return true;
}

// Finds the first hit along the segment and fills in its t and normal. The x and y axes are scaled
// so that one repeat of the block is one unit wide, then the repeats are walked in order from the
// start. info->object is set even on a miss, so only the return value tells whether there was a
// hit.
bool TerrainBlock::castRayInObjectSpace(const Point3F& start, const Point3F& end, RayInfo* info, bool emptyCollide)
{
   info->object = this;
   const TerrainFile* file = getFile();
   if (!file || !file->hasGrid())
      return false;
   // The comparisons that steer the walk mean nothing for NaN or infinite coordinates, so those
   // are turned away first.
   for (F32 v : {start.x, start.y, start.z, end.x, end.y, end.z})
      if (!std::isfinite(v))
         return false;

   // A vertical segment crosses no grid lines, so one height sample decides it. From z = 50 down
   // to 10 over a height of 20, t = -30 / -40 = 0.75. Equal ends are rejected first because they
   // would divide by zero.
   if (start.x == end.x && start.y == end.y)
   {
      if (start.z == end.z)
         return false;
      F32 height;
      if (!sampleNormalAndHeight(Point2F(start.x, start.y), &info->normal, &height, true))
         return false;
      const F32 t = (height - start.z) / (end.z - start.z);
      if (t < 0.0f || t > 1.0f)
         return false;
      info->t = t;
      return true;
   }

   const F32 blockSize = F32(file->getSize()) * mSampleSpacing;
   // Only x and y are scaled, z keeps its unit. This does not change t, so the result holds for
   // the original segment too.
   const Point3F s(start.x / blockSize, start.y / blockSize, start.z);
   const Point3F e(end.x / blockSize, end.y / blockSize, end.z);
   const S32 stepX = s.x == e.x ? 0 : e.x < s.x ? -1 : 1;
   const S32 stepY = s.y == e.y ? 0 : e.y < s.y ? -1 : 1;
   const F32 invDx = stepX ? 1.0f / (e.x - s.x) : 0.0f;
   const F32 invDy = stepY ? 1.0f / (e.y - s.y) : 0.0f;
   auto crossX = [&](F64 line) { return stepX ? F32((F32(line) - s.x) * invDx) : NoCrossing; };
   auto crossY = [&](F64 line) { return stepY ? F32((F32(line) - s.y) * invDy) : NoCrossing; };

   // The walk's normals belong to the scaled space, and stretching z by the block size brings them
   // back. For 256 squares of spacing 8, a rise of 8 across one square gives (-8, 0, 1/256); times
   // 2048, z becomes 8, the expected 45 degree slope.
   auto hit = [&]() {
      info->normal.z *= blockSize;
      info->normal.normalize();
      return true;
   };

   if (!mWrapsForever)
   {
      // Only the block itself can be hit: the segment is cut to its square before the walk.
      F32 t0 = 0.0f, t1 = 1.0f;
      if (stepX)
      {
         // The crossings of the two sides come in either order depending on direction, hence the
         // min and max. From x = -0.5 to 1.5 they are 0.25 and 0.75, and only that part is walked.
         const F32 a = crossX(0.0), b = crossX(1.0);
         t0 = std::max(t0, std::min(a, b));
         t1 = std::min(t1, std::max(a, b));
      }
      else if (s.x < 0.0f || s.x > 1.0f)
         return false;
      if (stepY)
      {
         const F32 a = crossY(0.0), b = crossY(1.0);
         t0 = std::max(t0, std::min(a, b));
         t1 = std::min(t1, std::max(a, b));
      }
      else if (s.y < 0.0f || s.y > 1.0f)
         return false;
      if (t0 > t1)
         return false;
      return walkRayThroughRepeat(s, e, 0, 0, t0, t1, info, emptyCollide) && hit();
   }

   // Repeats so far away that their numbers cannot be counted hold nothing a float can place.
   if (!(std::fabs(s.x) < 1e12f && std::fabs(s.y) < 1e12f && std::fabs(e.x) < 1e12f && std::fabs(e.y) < 1e12f))
      return false;
   S64 bx = S64(std::floor(F64(s.x))), by = S64(std::floor(F64(s.y)));
   const S64 size = file->getSize();
   F32 tStart = 0.0f;
   for (;;)
   {
      const F32 tx = stepX > 0 ? crossX(F64(bx + 1)) : crossX(F64(bx));
      const F32 ty = stepY > 0 ? crossY(F64(by + 1)) : crossY(F64(by));
      const F32 tEnd = std::min(1.0f, std::min(tx, ty));
      if (walkRayThroughRepeat(s, e, size * bx, size * by, tStart, tEnd, info, emptyCollide))
         return hit();
      tStart = tEnd;
      if (tStart >= 1.0f)
         return false;
      if (tx < ty)
         bx += stepX;
      else if (ty < tx)
         by += stepY;
      else
      {
         // Both lines are met at once, so the segment passes through a corner and moves on to the
         // diagonal neighbour.
         bx += stepX;
         by += stepY;
      }
   }
}

// Goes down the quadtree with an explicit stack instead of recursion, visiting the nodes in the
// order the segment meets them. That order is what lets the first triangle hit end the search. s
// and e are in the scaled space, while the origin counts level-0 squares.
bool TerrainBlock::walkRayThroughRepeat(const Point3F& s, const Point3F& e, S64 originX, S64 originY, F32 t0, F32 t1,
                                        RayInfo* info, bool emptyCollide)
{
   const TerrainFile* file = getFile();
   const S64 size = file->getSize();
   const F32 inv = 1.0f / F32(size);
   Vector<RayStackNode>& stack = rayNodeStack();
   // Each step down takes one node off and puts at most three on, a growth of two per level. With
   // a top level of 8 that needs 17 entries, and this reserves 25.
   const U32 depth = 3 * file->getTopLevel() + 1;
   if (stack.size() < depth)
      stack.setSize(depth);
   U32 count = 0;
   stack[count++] = {t0, t1, originX, originY, file->getTopLevel()};
   if (!mWrapsForever && (originX != 0 || originY != 0))
      return false;

   const F32 dz = e.z - s.z;
   const bool movesX = s.x != e.x, movesY = s.y != e.y;
   const F32 invDx = movesX ? 1.0f / (e.x - s.x) : 0.0f, invDy = movesY ? 1.0f / (e.y - s.y) : 0.0f;

   while (count)
   {
      // Copied, not referenced: the children pushed below overwrite this slot.
      const RayStackNode node = stack[--count];
      const F32 a = node.t0, b = node.t1;
      const S32 wx = S32(node.x & file->getMask()), wy = S32(node.y & file->getMask());
      const HeightRangeNode& square = file->getSquare(node.level, wx, wy);

      // The segment is straight, so its heights at both ends of this part bound everything
      // between. If both lie on the same side of the node's range, the whole subtree is skipped.
      const F32 za = s.z + a * dz, zb = s.z + b * dz;
      const F32 lowest = TerrainFile::fromFixedHeight(square.lowest);
      const F32 highest = TerrainFile::fromFixedHeight(square.highest);
      if ((za <= lowest && zb <= lowest) || (za >= highest && zb >= highest))
         continue;
      // Only the block itself has holes; its repeats are solid.
      if ((square.flags & HeightRangeNode::Hole) && !emptyCollide && node.x >= 0 && node.x < size && node.y >= 0 &&
          node.y < size)
         continue;

      if (node.level > 0)
      {
         const S64 h = S64(1) << (node.level - 1);
         const F32 lineX = F32(node.x + h) * inv, lineY = F32(node.y + h) * inv;
         F32 tmx = movesX ? (lineX - s.x) * invDx : NoCrossing;
         F32 tmy = movesY ? (lineY - s.y) * invDy : NoCrossing;
         // A middle line met before this part begins is already behind, so it must not split the
         // part.
         if (tmx < a)
            tmx = NoCrossing;
         if (tmy < a)
            tmy = NoCrossing;
         const F32 px = s.x + a * (e.x - s.x), py = s.y + a * (e.y - s.y);
         const S64 dx = lineX < px ? h : 0, dy = lineY < py ? h : 0;
         // The offsets of the half on the other side of each middle line, entered once that line
         // is crossed.
         const S64 odx = h - dx, ody = h - dy;
         const U32 level = node.level - 1;
         RayStackNode children[3];
         U32 n = 0;
         if (tmx > b && tmy > b)
            children[n++] = {a, b, node.x + dx, node.y + dy, level};
         else if (tmx < tmy)
         {
            // With a part of 0..1, tmx = 0.3 and tmy = 0.7, the children get 0..0.3, 0.3..0.7 and
            // 0.7..1, changing half in x first and then in y. If tmy lies beyond the part, the
            // second child runs to its end and there is no third.
            children[n++] = {a, tmx, node.x + dx, node.y + dy, level};
            children[n++] = {tmx, tmy > b ? b : tmy, node.x + odx, node.y + dy, level};
            if (tmy <= b)
               children[n++] = {tmy, b, node.x + odx, node.y + ody, level};
         }
         else if (tmy < tmx)
         {
            children[n++] = {a, tmy, node.x + dx, node.y + dy, level};
            children[n++] = {tmy, tmx > b ? b : tmx, node.x + dx, node.y + ody, level};
            if (tmx <= b)
               children[n++] = {tmx, b, node.x + odx, node.y + ody, level};
         }
         else
         {
            // Both middle lines are crossed at the same point, the centre, so the segment goes
            // straight to the opposite quarter.
            children[n++] = {a, tmx, node.x + dx, node.y + dy, level};
            children[n++] = {tmx, b, node.x + odx, node.y + ody, level};
         }
         // The nearest child is taken next.
         if (count + n > stack.size())
            stack.setSize(count + n);
         // Pushed in reverse, so the first child ends on top of the stack.
         while (n)
            stack[count++] = children[--n];
         continue;
      }

      const S32 x = wx, y = wy;
      const F32 h00 = TerrainFile::fromFixedHeight(file->getHeight(x, y));
      const F32 h10 = TerrainFile::fromFixedHeight(file->getHeight(x + 1, y));
      const F32 h01 = TerrainFile::fromFixedHeight(file->getHeight(x, y + 1));
      const F32 h11 = TerrainFile::fromFixedHeight(file->getHeight(x + 1, y + 1));
      // Taken from the unwrapped corner, so the planes lie in the same repeat as s and e although
      // the heights come from the wrapped square.
      const F32 X = F32(node.x) * inv, Y = F32(node.y) * inv;
      Point3F normalA, normalB;
      PlaneF planeA, planeB, split;
      if (square.flags & HeightRangeNode::RisingDiagonal)
      {
         // A is the half with corner (x + 1, y) and B the one with (x, y + 1). Each normal holds
         // the negated height steps along x and y with the square's width as z, so both point up.
         // The split plane stands on the diagonal and is positive on A's side.
         normalA.set(h00 - h10, h10 - h11, inv);
         normalB.set(h01 - h11, h00 - h01, inv);
         planeA.set(Point3F(X, Y, h00), normalA);
         planeB.set(Point3F(X, Y, h00), normalB);
         split.set(Point3F(X, Y, 0.0f), Point3F(1.0f, -1.0f, 0.0f));
      }
      else
      {
         // On the other diagonal A is the half with corner (x + 1, y + 1) and B the one with (x,
         // y). Both planes pass through the shared corner (x + 1, y).
         normalA.set(h01 - h11, h10 - h11, inv);
         normalB.set(h00 - h10, h00 - h01, inv);
         planeA.set(Point3F(X + inv, Y, h10), normalA);
         planeB.set(Point3F(X + inv, Y, h10), normalB);
         split.set(Point3F(X + inv, Y, 0.0f), Point3F(1.0f, 1.0f, 0.0f));
      }
      const F32 tA = intersect(planeA, s, e), tB = intersect(planeB, s, e), tS = intersect(split, s, e);
      // The side is judged by the ends of the whole segment, not of this part. That is enough
      // because a straight segment crosses the diagonal at most once, at tS.
      const bool startOnA = split.distToPlane(s) >= 0.0f;
      const bool endOnA = split.distToPlane(e) >= 0.0f;
      const F32 tNear = startOnA ? tA : tB, tFar = startOnA ? tB : tA;
      const Point3F& normalNear = startOnA ? normalA : normalB;
      const Point3F& normalFar = startOnA ? normalB : normalA;
      if (startOnA != endOnA)
      {
         // The near plane counts only until the diagonal is crossed. With tS = 0.3, a near
         // crossing at 0.35 is already over the other triangle and is ignored, so the far plane is
         // tried next.
         if (a <= tNear && tNear <= tS && tNear != 0.0f && tNear <= b)
         {
            info->t = tNear;
            info->normal = normalNear;
            return true;
         }
         // The far triangle is valid only from tS onwards, and its crossing must still lie within
         // this square's part of the segment.
         if (tS <= tFar && a <= tFar && tFar <= b)
         {
            info->t = tFar;
            info->normal = normalFar;
            return true;
         }
      }
      else if (a <= tNear && tNear <= b)
      {
         info->t = tNear;
         info->normal = normalNear;
         return true;
      }
   }
   return false;
}
