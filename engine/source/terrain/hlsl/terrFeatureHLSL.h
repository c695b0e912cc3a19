// The HLSL of terrain passes: the features that write a cell pass's shaders from its feature set, and the
// registration that hands them to the feature registry at start-up.
//
// A layer feature's processIndex is the layer's place within its pass: it names the layer's variables
// ("detCoord0", "detailBlend1" ...) and its constants.
#pragma once

#include "shaderGen/HLSL/shaderFeatureHLSL.h"
#include "shaderGen/shaderDependency.h"

/// The lookups the terrain features share; each returns the variable when it exists already.
class TerrainFeatHLSL : public ShaderFeatureHLSL
{
protected:
   /// A uniform of the pass's constant group.
   Var* findOrAddUniform(const char* name, const char* type);
   /// "normalMap" n, on the next sampler.
   Var* findOrAddNormalMapSampler();
   /// "detailIdStrengthParallax" n: the layer's id, detail strength and parallax scale.
   Var* findOrAddDetailInfo();
   /// The pixel side's "detCoord" n.
   Var* findOrAddDetailCoord(Vector<ShaderComponent*>& componentList);

   /// A name with the feature's layer index appended.
   String indexed(const char* name) const;
};

/// Passes the empty-sample flag on and clips pixels whose triangle is empty at every corner.
class TerrainEmptyFeatHLSL : public TerrainFeatHLSL
{
public:
   void processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   Resources getResourceCounts(const FeatureData&) override { return {0, 1}; }
   String getName() override { return "Terrain Empty"; }
};

/// The terrain coordinates and tangent, and the base texture as the pass's first colour.
class TerrainBaseMapFeatHLSL : public TerrainFeatHLSL
{
public:
   void processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   Resources getResourceCounts(const FeatureData& featureData) override;
   String getName() override { return "Terrain Base Texture"; }
};

/// One detail layer: its coordinates and fade, its blend weight from the layer index texture, and its
/// detail texture laid over the base colour (the normal in a pre-pass).
class TerrainDetailMapFeatHLSL : public TerrainFeatHLSL
{
public:
   TerrainDetailMapFeatHLSL();

   void processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   Resources getResourceCounts(const FeatureData& featureData) override;
   String getName() override { return "Terrain Detail Texture"; }

private:
   ShaderIncludeDependency mCommonLibrary;
   ShaderIncludeDependency mTerrainLibrary;
};

/// A detail layer's normal map, blended into the pre-pass normal by the layer's weight.
class TerrainNormalMapFeatHLSL : public TerrainFeatHLSL
{
public:
   void processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   Resources getResourceCounts(const FeatureData& featureData) override;
   String getName() override { return "Terrain Normal Texture"; }
};

/// The lightmap's shadow term in the first light's mask.
class TerrainLightMapFeatHLSL : public TerrainFeatHLSL
{
public:
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   Resources getResourceCounts(const FeatureData&) override { return {1, 0}; }
   String getName() override { return "Terrain Lightmap Texture"; }
};

/// Later passes: discards pixels no layer of the pass covers and writes the coverage to alpha.
class TerrainAdditiveFeatHLSL : public TerrainFeatHLSL
{
public:
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   String getName() override { return "Terrain Additive"; }
};

/// Registers the terrain features with the feature registry when constructed (one static object does so
/// at start-up); registerFeatures does it again for a registry that was emptied.
struct TerrainFeatureRegistration
{
   TerrainFeatureRegistration() { registerFeatures(); }
   static void registerFeatures();
};
