// SkyBox: a cube-map material drawn on a unit cube around the camera, with an optional band in the fog
// colour that covers everything below the horizon and fades out upwards to a given height.
#pragma once

#include "console/objects/simObject.h"
#include "core/color.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mSceneMatrices.h"
#include "sceneGraph/sceneObject.h"

#include <memory>

struct ObjectRenderInst;
class BaseMatInstance;
class Material;
class SceneState;

class SkyBox : public SceneObject
{
   typedef SceneObject Parent;

public:
   static constexpr U32 BandVertexCount = 48;
   static constexpr U32 BandTriangles = 16;

   /// Cube vertex: position, normal (always zero), tangent (unused) and texture coordinate.
   struct CubeVertex
   {
      Point3F point;
      Point3F normal;
      Point3F tangent;
      Point2F texCoord;
   };
   /// Band vertex: position and colour in the device's vertex colour order.
   struct BandVertex
   {
      Point3F point;
      U32 color;
   };

   SkyBox();
   ~SkyBox() override;

   bool onAdd() override;
   void onRemove() override;
   void onStaticModified(const char* slotName, const char* newValue = nullptr) override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;

   /// Finds the material by name and, once the object is added, rebuilds the material instance.
   void _updateMaterial();
   /// Makes the material instance (of "WarningMaterial" without a material).
   void buildMatInstance();
   /// Fills the cube's and the band's vertex buffers.
   void buildGeometry();
   /// The render delegate: the cube through every pass of the material, then the band.
   void renderObject(ObjectRenderInst* inst, SceneState* state, BaseMatInstance* overrideMat);

   static void initPersistFields();
   DECLARE_CONOBJECT(SkyBox);

   // --- persistent fields
   String material;
   bool drawBottom = true;
   F32 fogBandHeight = 0.0f;

   // --- client state
   SimObjectPtr<Material> materialObject;
   BaseMatInstance* materialInstance = nullptr;
   GFXVertexBufferHandleBase boxVertices;
   U32 primCount = 0;
   bool geometryDirty = false;
   GFXVertexBufferHandleBase bandVertices;
   GFXStateBlockRef bandStateBlock;
   /// No scene's fog colour, so that the first band is built with the scene's.
   ColorF lastFogColor = ColorF(-1.0f, -1.0f, -1.0f, -1.0f);
   std::unique_ptr<SceneMatrices> matrixSet;

private:
   SceneState* mLastState = nullptr;
   U32 mLastStateKey = 0;
};
