// blTerrainProxy: a terrain block in the offline relight. Each directional light casts one ray per
// lightmap texel towards the light against static objects, terrain and interiors; the texels the light
// reaches add to a colour buffer that gathers the lights of the relight, which is blurred and written
// into the block's lightmap after each light.
#pragma once

#include "core/color.h"
#include "lighting/sceneLighting.h"

#include <vector>

class TerrainBlock;

class blTerrainProxy : public SceneLighting::ObjectProxy
{
   typedef SceneLighting::ObjectProxy Parent;

public:
   explicit blTerrainProxy(SceneObject* object);

   /// The terrain block, or null when the object is gone (or is not one).
   TerrainBlock* getBlock() const;

   /// Starts the colour buffer from black.
   void processLightingStart() override;
   bool preLight(LightInfo* light) override;
   void light(LightInfo* light) override;
   U32 getResourceCRC() override;
   bool setPersistInfo(PersistInfo::PersistChunk* chunk) override;
   bool getPersistInfo(PersistInfo::PersistChunk* chunk) override;
   bool supportsShadowVolume() override { return false; }
   void addToShadowVolume(ShadowVolumeBSP*, LightInfo*, S32) override {}

   /// Adds the light to every texel of the colour buffer it reaches.
   void lightVector(LightInfo* light);
   /// The 3 x 3 blur of the colour buffer, in place: row by row, left to right, so that each texel sees
   /// its upper and left neighbours already blurred; the outermost rows and columns stay as they are.
   static void blurInPlace(std::vector<ColorF>& buffer, U32 size);

   const std::vector<ColorF>& getColorBuffer() const { return mColorBuffer; }

private:
   U32 mLightMapSize = 0;
   U32 mTerrainSize = 0;
   std::vector<ColorF> mColorBuffer; ///< mLightMapSize squared, row-major
};
