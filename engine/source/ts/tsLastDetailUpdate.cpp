// Making an imposter's atlases: the file-time test of the cache, the capture of every view, the packing into
// a colour and a normal atlas, and the DXT5 and DXT1 cache files both are loaded from.
#include "ts/tsLastDetail.h"

#include "console/console.h"
#include "core/replaceFile.h"
#include "core/stream/fileStream.h"
#include "gfx/bitmap/ddsFile.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureProfile.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "platform/platformPaths.h"
#include "platform/platformVolume.h"
#include "platform/profiler.h"
#include "sceneGraph/sceneGraph.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"
#include "util/imposterCapture.h"

#include <cstring>
#include <memory>

namespace
{
   /// The modification time of a file; 0 when it cannot be read.
   Platform::FileTime modifiedTime(const String& path)
   {
      Platform::FileTime time = 0;
      const String host = Platform::FS::getHostPath(path.utf8());
      if (!host.isEmpty())
         Platform::getFileTimes(host.utf8(), nullptr, &time);
      return time;
   }

   String description(const char* profile, U32 line)
   {
      return String::ToString("%s %s() - (line %d)", profile, "TSLastDetail::update", line);
   }

   /// The size of the DDS file's first level; 0 x 0 when it has none.
   void ddsSize(const String& path, U32& width, U32& height)
   {
      width = height = 0;
      FileStream stream;
      DDSFile file;
      if (stream.open(path, FileStream::Read) && file.readHeader(stream))
      {
         width = file.getWidth();
         height = file.getHeight();
      }
   }

   /// The atlas with its mip chain, compressed, as the whole new content of the file. A file that cannot
   /// be written is left as it was.
   void writeAtlas(GBitmap& atlas, GFXFormat compression, const String& path)
   {
      atlas.extrudeMipLevels();
      std::unique_ptr<DDSFile> dds(DDSFile::createFromBitmap(&atlas));
      if (!dds || !dds->compressDXT(compression))
         return;
      Varnok::FS::ReplaceFile(path, [&](Stream& stream) { return dds->write(stream); });
   }

   void clearBits(GBitmap& bitmap)
   {
      std::memset(bitmap.getWritableBits(), 0, size_t(bitmap.getWidth()) * bitmap.getHeight() * bitmap.getBytesPerPixel());
   }
}

void TSLastDetail::update(bool forceUpdate)
{
   diffuseTexture = nullptr;
   normalTexture = nullptr;
   textureRects.clear();
   if (!shape || dimension <= 0)
      return;
   const String colourFile = cachePath + ".imposter.dds";
   const String normalFile = cachePath + ".imposter_normals.dds";

   // The files of an earlier run were written with the dimension lowered to fit: the cells of a cached
   // atlas are found with the same lowered size.
   const S32 fitted = fitDimension(getViewCount(), dimension);
   if (fitted != dimension)
   {
      Con::printf("TSLastDetail::update( '%s' ) - Detail dimensions too big! Reduced from %d to %d.", cachePath.utf8(),
                  dimension, fitted);
      dimension = fitted;
   }
   if (!GFX)
      return;

   const Platform::FileTime shapeTime = modifiedTime(cachePath);
   if (!forceUpdate && Platform::compareFileTimes(modifiedTime(colourFile), shapeTime) >= 0 &&
       Platform::compareFileTimes(modifiedTime(normalFile), shapeTime) >= 0 && loadCache(colourFile, normalFile))
      return;

   captureViews(colourFile, normalFile);
   diffuseTexture.set(colourFile, &TSImposterDiffuseTexProfile, description("TSImposterDiffuseTexProfile", 431));
   normalTexture.set(normalFile, &TSImposterNormalMapTexProfile, description("TSImposterNormalMapTexProfile", 432));
   // Nothing shows unless both are there.
   if (diffuseTexture.isNull() || normalTexture.isNull())
   {
      diffuseTexture = nullptr;
      normalTexture = nullptr;
   }
}

bool TSLastDetail::loadCache(const String& colourFile, const String& normalFile)
{
   diffuseTexture.set(colourFile, &TSImposterDiffuseTexProfile, description("TSImposterDiffuseTexProfile", 140));
   normalTexture.set(normalFile, &TSImposterNormalMapTexProfile, description("TSImposterNormalMapTexProfile", 141));
   if (diffuseTexture.isNull() || normalTexture.isNull())
   {
      diffuseTexture = nullptr;
      normalTexture = nullptr;
      return false;
   }
   U32 width, height;
   ddsSize(colourFile, width, height);
   // Atlases are never packed larger: a bigger file is not one of ours, and gridding it would make a
   // rectangle list of any length.
   if (width > U32(MaxAtlasSize) || height > U32(MaxAtlasSize))
   {
      diffuseTexture = nullptr;
      normalTexture = nullptr;
      return false;
   }
   const F32 w = F32(width), h = F32(height), d = F32(dimension);
   for (U32 y = 0; y < height; y += U32(dimension))
      for (U32 x = 0; x < width; x += U32(dimension))
         textureRects.push_back(RectF(F32(x) / w, F32(y) / h, d / w, d / h));
   return true;
}

void TSLastDetail::captureViews(const String& colourFile, const String& normalFile)
{
   Vector<MatrixF> rotations;
   getViewRotations(rotations);
   Vector<GBitmap*> colours;
   Vector<GBitmap*> normals;
   {
      PROFILE_SCOPE(TSLastDetail_snapshots);
      TSShapeInstance instance(shape, true);
      instance.animate(detailLevel);

      // The pictures are lit by an ambient light alone: the sun of the scene must not end up in them.
      LightManager* lights = gClientSceneGraph ? gClientSceneGraph->getLightManager() : nullptr;
      std::unique_ptr<LightInfo> light;
      {
         PROFILE_SCOPE(TSShapeInstance_snapshot_sb_setup);
         if (lights)
         {
            lights->unregisterAllLights();
            lights->setSpecialLight(0, nullptr);
            light.reset(LightManager::createLightInfo());
            light->type = LightInfo::Vector;
            light->setDirection(Point3F(1.0f, 0.0f, 0.0f));
            light->color = ColorF(0.0f, 0.0f, 0.0f, 1.0f);
            light->ambient = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
            light->castShadows = false;
            lights->setSpecialLight(0, light.get());
         }
      }

      ImposterCapture capture;
      capture.begin(&instance, detailLevel, dimension, radius, shape->center);
      for (const MatrixF& rotation : rotations)
      {
         GBitmap* colour = nullptr;
         GBitmap* normal = nullptr;
         capture.capture(rotation, &colour, &normal);
         colours.push_back(colour);
         normals.push_back(normal);
      }
      capture.end();

      PROFILE_SCOPE(TSShapeInstance_snapshot_sb_unsetup);
      if (lights)
      {
         lights->unregisterAllLights();
         lights->setSpecialLight(0, nullptr);
      }
   }

   U32 width, height;
   atlasSize(colours.size(), dimension, width, height);
   GBitmap colourAtlas(width, height, false, colours.empty() ? GFXFormatR8G8B8A8 : colours[0]->getFormat());
   GBitmap normalAtlas(width, height, false, normals.empty() ? GFXFormatR8G8B8 : normals[0]->getFormat());
   clearBits(colourAtlas);
   clearBits(normalAtlas);
   const S32 d = dimension;
   const F32 w = F32(width), h = F32(height);
   U32 next = 0;
   for (U32 y = 0; y + U32(d) <= height && next < colours.size(); y += U32(d))
      for (U32 x = 0; x + U32(d) <= width && next < colours.size(); x += U32(d), ++next)
      {
         colourAtlas.copyRect(colours[next], RectI(0, 0, d, d), Point2I(S32(x), S32(y)));
         normalAtlas.copyRect(normals[next], RectI(0, 0, d, d), Point2I(S32(x), S32(y)));
         textureRects.push_back(RectF(F32(x) / w, F32(y) / h, F32(d) / w, F32(d) / h));
      }
   for (GBitmap* bitmap : colours)
      delete bitmap;
   for (GBitmap* bitmap : normals)
      delete bitmap;

   writeAtlas(colourAtlas, GFXFormatDXT5, colourFile);
   writeAtlas(normalAtlas, GFXFormatDXT1, normalFile);
}
