// The material feature types of terrain passes: the base texture, the empty-sample clip, the detail
// layers with their normal, parallax and side-projection flags, the lightmap and additive blending.
#pragma once

#include "shaderGen/featureType.h"

extern MaterialFeatureType MFT_TerrainEmpty;
extern MaterialFeatureType MFT_TerrainBaseMap;
extern MaterialFeatureType MFT_TerrainParallaxMap;
extern MaterialFeatureType MFT_TerrainDetailMap;
extern MaterialFeatureType MFT_TerrainNormalMap;
extern MaterialFeatureType MFT_TerrainLightMap;
extern MaterialFeatureType MFT_TerrainSideProject;
extern MaterialFeatureType MFT_TerrainAdditive;
