// The terrain's material feature types
#include "terrain/terrFeatureTypes.h"

// Constructed in this order at start-up; within a pass the generator orders them by group, then layer
// index, then order.
MaterialFeatureType MFT_TerrainEmpty("MFT_TerrainEmpty", 2, 1.0f, true);
MaterialFeatureType MFT_TerrainBaseMap("MFT_TerrainBaseMap", 4, 100.0f, true);
MaterialFeatureType MFT_TerrainParallaxMap("MFT_TerrainParallaxMap", 4, 101.0f, true);
MaterialFeatureType MFT_TerrainDetailMap("MFT_TerrainDetailMap", 4, 102.0f, true);
MaterialFeatureType MFT_TerrainNormalMap("MFT_TerrainNormalMap", 4, 103.0f, true);
MaterialFeatureType MFT_TerrainLightMap("MFT_TerrainLightMap", 4, 104.0f, true);
MaterialFeatureType MFT_TerrainSideProject("MFT_TerrainSideProject", 4, 105.0f, true);
MaterialFeatureType MFT_TerrainAdditive("MFT_TerrainAdditive", 8, 999.0f, true);
