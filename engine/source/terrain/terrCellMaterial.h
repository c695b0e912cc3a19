// TerrainCellMaterial: draws one terrain cell with the layers that occur on it. It assembles its own
// feature sets from the terrain shader features, has the shader generator build one shader per pass, finds
// the constants and samplers itself and binds them in setupPass. The first pass draws the base texture with
// as many detail layers as the device allows; every further pass blends more layers over it. A variant
// with the same layers writes the cell into the depth pre-pass.
//
// The terrain, pre-pass and shadow bins drive it: setTransformAndEye once per cell, then setupPass and one
// draw of the cell for as long as setupPass answers true.
#pragma once

#include "core/util/refBase.h"
#include "core/util/tVector.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mMatrix.h"
#include "shaderGen/featureSet.h"

class MatTextureTarget;
class SceneState;
class TerrainBlock;
class TerrainMaterial;
struct SceneDrawData;

class TerrainCellMaterial
{
public:
   /// One layer in one pass; the index within its pass names its variables and constants.
   struct LayerInfo
   {
      LayerInfo(TerrainMaterial* mat, U32 index) : material(mat), layerIndex(index) {}

      TerrainMaterial* material; ///< not owned
      U32 layerIndex;            ///< in the layer map, 0..63
      GFXShaderConstHandle* detailMapHandle = nullptr;
      GFXTexHandle detailTexture;
      GFXShaderConstHandle* normalMapHandle = nullptr;
      GFXTexHandle normalTexture;
      GFXShaderConstHandle* detailScaleAndFadeHandle = nullptr;
      GFXShaderConstHandle* detailIdStrengthParallaxHandle = nullptr;
   };

   /// The constants of a pass, looked up by "$" + name.
   enum Constant
   {
      ModelView,
      WorldViewOnly,
      ViewToObj,
      EyePosWorld,
      EyePos,
      ObjTrans,
      WorldToObj,
      VEye,
      LayerSize,
      RtParams0,
      LightInfoBuffer,
      BaseTexMap,
      LayerTex,
      LightMapTex,
      SquareSize,
      OneOverTerrainSize,
      FogData,
      FogColor,
      ConstantCount,
   };

   struct Pass
   {
      Pass() = default;
      ~Pass();
      Pass(const Pass&) = delete;
      Pass& operator=(const Pass&) = delete;

      Vector<LayerInfo*> layers; ///< owned
      /// What the pass's shader was generated from.
      FeatureSet features;
      /// Kept alive here as well as in the generator's cache.
      GFXShaderRef shader;
      StrongRefPtr<GFXShaderConstBuffer> consts;
      GFXStateBlockRef stateBlock;
      GFXStateBlockRef reflectStateBlock;
      GFXStateBlockRef wireframeStateBlock;
      GFXShaderConstHandle* handles[ConstantCount] = {};

      /// A handle the shader uses; null when it has none of that name.
      GFXShaderConstHandle* valid(Constant which) const
      {
         GFXShaderConstHandle* handle = handles[which];
         return handle && handle->isValid() ? handle : nullptr;
      }
   };

   TerrainCellMaterial() = default;
   virtual ~TerrainCellMaterial();
   TerrainCellMaterial(const TerrainCellMaterial&) = delete;
   TerrainCellMaterial& operator=(const TerrainCellMaterial&) = delete;

   /// (Re)builds every pass for the layers of the mask; withoutLayers gives one pass of the base texture.
   void init(TerrainBlock* terrain, U64 layerMask, bool forPrePass, bool withoutLayers);

   /// The cell's object-to-world, the view and projection, and the pass's far distance.
   virtual void setTransformAndEye(const MatrixF& modelXfm, const MatrixF& viewXfm, const MatrixF& projectXfm,
                                   F32 farDistance);
   /// Binds the next pass; false, starting over, once every pass has been bound.
   virtual bool setupPass(const SceneState* state, const SceneDrawData& sceneData);
   /// The variant with the same layers for the depth pre-pass, made on first request.
   TerrainCellMaterial* getPrePassVariant();
   /// What the pre-pass bin asks for.
   virtual TerrainCellMaterial* getPrePassMat() { return getPrePassVariant(); }

   U64 getLayerMask() const { return mLayerMask; }
   const Vector<Pass*>& getPasses() const { return mPasses; }
   U32 getCurrentPass() const { return mCurrentPass; }
   bool hasPrePassVariant() const { return mPrePassVariant != nullptr; }

   /// The constant names of the handles, in Constant order ("$modelview" ...).
   static const char* const ConstantNames[ConstantCount];

protected:
   /// Fills the new pass from the front of the candidates, halving their count until the device can take
   /// the shader; the candidates used leave the list. False when not even one layer fits.
   bool _createPass(Vector<LayerInfo*>& candidates, Pass* pass, bool isFirstPass, bool forPrePass,
                    bool withoutLayers);
   void _updateMaterialConsts(Pass* pass);
   void destroyPasses();

   TerrainBlock* mTerrain = nullptr; ///< not owned
   U64 mLayerMask = 0;
   Vector<Pass*> mPasses;
   U32 mCurrentPass = 0;
   WeakRefPtr<MatTextureTarget> mLightInfoTarget;
   TerrainCellMaterial* mPrePassVariant = nullptr;
};
