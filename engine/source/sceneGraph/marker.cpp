// Markers: the points of paths, shown to the world editor as green wire wedges.
#include "sceneGraph/marker.h"

#include "console/consoleTypes.h"
#include "console/dynamicTypes.h"
#include "core/stream/bitStream.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexColor.h"
#include "gfx/gfxVertexLayout.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneState.h"
#include "sceneGraph/simPath.h"
#include "worldEditor/editTSCtrl.h"

// Gives path points a networked scene object that is ghosted and put into the scene only while the
// mission is being edited. onEditorEnable and onEditorDisable switch that state, and onAdd and
// onRemove call them when editing is on. For drawing, prepRenderImage queues an instance whose
// delegate calls renderWedge, which builds the wedge's buffers on first need. One set of buffers
// serves all markers; each applies its own transform and scale, and whoever finds the set released
// builds it again.
IMPLEMENT_CO_NETOBJECT_V1(Marker);

namespace
{
   const EnumTable::Enums gSmoothingTypeEnums[] = {
      {Marker::SmoothingTypeSpline, "Spline"},
      {Marker::SmoothingTypeLinear, "Linear"},
   };
   // The number must match the entries above, here and in the knot type table.
   const EnumTable gSmoothingTypeTable(2, gSmoothingTypeEnums);

   const EnumTable::Enums gKnotTypeEnums[] = {
      {Marker::KnotTypeNormal, "Normal"},
      {Marker::KnotTypePositionOnly, "Position Only"},
      {Marker::KnotTypeKink, "Kink"},
   };
   const EnumTable gKnotTypeTable(3, gKnotTypeEnums);

   // Sizes both the wedge's vertices and the object box set in onAdd, so the box keeps enclosing
   // the wedge.
   constexpr F32 MarkerHalfSize = 0.25f;

   // --- the wedge every marker draws ------------------------------------------------------------------------

   struct WedgeVertex
   {
      F32 x, y, z;
      U32 color;
   };
   // Three floats and a packed colour make 12 + 4 bytes. This size is handed to the vertex buffer
   // as its stride, so padding would put it out of step with the layout.
   static_assert(sizeof(WedgeVertex) == 16);

   constexpr U32 WedgeVertexCount = 4;
   constexpr U32 WedgeLineCount = 12;
   // Unit points, scaled by MarkerHalfSize when the buffer is filled: the tip at y = 1 lands at
   // 0.25 and the raised point at z = 0.5 lands at 0.125.
   const Point3F gWedgePoints[WedgeVertexCount] = {
      Point3F(-1.0f, -1.0f, 0.0f),
      Point3F(0.0f, 1.0f, 0.0f),
      Point3F(1.0f, -1.0f, 0.0f),
      Point3F(0.0f, -0.75f, 0.5f),
   };
   // Each edge of the wedge is listed twice, as the two faces that share it draw it.
   const U16 gWedgeIndices[WedgeLineCount * 2] = {0, 3, 3, 1, 1, 0, 3, 1, 1, 2, 2, 3, 0, 3, 3, 2, 2, 0, 0, 2, 2, 1, 1, 0};

   struct WedgeGeometry
   {
      GFXVertexBufferHandleBase vertices;
      GFXPrimitiveBufferHandle indices;
      GFXStateBlockRef stateBlock;
      // Drawing needs all three, so a partly made wedge does not count as built.
      bool built() const { return !vertices.isNull() && !indices.isNull() && !stateBlock.isNull(); }
      void release()
      {
         vertices = nullptr;
         indices = nullptr;
         stateBlock = nullptr;
      }
   };

   WedgeGeometry& wedge()
   {
      static WedgeGeometry geometry;
      return geometry;
   }

   const GFXVertexLayout& wedgeLayout()
   {
      static GFXVertexLayout layout = [] {
         GFXVertexLayout made;
         made.initPC();
         return made;
      }();
      return layout;
   }

   bool onWedgeDeviceEvent(GFXDeviceEventType event)
   {
      // The buffers belong to the device that made them.
      if (event == DeviceDestroyed)
         wedge().release();
      return true;
   }

   bool buildWedge(GFXDevice* device)
   {
      // The wedge can be built many times, after each release, but the device callback must be
      // registered only once.
      static bool listening = false;
      if (!listening)
      {
         GFXDevice::getDeviceEventSignal().notify(&onWedgeDeviceEvent);
         listening = true;
      }
      WedgeGeometry& geometry = wedge();
      geometry.vertices.set(device, WedgeVertexCount, &wedgeLayout(), sizeof(WedgeVertex), GFXBufferTypeStatic);
      WedgeVertex* vertices =
         geometry.vertices.isNull() ? nullptr : static_cast<WedgeVertex*>(geometry.vertices->lock(0, WedgeVertexCount));
      if (!vertices)
      {
         // Each failure releases whatever was made so far, so built() stays false and the next
         // draw starts afresh.
         geometry.release();
         return false;
      }
      const U32 green = packVertexColor(ColorI(0, 255, 0, 255));
      for (U32 i = 0; i < WedgeVertexCount; ++i)
      {
         const Point3F point = gWedgePoints[i] * MarkerHalfSize;
         vertices[i] = WedgeVertex{point.x, point.y, point.z, green};
      }
      geometry.vertices->unlock();

      // Two indices for each line: 12 lines take 24.
      geometry.indices.set(device, WedgeLineCount * 2, 0, GFXBufferTypeStatic);
      U16* indices = geometry.indices.isNull() ? nullptr : geometry.indices->lock(0, WedgeLineCount * 2);
      if (!indices)
      {
         geometry.release();
         return false;
      }
      for (U32 i = 0; i < WedgeLineCount * 2; ++i)
         indices[i] = gWedgeIndices[i];
      geometry.indices->unlock();

      GFXStateBlockDesc desc;
      desc.setCullMode(GFXCullNone);
      geometry.stateBlock = device->createStateBlock(desc);
      if (geometry.stateBlock.isNull())
      {
         geometry.release();
         return false;
      }
      return true;
   }
}

Marker::Marker()
{
   // A marker starts out unknown to clients; onEditorEnable sets the flag again.
   mNetFlags &= ~U32(Ghostable);
   mTypeMask = MarkerObjectType;
}

void Marker::initPersistFields()
{
   addGroup("Misc");
   addField("seqNum", TypeS32, Offset(mSeqNum, Marker));
   addField("type", TypeEnum, Offset(mKnotType, Marker), 1, &gKnotTypeTable);
   addField("msToNext", TypeS32, Offset(mMSToNext, Marker));
   addField("smoothingType", TypeEnum, Offset(mSmoothingType, Marker), 1, &gSmoothingTypeTable);
   endGroup("Misc");
   Parent::initPersistFields();
}

bool Marker::onAdd()
{
   if (!Parent::onAdd())
      return false;
   mObjBox = Box3F(-MarkerHalfSize, -MarkerHalfSize, -MarkerHalfSize, MarkerHalfSize, MarkerHalfSize, MarkerHalfSize);
   // The world box derives from the object box, so it is refreshed after that is set.
   resetWorldBox();
   if (gEditingMission)
      onEditorEnable();
   return true;
}

void Marker::onRemove()
{
   // The scene and scope are left before the parent's removal runs, while the marker is still
   // registered.
   if (gEditingMission)
      onEditorDisable();
   Parent::onRemove();
   // This drops the wedge that other markers use as well; the next one drawn rebuilds it.
   releaseWedge();
}

void Marker::onGroupAdd()
{
   // Taken from the group's size at this moment: a size of 3 gives number 3. Nothing here
   // renumbers the marker when others leave the group.
   if (SimGroup* group = getGroup())
      mSeqNum = S32(group->size());
}

void Marker::inspectPostApply()
{
   Parent::inspectPostApply();
   // The parent has applied the edited fields by now, so the path updates from the new values. The
   // cast gives null when there is no group or it is not a path, and nothing is updated.
   if (SimPath::Path* path = dynamic_cast<SimPath::Path*>(getGroup()))
      path->updatePath();
}

void Marker::onEditorEnable()
{
   mNetFlags |= Ghostable;
   setScopeAlways();
   addToScene();
}

void Marker::onEditorDisable()
{
   removeFromScene();
   mNetFlags &= ~U32(Ghostable);
   clearScopeAlways();
}

U32 Marker::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 left = Parent::packUpdate(connection, mask, stream);
   // Written on every update whatever the mask says, after the parent's data; unpackUpdate must
   // read in the same order or the stream falls out of step.
   stream->writeAffineTransform(mObjToWorld);
   return left;
}

void Marker::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   MatrixF transform;
   stream->readAffineTransform(&transform);
   // Goes through setTransform rather than storing the matrix directly, so a received move is
   // handled like a local one.
   setTransform(transform);
}

bool Marker::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   // A marker in several zones is asked once per zone; it submits once per pass.
   if (mLastState == state && mLastStateKey == stateKey)
      return false;
   // Recorded before the visibility test, so a marker that fails it is not tested again for the
   // same state and key.
   mLastState = state;
   mLastStateKey = stateKey;
   if (!state->isObjectRendered(this))
      return false;
   RenderPassManager* pass = state->getRenderPass();
   if (!pass)
      return false;
   ObjectRenderInst* inst = pass->allocInst<ObjectRenderInst>();
   inst->type = RenderPassManager::RIT_Object.getHashCaseInsensitive();
   // The delegate keeps a pointer to this marker and is called later, when the pass draws, so the
   // marker must still exist then.
   inst->renderDelegate.bind(this, &Marker::renderWedge);
   pass->addInst(inst);
   // False on every path: the marker has queued its own instance and leaves the caller nothing
   // more to do.
   return false;
}

void Marker::renderWedge(ObjectRenderInst*, SceneState*, BaseMatInstance*)
{
   GFXDevice* device = GFX;
   if (!device || (!wedge().built() && !buildWedge(device)))
      return;
   const WedgeGeometry& geometry = wedge();

   // The vertices carry only position and colour, so textures left bound by earlier draws are
   // cleared from every stage.
   for (U32 stage = 0; stage < device->getNumSamplers(); ++stage)
      device->setTexture(stage, nullptr);

   const MatrixF view = device->getViewMatrix();
   const MatrixF projection = device->getProjectionMatrix();
   device->pushWorldMatrix();
   MatrixF world = device->getWorldMatrix();
   MatrixF placement = getRenderTransform();
   // The scale acts on the wedge's points before the transform, so it stretches the wedge along
   // its own axes: a scale of 2 makes the half width 0.5 without moving the marker.
   placement.scale(getScale());
   world.mul(placement);
   device->setWorldMatrix(world);

   device->setStateBlock(geometry.stateBlock);
   device->setVertexBuffer(geometry.vertices.getPointer());
   device->setPrimitiveBuffer(geometry.indices.getPointer());
   // Four vertices from index 0, and the last number counts lines, not indices.
   device->drawIndexedPrimitive(GFXLineList, 0, 0, WedgeVertexCount, 0, WedgeLineCount);

   device->popWorldMatrix();
   // The world matrix comes back from the stack, while view and projection are restored from the
   // copies taken above, so the next instance drawn finds all three as they were.
   device->setViewMatrix(view);
   device->setProjectionMatrix(projection);
}

void Marker::releaseWedge()
{
   wedge().release();
}
