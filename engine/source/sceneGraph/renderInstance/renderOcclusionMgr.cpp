// RenderOcclusionMgr: the occluder shapes, their query state blocks and the query loop.
#include "sceneGraph/renderInstance/renderOcclusionMgr.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxOcclusionQuery.h"
#include "gfx/gfxVertexLayout.h"
#include "math/mMatrix.h"
#include "math/mSphereMesh.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderPassManager.h"

#include <vector>

// Draws each occluder's box or sphere between the begin and end of its query, so the device counts
// the samples that pass. The first render with instances builds two static vertex buffers and
// three state blocks, which all later draws share until the device is destroyed. Each instance
// then supplies a world matrix, a query that is depth-tested and, optionally, a second one that is
// not.
IMPLEMENT_CONOBJECT(RenderOcclusionMgr);

bool RenderOcclusionMgr::smDebugRender = false;

namespace
{
   // The member order has to match the layout made by occluderLayout, because fillBuffer writes
   // these structs straight into the locked buffer and passes their size as the stride.
   struct OccluderVertex
   {
      Point3F point;
      U32 color;
   };

   const GFXVertexLayout& occluderLayout()
   {
      // Built on first use and kept until the program ends, so the address handed to the vertex
      // buffer stays valid.
      static GFXVertexLayout layout = []
      {
         GFXVertexLayout made;
         made.initPC();
         return made;
      }();
      return layout;
   }

   /// A static buffer of the points, every vertex in the occluder colour; left null when it cannot be made.
   void fillBuffer(GFXVertexBufferHandleBase& buffer, const std::vector<Point3F>& points)
   {
      const U32 count = U32(points.size());
      buffer.set(GFX, count, &occluderLayout(), sizeof(OccluderVertex), GFXBufferTypeStatic);
      OccluderVertex* verts = buffer.isNull() ? nullptr : static_cast<OccluderVertex*>(buffer->lock(0, count));
      if (!verts)
      {
         // A null handle is how render learns of the failure: it skips the frame's draws and tries
         // the setup again next time.
         buffer = nullptr;
         return;
      }
      for (U32 i = 0; i < count; ++i)
         verts[i] = OccluderVertex{points[i], RenderOcclusionMgr::OccluderVertexColor};
      buffer->unlock();
   }

   /// Corner i of the unit box: bit 2 of i sets x, bit 1 y, bit 0 z to +0.5 (else -0.5).
   Point3F boxCorner(U32 i)
   {
      // For example, i = 6 is binary 110 and gives (0.5, 0.5, -0.5).
      return Point3F(i & 4 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 1 ? 0.5f : -0.5f);
   }

   /// The box's six faces as corner quadruples (a, b, c, d), each drawn as (a, b, d) and (b, d, c).
   const U8 sBoxFaces[6][4] = {{0, 4, 6, 2}, {0, 2, 3, 1}, {0, 1, 5, 4}, {3, 2, 6, 7}, {7, 6, 4, 5}, {3, 7, 5, 1}};
}

RenderOcclusionMgr::RenderOcclusionMgr() : RenderOcclusionMgr(RenderPassManager::RIT_Occluder, 1.0f, 1.0f)
{
}

RenderOcclusionMgr::RenderOcclusionMgr(const String& renderInstType, F32 renderOrder, F32 processAddOrder)
   : RenderBinManager(renderInstType, renderOrder, processAddOrder)
{
   mRecordKind = RenderInstKind::Occluder;
   GFXDevice::getDeviceEventSignal().notify(this, &RenderOcclusionMgr::_handleGFXEvent, 0.5f);
}

RenderOcclusionMgr::~RenderOcclusionMgr()
{
   // Without this the signal would still call into the destroyed bin at the next device event.
   GFXDevice::getDeviceEventSignal().remove(this, &RenderOcclusionMgr::_handleGFXEvent);
}

bool RenderOcclusionMgr::_handleGFXEvent(GFXDeviceEventType event)
{
   if (event == DeviceDestroyed)
   {
      mDebugSB = nullptr;
      mQuerySB = nullptr;
      mUnoccludedQuerySB = nullptr;
      mBoxBuff = nullptr;
      mSphereBuff = nullptr;
   }
   return true;
}

void RenderOcclusionMgr::consoleInit()
{
   Con::addVariable("$RenderOcclusionMgr::debugRender", TypeBool, &smDebugRender);
}

void RenderOcclusionMgr::_setupStateBlocks()
{
   // One description is changed step by step, so each block inherits what was set before it: the
   // debug block tests depth without writing it, the query block also stops colour writes, and the
   // last one drops the depth test as well.
   GFXStateBlockDesc desc;
   desc.setBlend(false, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha);
   desc.setCullMode(GFXCullCCW);
   desc.setZReadWrite(true, false);
   mDebugSB = GFX->createStateBlock(desc);

   desc.setColorWrites(false, false, false, false);
   mQuerySB = GFX->createStateBlock(desc);

   desc.setZReadWrite(false, false);
   mUnoccludedQuerySB = GFX->createStateBlock(desc);

   std::vector<Point3F> points;
   // Six faces of six corners fill exactly 36 points. render derives its count of 12 box triangles
   // from the same constant, so the face table and the constant must change together.
   points.reserve(BoxVertexCount);
   for (const U8(&face)[4] : sBoxFaces)
      for (U32 corner : {face[0], face[1], face[3], face[1], face[3], face[2]})
         points.push_back(boxCorner(corner));
   fillBuffer(mBoxBuff, points);

   const SphereMesh::TriangleMesh* mesh = sphereMeshOctahedron.getMesh(SphereLevel);
   points.clear();
   for (U32 i = 0; i < mesh->numPolys; ++i)
      for (const Point3F& p : mesh->poly[i].pnt)
         points.push_back(p);
   fillBuffer(mSphereBuff, points);
   mSpherePrimCount = mesh->numPolys;
}

void RenderOcclusionMgr::render(SceneState*)
{
   PROFILE_SCOPE(RenderOcclusionMgr_render);
   if (mElementList.empty())
      return;
   if (mDebugSB.isNull() || mBoxBuff.isNull() || mSphereBuff.isNull())
      _setupStateBlocks();
   // Setup can fail to make a buffer, so the handles are checked again before they are bound.
   if (mBoxBuff.isNull() || mSphereBuff.isNull())
      return;

   GFXDevice* device = GFX;
   device->disableShaders();
   device->useGenericShaders(0);

   // The shape bound last is remembered, so the buffer is switched only where boxes and spheres
   // meet in the list.
   bool sphere = static_cast<OccluderRenderInst*>(mElementList[0].inst)->isSphere;
   device->setVertexBuffer(sphere ? mSphereBuff : mBoxBuff);

   for (const MainSortElem& element : mElementList)
   {
      OccluderRenderInst* ri = static_cast<OccluderRenderInst*>(element.inst);
      if (!ri->query)
      {
         if (!mWarnedNoQuery)
         {
            mWarnedNoQuery = true;
            Con::warnf("RenderOcclusionMgr: an occluder instance without a query is not drawn");
         }
         continue;
      }
      if (ri->isSphere != sphere)
      {
         sphere = ri->isSphere;
         device->setVertexBuffer(sphere ? mSphereBuff : mBoxBuff);
      }
      const U32 primCount = sphere ? mSpherePrimCount : BoxVertexCount / 3;

      // The skip for a missing query comes before this push, which keeps pushes and pops paired.
      device->pushWorldMatrix();
      // A copy is needed because position and scale are written into it, while the instance's
      // matrix is held through a const pointer.
      MatrixF objectMat = ri->orientation ? *ri->orientation : MatrixF(true);
      objectMat.setPosition(ri->position);
      objectMat.scale(ri->scale);
      device->multWorld(objectMat);

      // A query that could not start is not ended: that would close a count it never opened.
      auto drawCounted = [&](GFXOcclusionQuery* query)
      {
         const bool counting = query->begin();
         device->drawPrimitive(GFXTriangleList, 0, primCount);
         if (counting)
            query->end();
      };
      // Debug drawing affects this first draw alone; the second query's block keeps colour writes
      // off in either mode.
      device->setStateBlock(smDebugRender ? mDebugSB : mQuerySB);
      drawCounted(ri->query);
      // With no depth test, this count ignores whatever stands in front, giving the producer a
      // figure to compare the first query with.
      if (ri->query2)
      {
         device->setStateBlock(mUnoccludedQuerySB);
         drawCounted(ri->query2);
      }
      device->popWorldMatrix();
   }
}
