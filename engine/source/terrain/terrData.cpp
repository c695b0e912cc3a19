// Terrain blocks: the lightmap bitmap they own.
#include "terrain/terrData.h"

TerrainBlock::~TerrainBlock()
{
   delete mLightMap;
}

void TerrainBlock::clearLightMap()
{
   if (!mLightMap)
      mLightMap = new GBitmap;
   if (mLightMap->getWidth() != mLightMapSize || mLightMap->getHeight() != mLightMapSize ||
       mLightMap->getFormat() != GFXFormatR8G8B8 || mLightMap->getNumMipLevels() != 1)
      mLightMap->allocateBitmap(mLightMapSize, mLightMapSize, false, GFXFormatR8G8B8);
   mLightMap->fillWhite();
   releaseLightMapTexture();
}

void TerrainBlock::setLightMap(GBitmap* bitmap)
{
   if (bitmap != mLightMap)
      delete mLightMap;
   mLightMap = bitmap;
   releaseLightMapTexture();
}
