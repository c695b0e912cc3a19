// SceneDrawData: what a render bin tells a material instance about one draw beyond its transforms: the
// instance's textures and lights, the scene's fog, the binning pass and a copy of the object's matrix.
#pragma once

#include "core/color.h"
#include "math/mMatrix.h"
#include "sceneGraph/renderInstance/renderInst.h"

struct SceneDrawData
{
   /// Which bin is drawing: material instances pick their glow or pre-pass variants by it.
   enum BinType : U32
   {
      RegularBin = 0,
      GlowBin = 1,
      PrePassBin = 2,
   };

   GFXTextureObject* lightmap = nullptr;
   GFXTextureObject* backBuffTex = nullptr;
   GFXTextureObject* reflectTex = nullptr;
   GFXTextureObject* miscTex = nullptr;
   LightInfo* lights[RenderInstMaxLights] = {};

   F32 fogDensity = 0.0f;
   F32 fogDensityOffset = 0.0f;
   /// 1 / the fog's atmosphere height; 0 when that height is below 1e-6 in magnitude.
   F32 fogHeightFalloff = 0.0f;
   ColorF fogColor = ColorF(0.0f, 0.0f, 0.0f, 0.0f);

   U32 binType = RegularBin;
   MatrixF objTrans = MatrixF(false);
   GFXCubemap* cubemap = nullptr;
   F32 visibility = 1.0f;
   bool wireframe = false;
   void* userValue = nullptr;

   /// Every field back to zero, visibility 1.
   void reset() { *this = SceneDrawData(); }
};
