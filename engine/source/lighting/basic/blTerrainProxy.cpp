// Terrain lighting: a shadow ray per lightmap texel, the blur, and the lightmap written from the buffer.
#include "lighting/basic/blTerrainProxy.h"

#include "console/console.h"
#include "gfx/bitmap/gBitmap.h"
#include "lighting/basic/blTerrainChunk.h"
#include "lighting/lightInfo.h"
#include "math/mMathFn.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"
#include "terrain/terrData.h"

namespace
{
   /// What a terrain texel's shadow ray can hit.
   constexpr U32 ShadowCasterMask = StaticObjectType | TerrainObjectType | InteriorObjectType;
   /// How far above the surface a shadow ray starts, and how long it is.
   constexpr F32 RayLift = 0.1f;
   constexpr F32 RayLength = 1000.0f;

   /// Whether a lightmap of that size can exist at all: a size from a terrain file never sizes a buffer
   /// that no bitmap could hold.
   bool lightMapSizeOK(U32 size)
   {
      // Multiplied in 64 bits because a 32-bit square wraps: 65536 x 65536 would come out as 0 and
      // pass. The 3 is the bytes of an RGB texel.
      return size > 0 && U64(size) * size * 3 <= GBitmap::c_maxByteSize;
   }
}

blTerrainProxy::blTerrainProxy(SceneObject* object) : Parent(object)
{
   // For an object that is not a terrain block both sizes stay 0, so the colour buffer stays empty
   // and light() does nothing.
   if (TerrainBlock* block = getBlock())
   {
      mLightMapSize = block->getLightMapSize();
      mTerrainSize = block->getFileGridSize();
   }
}

TerrainBlock* blTerrainProxy::getBlock() const
{
   return dynamic_cast<TerrainBlock*>(getObject());
}

// Has to run before the first light(): it sizes the buffer that all lights of the relight add to.
// A refused size leaves the buffer empty, which light() takes as its signal to return.
void blTerrainProxy::processLightingStart()
{
   mColorBuffer.clear();
   if (lightMapSizeOK(mLightMapSize))
      mColorBuffer.assign(size_t(mLightMapSize) * mLightMapSize, ColorF(0.0f, 0.0f, 0.0f, 0.0f));
}

bool blTerrainProxy::preLight(LightInfo* light)
{
   return getObject() && light && light->type == LightInfo::Vector;
}

U32 blTerrainProxy::getResourceCRC()
{
   TerrainBlock* block = getBlock();
   return block ? block->getCRC() : 0;
}

void blTerrainProxy::lightVector(LightInfo* light)
{
   TerrainBlock* block = getBlock();
   // The loops below index the buffer by the lightmap size without further checks, so the two have
   // to agree.
   if (!block || mColorBuffer.size() != size_t(mLightMapSize) * mLightMapSize)
      return;
   Container* container = block->getContainer();
   // The light's direction is the way it travels, so the ray goes against it: a light shining
   // straight down (0, 0, -1) gives an offset of (0, 0, 1000).
   const Point3F toLight = -light->getDirection() * RayLength;
   // World units per texel: 256 grid squares over 512 texels with squares of 8 units make 4 units.
   const F32 texelSize = F32(mTerrainSize) / F32(mLightMapSize) * block->getSquareSize();

   for (U32 r = 0; r < mLightMapSize; ++r)
      for (U32 c = 0; c < mLightMapSize; ++c)
      {
         // Columns run along x and rows along y; with 4-unit texels, row 2 and column 3 sample the
         // point (12, 8).
         const Point2F local(F32(c) * texelSize, F32(r) * texelSize);
         Point3F normal(0.0f, 0.0f, 1.0f);
         F32 height = 0.0f;
         block->getNormal(local, &normal, true);
         block->getHeight(local, &height);
         Point3F world;
         block->getTransform().mulP(Point3F(local.x, local.y, height), &world);
         // The lift along the normal keeps the ray from hitting the very surface it starts on.
         const Point3F start = world + normal * RayLift;
         RayInfo hit;
         // A block that is in no container has nothing to cast against and counts as fully lit.
         const bool shadowed = container && container->castRay(start, start + toLight, ShadowCasterMask, &hit);
         const F32 visibility = mClampF(1.0f - (shadowed ? 1.0f : 0.0f), 0.0f, 1.0f);
         ColorF& texel = mColorBuffer[size_t(r) * mLightMapSize + c];
         // An open texel gains 1 in each channel and a shadowed one 0, so sums pass 1 once several
         // lights reach it; light() clamps them when it writes the bitmap.
         texel.red += visibility;
         texel.green += visibility;
         texel.blue += visibility;
         texel.alpha += visibility;
      }
}

void blTerrainProxy::blurInPlace(std::vector<ColorF>& buffer, U32 size)
{
   // A side under 3 has no inner texel to blur, and a buffer of another length would be indexed
   // out of bounds.
   if (size < 3 || buffer.size() != size_t(size) * size)
      return;
   // The weights add up to 16, the divisor below, so an evenly lit area keeps its value, while a
   // lone 1 among zeros becomes 4/16 = 0.25.
   static const F32 weights[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
   for (U32 r = 1; r + 1 < size; ++r)
      for (U32 c = 1; c + 1 < size; ++c)
      {
         ColorF sum(0.0f, 0.0f, 0.0f, 0.0f);
         for (U32 i = 0; i < 3; ++i)
            for (U32 j = 0; j < 3; ++j)
            {
               // The loops start at 1, so subtracting 1 from these unsigned indices cannot wrap.
               const ColorF& n = buffer[size_t(r + i - 1) * size + (c + j - 1)];
               const F32 w = weights[i][j];
               sum.red += n.red * w;
               sum.green += n.green * w;
               sum.blue += n.blue * w;
               sum.alpha += n.alpha * w;
            }
         buffer[size_t(r) * size + c] = ColorF(sum.red / 16.0f, sum.green / 16.0f, sum.blue / 16.0f, sum.alpha / 16.0f);
      }
}

void blTerrainProxy::light(LightInfo* light)
{
   TerrainBlock* block = getBlock();
   if (!block || !light || light->type != LightInfo::Vector || mColorBuffer.empty())
      return;
   const U32 start = SceneLighting::getTickCount();

   // The buffer keeps its blurred contents between lights, so what an earlier light added is
   // blurred again with each later one.
   lightVector(light);
   block->resetLightBitmap();
   blurInPlace(mColorBuffer, mLightMapSize);

   // Fetched only after the reset above, so the texels go to the bitmap the block holds now.
   GBitmap* lightmap = block->getLightMap();
   // The sizes were taken when the proxy was made; a bitmap that does not match them, or has fewer
   // than three bytes per texel, is left unwritten.
   if (lightmap && lightmap->getWidth() == mLightMapSize && lightmap->getHeight() == mLightMapSize &&
       lightmap->getBytesPerPixel() >= 3)
   {
      for (U32 r = 0; r < mLightMapSize; ++r)
         for (U32 c = 0; c < mLightMapSize; ++c)
         {
            const ColorF& color = mColorBuffer[size_t(r) * mLightMapSize + c];
            U8* texel = lightmap->getAddress(S32(c), S32(r));
            // Clamped first, since a float beyond the range of U8 has no defined conversion. A sum
            // of 2.0 becomes 255, and 0.5 becomes 127 because the fraction is dropped.
            texel[0] = U8(mClampF(color.red, 0.0f, 1.0f) * 255.0f);
            texel[1] = U8(mClampF(color.green, 0.0f, 1.0f) * 255.0f);
            texel[2] = U8(mClampF(color.blue, 0.0f, 1.0f) * 255.0f);
            if (lightmap->getBytesPerPixel() >= 4)
               texel[3] = 255;
         }
   }

   Con::printf("    = terrain lit in %3.3f seconds", F32(SceneLighting::getTickCount() - start) / 1000.0f);
}

bool blTerrainProxy::getPersistInfo(PersistInfo::PersistChunk* chunk)
{
   auto* terrainChunk = dynamic_cast<blTerrainChunk*>(chunk);
   Parent::getPersistInfo(chunk);
   TerrainBlock* block = getBlock();
   if (!terrainChunk || !block || !block->getLightMap())
      return false;
   // The chunk owns a copy of its own, so later changes to the block's lightmap do not reach it.
   terrainChunk->lightmap = std::make_unique<GBitmap>(*block->getLightMap());
   return true;
}

bool blTerrainProxy::setPersistInfo(PersistInfo::PersistChunk* chunk)
{
   auto* terrainChunk = dynamic_cast<blTerrainChunk*>(chunk);
   Parent::setPersistInfo(chunk);
   TerrainBlock* block = getBlock();
   if (!terrainChunk || !terrainChunk->lightmap || !block || !block->getLightMap())
      return false;
   // A lightmap of another size or kind than the block's would be read past its end when drawn.
   const GBitmap* image = terrainChunk->lightmap.get();
   if (image->getWidth() != block->getLightMapSize() || image->getHeight() != block->getLightMapSize() ||
       image->getFormat() != GFXFormatR8G8B8)
      return false;
   // The block receives a separate copy because the chunk frees its own image when it is
   // destroyed.
   block->adoptLightBitmap(new GBitmap(*image));
   return true;
}
