// SkyBox: fields and ghost update, the material instance, the cube and band geometry, and drawing.
#include "environment/skyBox.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "environment/environmentApply.h"
#include "environment/environmentRender.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxVertexColor.h"
#include "gfx/gfxVertexLayout.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "materials/materialManager.h"
#include "platform/platformString.h"
#include "platform/profiler.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/renderInstance/renderBinManager.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/renderInstance/sceneDrawData.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "shaderGen/featureType.h"

// Draws a cube around the camera with a named material, then a fog-coloured band over it that
// fades out above the horizon. The material name, the bottom switch and the band height come from
// the server; a ghost update rebuilds the material instance or the geometry only when its own
// values changed. prepRenderImage records the view and queues renderObject, which draws later. The
// fog colour is baked into the band's vertices, so renderObject compares it with lastFogColor and
// calls buildGeometry again when it differs.
IMPLEMENT_CO_NETOBJECT_V1(SkyBox);

namespace
{
   const GFXVertexLayout& cubeLayout()
   {
      // The layout has to describe the members of CubeVertex in their order, because buildGeometry
      // writes those structs straight into the locked buffer.
      static GFXVertexLayout layout = [] {
         GFXVertexLayout made;
         made.initPNTT();
         return made;
      }();
      return layout;
   }

   const GFXVertexLayout& bandLayout()
   {
      static GFXVertexLayout layout = [] {
         GFXVertexLayout made;
         made.initPC();
         return made;
      }();
      return layout;
   }

   /// The faces in vertex order, each the corners A, B, C, D; the bottom comes last.
   const Point3F gFaces[6][4] = {
      {Point3F(-1, -1, 1), Point3F(1, -1, 1), Point3F(1, -1, -1), Point3F(-1, -1, -1)}, // y = -1
      {Point3F(1, -1, 1), Point3F(1, 1, 1), Point3F(1, 1, -1), Point3F(1, -1, -1)},     // x = +1
      {Point3F(-1, 1, 1), Point3F(-1, -1, 1), Point3F(-1, -1, -1), Point3F(-1, 1, -1)}, // x = -1
      {Point3F(1, 1, 1), Point3F(-1, 1, 1), Point3F(-1, 1, -1), Point3F(1, 1, -1)},     // y = +1
      {Point3F(-1, -1, 1), Point3F(-1, 1, 1), Point3F(1, 1, 1), Point3F(1, -1, 1)},     // top
      {Point3F(-1, -1, -1), Point3F(-1, 1, -1), Point3F(1, 1, -1), Point3F(1, -1, -1)}, // bottom
   };
   // Indexed like the corners of a face: on the side faces A and B are the upper edge, so the
   // second coordinate grows downwards.
   const Point2F gCornerTexCoords[4] = {Point2F(0, 0), Point2F(1, 0), Point2F(1, 1), Point2F(0, 1)};

   using EnvironmentRender::channelToByte;
}

SkyBox::SkyBox() : matrixSet(new SceneMatrices)
{
   mTypeMask |= EnvironmentObjectType;
   // ScopeAlways keeps the box ghosted to clients wherever their camera is.
   mNetFlags |= Ghostable | ScopeAlways;
}

SkyBox::~SkyBox()
{
   // The instance is owned here; buildMatInstance makes and replaces it.
   delete materialInstance;
}

void SkyBox::initPersistFields()
{
   addGroup("Sky Box");
   addField("material", TypeMaterialName, Offset(material, SkyBox), "The name of a cubemap material for the sky box.");
   addField("drawBottom", TypeBool, Offset(drawBottom, SkyBox), "If false the bottom of the skybox is not rendered.");
   addField("fogBandHeight", TypeF32, Offset(fogBandHeight, SkyBox),
            "The height (0-1) of the fog band from the horizon to the top of the SkyBox.");
   endGroup("Sky Box");
   Parent::initPersistFields();
}

bool SkyBox::onAdd()
{
   if (!Parent::onAdd())
      return false;
   setGlobalBounds();
   resetWorldBox();
   addToScene();
   if (isClientObject())
   {
      if (GFXDevice* device = GFX)
      {
         GFXStateBlockDesc desc;
         // The camera stands inside the band, so culling is off. Depth is tested but not written,
         // and alpha blending lets the band's upper edge fade into the cube behind it.
         desc.setCullMode(GFXCullNone);
         desc.setZReadWrite(true, false);
         desc.setBlend(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
         bandStateBlock = device->createStateBlock(desc);
      }
      buildGeometry();
      // Parent::onAdd has run by now, so the isProperlyAdded test in _updateMaterial can pass. A
      // name that arrived earlier gets its instance here.
      _updateMaterial();
   }
   return true;
}

void SkyBox::onRemove()
{
   removeFromScene();
   Parent::onRemove();
}

void SkyBox::onStaticModified(const char* slotName, const char* newValue)
{
   Parent::onStaticModified(slotName, newValue);
   // packUpdate writes its fields whatever the mask, so setting all the bits simply makes sure
   // that an update goes out.
   if (slotName && dStricmp(slotName, "material") == 0)
      setMaskBits(0xFFFFFFFF);
}

void SkyBox::inspectPostApply()
{
   reapplyTransform();
   _updateMaterial();
}

U32 SkyBox::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   // The three values are written without section flags, so unpackUpdate must read all three, in
   // this order, at each update.
   stream->write(material);
   stream->writeFlag(drawBottom);
   stream->write(fogBandHeight);
   return retMask;
}

void SkyBox::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   String name;
   stream->read(name);
   // The instance is rebuilt only for a different name, ignoring case: "DaySky" followed by
   // "daysky" keeps the present one.
   if (!name.equal(material, String::NoCase))
   {
      material = name;
      _updateMaterial();
   }
   const bool bottom = stream->readFlag();
   // Starts from the current height, so a failed read does not count as a change.
   F32 bandHeight = fogBandHeight;
   stream->read(&bandHeight);
   if (bottom != drawBottom || bandHeight != fogBandHeight)
   {
      drawBottom = bottom;
      fogBandHeight = bandHeight;
      // Without this flag buildGeometry would keep the old buffer, whose size is wrong once
      // drawBottom has changed.
      geometryDirty = true;
      buildGeometry();
   }
}

//-----------------------------------------------------------------------------
// Material

void SkyBox::_updateMaterial()
{
   // An empty name leaves the current instance in place, and so does a name that is not found
   // below.
   if (material.isEmpty())
      return;
   // The cast gives null both for an unknown name and for an object of another type.
   Material* found = dynamic_cast<Material*>(Sim::findObject(material.utf8()));
   if (!found)
   {
      Con::printf("SkyBox::_updateMaterial, failed to find Material of name %s!", material.utf8());
      return;
   }
   // An object that is not yet registered stops here; onAdd calls this method again later.
   if (!isProperlyAdded())
      return;
   materialObject = found;
   buildMatInstance();
}

void SkyBox::buildMatInstance()
{
   delete materialInstance;
   // Cleared at once, so that a failed creation leaves null, which prepRenderImage and
   // renderObject test, and not a pointer to the deleted instance.
   materialInstance = nullptr;
   if (materialObject)
      materialInstance = materialObject->createMatInstance();
   else
      materialInstance = MaterialManager::get()->createMatInstance("WarningMaterial");
   if (!materialInstance)
      return;

   GFXStateBlockDesc desc;
   // The cube is seen from inside, so both sides of its faces are drawn. Depth writes are off to
   // keep the sky from hiding geometry drawn after it.
   desc.setCullMode(GFXCullNone);
   desc.setZReadWrite(true, false);
   materialInstance->setUserStateBlock(desc);

   FeatureSet features = MaterialManager::get()->getDefaultFeatures();
   // The box is shown without real-time lighting, so scene lights do not shade its faces.
   features.removeFeature(MFT_RTLighting);
   materialInstance->init(features, &cubeLayout());
}

//-----------------------------------------------------------------------------
// Geometry

void SkyBox::buildGeometry()
{
   GFXDevice* device = GFX;
   if (!device)
      return;

   // The bottom is last in gFaces, so leaving it out just shortens the loop: 5 faces give 30
   // vertices and 10 triangles, 6 give 36 and 12.
   const U32 faces = drawBottom ? 6 : 5;
   const U32 vertexCount = faces * 6;
   primCount = vertexCount / 3;
   // An existing buffer is refilled in place unless the flag is set, as when only the fog colour
   // has changed.
   if (boxVertices.isNull() || geometryDirty)
      boxVertices.set(device, vertexCount, &cubeLayout(), sizeof(CubeVertex), GFXBufferTypeStatic);
   geometryDirty = false;
   if (CubeVertex* out = boxVertices.isNull() ? nullptr : static_cast<CubeVertex*>(boxVertices->lock(0, vertexCount)))
   {
      constexpr U32 Order[6] = {0, 1, 2, 0, 2, 3}; // triangles (A, B, C) and (A, C, D)
      for (U32 face = 0; face < faces; ++face)
         for (U32 i = 0; i < 6; ++i)
            out[face * 6 + i] = CubeVertex{gFaces[face][Order[i]], Point3F(0, 0, 0), Point3F(0, 0, 0),
                                           gCornerTexCoords[Order[i]]};
      boxVertices->unlock();
   }

   // The band's size does not depend on the fields, so its buffer is made once. The loop below
   // writes vertices 0 to 47, and BandVertexCount must cover them.
   if (bandVertices.isNull())
      bandVertices.set(device, BandVertexCount, &bandLayout(), sizeof(BandVertex), GFXBufferTypeStatic);
   BandVertex* band = bandVertices.isNull() ? nullptr : static_cast<BandVertex*>(bandVertices->lock(0, BandVertexCount));
   if (!band)
      return;
   const U8 r = channelToByte(lastFogColor.red), g = channelToByte(lastFogColor.green), b = channelToByte(lastFogColor.blue);
   const U32 opaque = packVertexColor(ColorI(r, g, b, 255));
   // Both ends share one colour and differ only in alpha, so the fade changes opacity and not hue.
   const U32 clear = packVertexColor(ColorI(r, g, b, 0));
   const F32 h = fogBandHeight;
   for (U32 side = 0; side < 4; ++side)
   {
      // Entries 0 and 1 of a side are its two upper corners. Only their x and y are used; at()
      // puts in the height.
      const Point3F& a = gFaces[side][0];
      const Point3F& bb = gFaces[side][1];
      auto at = [](const Point3F& corner, F32 z) { return Point3F(corner.x, corner.y, z); };
      // The upper strip runs from clear at h down to opaque at 0: with fogBandHeight 0.25, a point
      // at height 0.125 is about half opaque.
      BandVertex* upper = band + side * 6;
      upper[0] = BandVertex{at(a, h), clear};
      upper[1] = BandVertex{at(bb, h), clear};
      upper[2] = BandVertex{at(bb, 0.0f), opaque};
      upper[3] = BandVertex{at(a, h), clear};
      upper[4] = BandVertex{at(bb, 0.0f), opaque};
      upper[5] = BandVertex{at(a, 0.0f), opaque};
      // The lower strips start after the four upper ones, 4 * 6 = 24 vertices in, so side 2 fills
      // 36 to 41. They are opaque from the horizon to the cube's floor.
      BandVertex* lower = band + 24 + side * 6;
      lower[0] = BandVertex{at(a, 0.0f), opaque};
      lower[1] = BandVertex{at(bb, 0.0f), opaque};
      lower[2] = BandVertex{at(bb, -1.0f), opaque};
      lower[3] = BandVertex{at(a, 0.0f), opaque};
      lower[4] = BandVertex{at(bb, -1.0f), opaque};
      lower[5] = BandVertex{at(a, -1.0f), opaque};
   }
   bandVertices->unlock();
}

//-----------------------------------------------------------------------------
// Drawing

bool SkyBox::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   PROFILE_SCOPE(SkyBox_prepRenderImage);
   if (state->isShadowPass() || boxVertices.isNull() || bandVertices.isNull() || !materialInstance)
      return false;
   // A second call with the same state and key queues nothing, so the box is not drawn twice.
   // False is returned on all paths because drawing happens through the queued instance.
   if (mLastState == state && mLastStateKey == stateKey)
      return false;
   mLastState = state;
   mLastStateKey = stateKey;
   GFXDevice* device = GFX;
   if (!device)
      return false;
   // The matrices are captured now, since the device may hold others by the time renderObject
   // runs.
   matrixSet->setSceneView(device->getWorldMatrix());
   matrixSet->setSceneProjection(device->getProjectionMatrix());
   EnvironmentRender::submitSkyInstance(this, state, 10, ObjectRenderDelegate(this, &SkyBox::renderObject));
   return false;
}

void SkyBox::renderObject(ObjectRenderInst*, SceneState* state, BaseMatInstance*)
{
   GFXDevice* device = GFX;
   if (!device || !state || !materialInstance || boxVertices.isNull())
      return;
   device->enterDebugEvent(ColorI(255, 0, 255), "SkyBox_RenderObject");
   const EnvironmentRender::SavedMatrices saved(device);

   SceneDrawData sgData;
   RenderBinManager::copyFog(state->getSceneManager(), sgData);
   const MatrixF& camera = state->getCameraTransform();
   // The camera's transform serves as the object's and as the world matrix, so the cube moves with
   // the camera and is never reached.
   sgData.objTrans = camera;

   matrixSet->restoreSceneViewProjection();
   matrixSet->setWorld(camera);
   // In a reflection pass the projection comes from the client scene graph and replaces the one
   // recorded in prepRenderImage.
   if (state->isReflectPass() && gClientSceneGraph)
      matrixSet->setProjection(&gClientSceneGraph->getViewProjection());

   while (materialInstance->setupPass(state, sgData))
   {
      // Set at each pass: the band of the previous pass took the stream.
      device->setVertexBuffer(boxVertices);
      materialInstance->setTransforms(*matrixSet, state);
      materialInstance->setSceneInfo(state, sgData);
      device->drawPrimitive(GFXTriangleList, 0, primCount);

      // A height of zero or less drops the whole band, including the opaque part below the
      // horizon.
      if (fogBandHeight > 0.0f)
      {
         if (gClientSceneGraph && gClientSceneGraph->getFogData().color != lastFogColor)
         {
            // Must be stored before the rebuild, because buildGeometry packs lastFogColor into the
            // vertices.
            lastFogColor = gClientSceneGraph->getFogData().color;
            buildGeometry();
         }
         // The inverse camera rotation without its translation keeps the band centred on the eye
         // and level with the world, whichever way the camera turns.
         MatrixF level = camera;
         level.inverse();
         level.setPosition(Point3F(0.0f, 0.0f, 0.0f));
         device->setWorldMatrix(level);
         device->setStateBlock(bandStateBlock);
         device->setVertexBuffer(bandVertices);
         device->useGenericShaders(0);
         device->drawPrimitive(GFXTriangleList, 0, BandTriangles);
      }
   }
   device->leaveDebugEvent();
}

ConsoleMethod(SkyBox, postApply, void, 2, 2, "")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   applyEnvironmentChanges(object);
}
