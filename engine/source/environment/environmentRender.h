// What the sky and cloud objects share when they draw: one "Sky" render instance per pass, the
// camera-centred world matrix, the state block of the shader-driven clouds and colour channels as bytes.
#pragma once

#include "core/color.h"
#include "gfx/gfxStateBlock.h"
#include "math/mMatrix.h"
#include "sceneGraph/renderInstance/renderInst.h"

class GFXDevice;
class GFXStateBlock;
class GFXTextureObject;
class SceneObject;
class SceneState;

namespace EnvironmentRender
{
   /// A colour channel times 255, truncated towards zero and held within a byte.
   U8 channelToByte(F32 channel);

   /// Offers the render pass one instance of type "Sky" with the keys and delegate, when the object is
   /// seen in the state.
   void submitSkyInstance(SceneObject* object, SceneState* state, U32 primaryKey, const ObjectRenderDelegate& draw);

   /// The device matrices of a draw, restored when it ends.
   struct SavedMatrices
   {
      explicit SavedMatrices(GFXDevice* device);
      ~SavedMatrices();
      GFXDevice* device;
      MatrixF world, view, projection;
   };

   /// Moves the world matrix to the camera; a reflection takes the client scene graph's stored projection.
   void centreOnCamera(GFXDevice* device, const SceneState* state);
   /// Projection x view x world of the device.
   MatrixF modelView(const GFXDevice* device);

   /// A textured square of half size s around centre, turned to face the camera by the inverse rotation of
   /// the device's world matrix, drawn as one immediate-mode fan in the colour; in a reflection pass the
   /// client scene graph's stored projection is used. The device matrices are restored.
   void drawFacingQuad(GFXDevice* device, const SceneState* state, const Point3F& centre, F32 s, const ColorF& colour,
                       GFXTextureObject* texture, GFXStateBlock* stateBlock);
   /// The billboards' state: no culling, alpha test from 1, no depth, the blend given, sampler 0 wrapped
   /// and linear with colour and alpha both texture times diffuse.
   GFXStateBlockDesc billboardStateDesc(GFXBlend source, GFXBlend destination);

   /// The clouds' blend, without depth, with a wrapped linear sampler and texture colour operation 3.
   GFXStateBlockDesc cloudStateDesc();
}
