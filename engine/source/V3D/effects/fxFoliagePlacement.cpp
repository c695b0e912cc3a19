// fxFoliageReplicator placement: the seeded draws that put billboards on the ground, the quad-tree of
// culling bins, the static billboard buffers and the distance fade texture.
#include "V3D/effects/fxFoliageReplicator.h"

#include "V3D/effects/replicatorPlacement.h"

#include "console/console.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexLayout.h"
#include "math/mConstants.h"
#include "math/mMathFn.h"
#include "platform/platformTime.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"

#include <algorithm>
#include <cmath>

namespace
{
   using ReplicatorPlacement::randRange;

   /// 2 pi less a little, so that a phase never quite completes a turn.
   constexpr F32 PhaseTurn = 6.2731853f;

   // A function-local static is built once, so the returned address stays valid for the buffers
   // that use it. The elements must follow the member order of FoliageVertex (position, normal,
   // texCoord, sway), since buildFoliageBuffers passes that struct's size as the vertex size.
   const GFXVertexLayout* foliageVertexLayout()
   {
      static const GFXVertexLayout layout = [] {
         GFXVertexLayout made;
         made.addElement("POSITION", GFXDeclType_Float3);
         made.addElement("NORMAL", GFXDeclType_Float3);
         made.addElement("TEXCOORD", GFXDeclType_Float2, 0);
         made.addElement("TEXCOORD", GFXDeclType_Float2, 1);
         return made;
      }();
      return &layout;
   }

   struct Corner
   {
      // Offsets in units of the billboard's own size: x runs from -0.5 to 0.5 widths about the
      // anchor, z from 0 to 1 heights above it.
      F32 x, z, u, v;
      bool top;
   };
   // Order is top left, bottom left, bottom right, top right. The index pattern 0, 1, 2, 2, 3, 0
   // in buildFoliageBuffers depends on it.
   constexpr Corner QuadCorners[4] = {
      {-0.5f, 1.0f, 0.0f, 0.0f, true},
      {-0.5f, 0.0f, 0.0f, 1.0f, false},
      {0.5f, 0.0f, 1.0f, 1.0f, false},
      {0.5f, 1.0f, 1.0f, 0.0f, true},
   };
}

/// The counts and radii placement runs with.
struct FoliagePlacementLimits
{
   U32 count, retries, innerX, innerY, outerX, outerY;
};

// Both replicateFoliage and buildFoliageBuffers take their count from here, so the buffers hold at
// least as many quads as the placement loop can make.
static FoliagePlacementLimits placementLimits(const fxFoliageReplicator::Fields& f)
{
   auto limit = [](S32 value, const char* field) {
      return ReplicatorPlacement::notNegative(value, "fxFoliageReplicator", field);
   };
   // Aggregate initialisation: the values must stay in the order in which the struct declares its
   // members.
   FoliagePlacementLimits limits{limit(f.foliageCount, "FoliageCount"), limit(f.foliageRetries, "FoliageRetries"),
                                 limit(f.innerRadiusX, "InnerRadiusX"),  limit(f.innerRadiusY, "InnerRadiusY"),
                                 limit(f.outerRadiusX, "OuterRadiusX"),  limit(f.outerRadiusY, "OuterRadiusY")};
   if (limits.count > U32(fxFoliageReplicator::MaxFoliageCount))
   {
      Con::warnf("fxFoliageReplicator - FoliageCount %u is more than %d; using %d.", limits.count,
                 fxFoliageReplicator::MaxFoliageCount, fxFoliageReplicator::MaxFoliageCount);
      limits.count = U32(fxFoliageReplicator::MaxFoliageCount);
   }
   return limits;
}

// Places billboards with seeded draws, gives them light and sway phases, sorts them into culling
// bins and finally bakes them into static buffers. The steps depend on each other: the root bin
// needs the finished world box, and the buffers need the phases and the leaf bins.
void fxFoliageReplicator::replicateFoliage()
{
   const Fields& f = mFieldData;
   // This return and the next come before the clearing, so existing foliage stays as it was.
   if (!f.foliageFile || !*f.foliageFile)
      return;
   if (!f.allowOnTerrain && !f.allowOnInteriors && !f.allowStatics && !f.allowOnWater)
   {
      Con::warnf("fxFoliageReplicator - Could not place Foliage, All alloweds are off!");
      return;
   }
   // The billboard objects are gone once the buffers are built, so the count and the node list
   // also have to be asked whether an earlier run left something behind.
   if (mBillboardsPlaced > 0 || !mBillboards.empty() || !mCullNodes.empty())
      clearFoliage();
   if (!f.useCulling)
      Con::printf("fxFoliageReplicator - Culling has been disabled!");

   const FoliagePlacementLimits limits = placementLimits(f);
   const U32 radius = std::max(limits.outerX, limits.outerY);
   const U32 diameter = radius * 2;
   const U32 cullResolution = U32(f.cullResolution);
   // Passing this check makes the diameter at least twice the resolution, so the tree has at least
   // one level below the root. buildCullNode needs that: it subtracts one from an unsigned level,
   // which would wrap at 0.
   if (cullResolution < 8 || cullResolution > radius)
   {
      Con::warnf("fxFoliageReplicator - Could create Foliage, invalid Culling Resolution!");
      Con::warnf("fxFoliageReplicator - Culling Resolution *must* be >=8 or <= %0.2f!", F32(radius));
      return;
   }

   const U32 startTime = Platform::getRealMilliseconds();
   // log2 is exact at powers of two, where the ratio of two logarithms may round up past the whole number.
   mQuadTreeLevels = U32(std::ceil(std::log2(F64(diameter) / F64(cullResolution))));
   mPotentialCullNodes = 0;
   // Sums the nodes of a full tree, four times as many on each level. Radius 128 and resolution 8
   // give log2(256 / 8) = 5 levels and 1 + 4 + 16 + 64 + 256 + 1024 = 1365 nodes.
   for (U32 i = 0, power = 1; i <= mQuadTreeLevels; ++i, power *= 4)
      mPotentialCullNodes += power;

   // The layout follows from the seed and the order of the draws after it. Adding, dropping or
   // moving a draw changes everything placed later.
   mRandomGenerator.setSeed(f.seed);
   // Extents relative to the object's position. Starting from a unit box keeps the object box from
   // being empty when nothing gets placed.
   Point3F minPoint(-0.5f, -0.5f, -0.5f);
   Point3F maxPoint(0.5f, 0.5f, 0.5f);

   // An inner radius beyond the outer one is pulled back to it, so the range drawn from is not
   // reversed: inner 200 with outer 128 gives 128, and points land on the outer ring.
   const F32 innerX = F32(std::min(limits.innerX, limits.outerX));
   const F32 innerY = F32(std::min(limits.innerY, limits.outerY));
   ReplicatorPlacement::Surfaces surfaces;
   surfaces.terrain = f.allowOnTerrain;
   surfaces.interiors = f.allowOnInteriors;
   surfaces.statics = f.allowStatics;
   surfaces.water = f.allowOnWater;
   surfaces.waterSurface = f.allowWaterSurface;
   surfaces.staticTypes = StaticShapeObjectType | StaticTSObjectType;
   surfaces.minNormalZ = ReplicatorPlacement::minNormalZ(f.allowedTerrainSlope);

   // A billboard whose attempts all fail is skipped, so fewer than the requested count may exist
   // afterwards. With zero retries no attempt is made and nothing is placed.
   for (U32 placed = 0; placed < limits.count; ++placed)
   {
      bool found = false;
      Point3F position;
      for (U32 attempt = 0; attempt < limits.retries && !found; ++attempt)
      {
         const Point3F origin = getPosition();
         // The x and y radii are drawn separately and combined with one angle, giving a point in
         // an elliptical ring. A failed attempt has still used up its three draws.
         const F32 hx = randRange(mRandomGenerator, innerX, F32(limits.outerX));
         const F32 hy = randRange(mRandomGenerator, innerY, F32(limits.outerY));
         const F32 angle = mRandomGenerator.randF() * M_2PI_F;
         const F32 x = origin.x + mCos(angle) * hx;
         const F32 y = origin.y + mSin(angle) * hy;

         RayInfo hit;
         if (!ReplicatorPlacement::findSurface(gClientContainer, x, y, surfaces, hit))
            continue;
         position = hit.point;
         found = true;
      }
      if (!found)
      {
         Con::warnf("fxFoliageReplicator - Could not find satisfactory position for Foliage!");
         continue;
      }

      // The offset goes in before the extents are updated, so the object box covers the shifted
      // anchor points.
      position.z += f.offsetZ;
      const Point3F relative = position - getPosition();
      minPoint.setMin(relative);
      maxPoint.setMax(relative);

      auto* billboard = new FoliageBillboard;
      billboard->transform.setPosition(position);
      // A fixed size takes no random draws and a fixed aspect ratio takes one instead of two, so
      // switching either also shifts the draws for later billboards.
      if (f.fixSizeToMax)
      {
         billboard->height = f.maxHeight;
         billboard->width = f.fixAspectRatio ? f.maxHeight : f.maxWidth;
      }
      else
      {
         billboard->height = randRange(mRandomGenerator, f.minHeight, f.maxHeight);
         billboard->width =
            f.fixAspectRatio ? billboard->height : randRange(mRandomGenerator, f.minWidth, f.maxWidth);
      }
      // The draw happens only with randomFlip on; the upper half of the range mirrors the texture.
      billboard->flipped = f.randomFlip && randRange(mRandomGenerator, 0.0f, 1000.0f) >= 500.0f;

      // This box decides which bins the billboard falls in, so it is widened by the sway reach. At
      // x = 10 with width 2 and side sway 0.1 it spans 8.9 to 11.1.
      const F32 side = f.swayOn ? f.swayMagnitudeSide : 0.0f;
      const F32 front = f.swayOn ? f.swayMagnitudeFront : 0.0f;
      billboard->box.minExtents.set(position.x - billboard->width / 2 - side, position.y - 0.5f - front, position.z);
      billboard->box.maxExtents.set(position.x + billboard->width / 2 + side, position.y + 0.5f + front,
                                    position.z + billboard->height);
      mBillboards.push_back(billboard);
      ++mBillboardsPlaced;
   }

   if (f.lightOn)
   {
      mGlobalLightPhase = 0.0f;
      // Radians per second, multiplied by the frame's elapsed seconds in renderObject. A light
      // time of 10 gives about 0.63.
      mGlobalLightTimeRatio = PhaseTurn / f.lightTime;
      for (FoliageBillboard* billboard : mBillboards)
      {
         billboard->lightPhase = f.lightSync ? 0.0f : randRange(mRandomGenerator, 0.0f, PhaseTurn);
         billboard->lightTimeRatio = f.lightSync ? 1.0f : PhaseTurn / f.lightTime;
      }
   }
   if (f.swayOn)
   {
      mGlobalSwayPhase = 0.0f;
      // The shared rate is drawn even when billboards sway independently, because
      // buildFoliageBuffers stores each billboard's rate relative to it.
      mGlobalSwayTimeRatio = PhaseTurn / randRange(mRandomGenerator, f.minSwayTime, f.maxSwayTime);
      for (FoliageBillboard* billboard : mBillboards)
      {
         if (f.swaySync)
         {
            billboard->swayPhase = 0.0f;
            billboard->swayTimeRatio = mGlobalSwayTimeRatio;
         }
         else
         {
            billboard->swayPhase = randRange(mRandomGenerator, 0.0f, PhaseTurn);
            billboard->swayTimeRatio = PhaseTurn / randRange(mRandomGenerator, f.minSwayTime, f.maxSwayTime);
         }
      }
   }

   // Must precede the root bin, which copies the world box; the transform is set again after the
   // object box has changed.
   mObjBox = Box3F(minPoint, maxPoint);
   setTransform(getTransform());

   mNextAllocatedNodeIdx = 0;
   auto* root = new FoliageCullNode;
   root->level = mQuadTreeLevels;
   root->box = getWorldBox();
   // The root has to be the first entry: renderObject starts its walk at mCullNodes[0].
   mCullNodes.push_back(root);
   ++mNextAllocatedNodeIdx;
   const std::vector<FoliageBillboard*> all = mBillboards;
   for (U32 q = 0; q < 4; ++q)
      buildCullNode(root, all, q);

   Con::printf("fxFoliageReplicator - Lev: %d  PotNodes: %d  Used: %d  Objs: %d  Time: %0.4fs.", mQuadTreeLevels,
               mPotentialCullNodes, mNextAllocatedNodeIdx - 1, mBillboardReferences,
               F32(Platform::getRealMilliseconds() - startTime) / 1000.0f);
   Con::printf("fxFoliageReplicator - Approx. %0.2fMb allocated.",
               F32((mNextAllocatedNodeIdx - 1) * 64 + mBillboardsPlaced * 120 + mBillboardsPlaced * 4) /
                  F32(1 << 20));

   // Comes last because it deletes the billboards after writing them out.
   buildFoliageBuffers();
   mLastRenderTime = Platform::getVirtualMilliseconds();
}

// Quadrants 1 and 3 take the upper x half, 0 and 1 the upper y half; z is not split. For a box
// from (0, 0) to (16, 16), quadrant 0 is x 0 to 8, y 8 to 16, and quadrant 3 is x 8 to 16, y 0 to
// 8.
Box3F fxFoliageReplicator::quadrantBox(const Box3F& box, U32 quadrant)
{
   const F32 hx = (box.maxExtents.x - box.minExtents.x) / 2.0f;
   const F32 hy = (box.maxExtents.y - box.minExtents.y) / 2.0f;
   const F32 lowX = box.minExtents.x + (quadrant == 1 || quadrant == 3 ? hx : 0.0f);
   const F32 lowY = box.minExtents.y + (quadrant == 0 || quadrant == 1 ? hy : 0.0f);
   return Box3F(Point3F(lowX, lowY, box.minExtents.z), Point3F(lowX + hx, lowY + hy, box.maxExtents.z));
}

// Recurses with only the billboards that overlapped this quadrant, so each level tests a shorter
// list. Nodes are owned by mCullNodes; the child pointers merely link them.
void fxFoliageReplicator::buildCullNode(FoliageCullNode* parent, const std::vector<FoliageBillboard*>& billboards,
                                        U32 quadrant)
{
   const Box3F box = quadrantBox(parent->box, quadrant);
   std::vector<FoliageBillboard*> inside;
   for (FoliageBillboard* billboard : billboards)
      if (billboard->box.isOverlapped(box))
         inside.push_back(billboard);
   // An empty quadrant gets no node, and drawCullNode skips the missing child.
   if (inside.empty())
      return;

   auto* node = new FoliageCullNode;
   node->level = parent->level - 1;
   node->box = box;
   mCullNodes.push_back(node);
   ++mNextAllocatedNodeIdx;
   parent->children[quadrant] = node;
   if (node->level != 0)
   {
      for (U32 q = 0; q < 4; ++q)
         buildCullNode(node, inside, q);
      return;
   }
   // Counts list entries, not billboards: one that straddles a border is counted in every leaf it
   // touches.
   mBillboardReferences += U32(inside.size());
   node->billboards = std::move(inside);
}

// Writes each leaf's billboards as one unbroken run of quads, so a leaf can be drawn with a single
// index range. Buffers are sized for the allowed count, which may exceed the number placed.
void fxFoliageReplicator::buildFoliageBuffers()
{
   GFXDevice* device = GFX;
   const U32 quads = placementLimits(mFieldData).count;
   if (device && quads > 0)
   {
      mPrimBuffer.set(device, quads * 6, quads * 2, GFXBufferTypeStatic);
      if (U16* index = mPrimBuffer.isNull() ? nullptr : mPrimBuffer->lock(0, quads * 6))
      {
         for (U32 k = 0; k < quads; ++k)
         {
            // Quad 1 gets indices 4, 5, 6, 6, 7, 4. These are 16 bit, so a quad number of 16384 or
            // more would wrap round to the first vertices.
            const U16 base = U16(4 * k);
            const U16 quad[6] = {base, U16(base + 1), U16(base + 2), U16(base + 2), U16(base + 3), base};
            std::copy(quad, quad + 6, index + 6 * k);
         }
         mPrimBuffer->unlock();
      }

      mVertexBuffer.set(device, quads * 4, foliageVertexLayout(), sizeof(FoliageVertex), GFXBufferTypeStatic);
      auto* vertices =
         mVertexBuffer.isNull() ? nullptr : static_cast<FoliageVertex*>(mVertexBuffer->lock(0, quads * 4));
      U32 cursor = 0;
      for (FoliageCullNode* node : mCullNodes)
      {
         if (node->level != 0)
            continue;
         node->firstIndex = cursor;
         node->primitiveCount = 0;
         for (FoliageBillboard* billboard : node->billboards)
         {
            // Whichever leaf comes first in mCullNodes takes a shared billboard; later leaves pass
            // over it, so it is not drawn twice.
            if (billboard->written)
               continue;
            if (vertices)
            {
               // The cursor counts indices, six to a quad: cursor 12 is quad 2, which starts at
               // vertex 8 and so matches the index buffer.
               FoliageVertex* out = vertices + 4 * (cursor / 6);
               // Speed relative to the shared phase: a billboard swaying in 8 seconds against a
               // shared 4 seconds gets 0.5.
               const F32 swayRatio =
                  mGlobalSwayTimeRatio != 0.0f ? billboard->swayTimeRatio / mGlobalSwayTimeRatio : 0.0f;
               for (const Corner& c : QuadCorners)
               {
                  out->position = billboard->transform.getPosition();
                  // Not a surface normal: x and z carry the corner's offset from the anchor and y
                  // the light phase. All four corners share one position. Width 2 and height 3
                  // give the first corner (-1, phase, 3).
                  out->normal.set(c.x * billboard->width, billboard->lightPhase, c.z * billboard->height);
                  out->texCoord.set(billboard->flipped ? 1.0f - c.u : c.u, c.v);
                  out->sway = c.top ? Point2F(swayRatio, 1.0f) : Point2F(0.0f, 0.0f);
                  ++out;
               }
            }
            billboard->written = true;
            node->primitiveCount += 2;
            cursor += 6;
         }
      }
      if (vertices)
         mVertexBuffer->unlock();
   }

   // The leaf lists point at these objects, so they are emptied straight afterwards. The nodes
   // stay, as drawing needs their boxes and index ranges.
   deleteBillboards();
   for (FoliageCullNode* node : mCullNodes)
      node->billboards.clear();
}

// Fills a lookup from distance to opacity. Texel i stands for i / FadeTextureSize of the range,
// which must equal the $DistanceRange constant set in renderObject.
void fxFoliageReplicator::buildFadeTexture()
{
   if (!mAlphaLookup)
      return;
   const Fields& f = mFieldData;
   const F32 range = f.viewDistance + f.fadeInRegion;
   U8* texel = mAlphaLookup->getWritableBits();
   const U32 step = mAlphaLookup->getBytesPerPixel();
   for (U32 i = 0; i < FadeTextureSize; ++i, texel += step)
   {
      const F32 d = F32(i) / F32(FadeTextureSize) * range;
      F32 alpha = 1.0f;
      // A zero region cuts off at its distance instead of fading.
      if (d < f.viewClosest)
         alpha = f.fadeOutRegion != 0.0f ? 1.0f - (f.viewClosest - d) * mFadeOutGradient : 0.0f;
      else if (d > f.viewDistance)
         alpha = f.fadeInRegion != 0.0f ? 1.0f - (d - f.viewDistance) * mFadeInGradient : 0.0f;
      // Outside 0..1 the byte would wrap (a closest distance beyond its fade region goes negative near 0).
      alpha = std::clamp(alpha, 0.0f, 1.0f);
      // Opacity goes in the first byte, rounded down: 0.5 becomes 127. Three bytes are written per
      // texel, so the bitmap needs at least three bytes per pixel.
      texel[0] = U8(S32(alpha * 255.0f));
      texel[1] = 0;
      texel[2] = 0;
   }
   mAlphaTexture.set(mAlphaLookup, &GFXDefaultStaticDiffuseProfile, false, "fxFoliage Replicator Alpha Texture");
}

void fxFoliageReplicator::deleteBillboards()
{
   for (FoliageBillboard* billboard : mBillboards)
      delete billboard;
   mBillboards.clear();
}

void fxFoliageReplicator::deleteCullNodes()
{
   for (FoliageCullNode* node : mCullNodes)
      delete node;
   mCullNodes.clear();
}

// Leaves the vertex and index buffers in place; the zero count is what makes renderObject stop
// before drawing them.
void fxFoliageReplicator::clearFoliage()
{
   mPotentialCullNodes = 0;
   mBillboardReferences = 0;
   // Nodes are freed even when nothing was placed: a replication whose every placement failed still
   // built a root.
   deleteBillboards();
   deleteCullNodes();
   mNextAllocatedNodeIdx = 0;
   mBillboardsPlaced = 0;
}
