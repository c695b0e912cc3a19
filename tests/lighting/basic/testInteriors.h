// Small interiors for the lighting tests: axis-aligned rectangular faces (boxes, and an L-shaped profile
// made of them) with lightmap rectangles packed into one lightmap per detail level, a lightmap manager
// that keeps base and instance bitmaps in memory and logs its texture calls, and the scene in the JSON
// form interiorLightmapReference.py reads.
#pragma once

#include "gfx/bitmap/gBitmap.h"
#include "interior/interiorInstance.h"
#include "interior/interiorLMManager.h"
#include "lighting/lightInfo.h"

#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

class TestLMManager : public InteriorLMManager
{
public:
   typedef std::vector<std::unique_ptr<GBitmap>> Maps;
   std::map<std::pair<U32, U32>, Maps> maps;
   std::vector<std::string> log;

   Maps& of(U32 interiorId, U32 handle) { return maps[{interiorId, handle}]; }

   U32 getLightMapCount(U32 interiorId, U32 handle) const override
   {
      auto found = maps.find({interiorId, handle});
      return found == maps.end() ? 0 : U32(found->second.size());
   }
   GBitmap* getBitmap(U32 interiorId, U32 handle, U32 index) const override
   {
      auto found = maps.find({interiorId, handle});
      return found == maps.end() || index >= found->second.size() ? nullptr : found->second[index].get();
   }
   void releaseTextures(U32 interiorId, U32 handle) override
   {
      log.push_back("release " + std::to_string(interiorId) + " " + std::to_string(handle));
   }
   void releaseAllInstanceTextures() override { log.push_back("releaseAllInstances"); }
   void recreateBaseTextures() override { log.push_back("recreateBase"); }
};

/// Builds one detail level out of axis-aligned rectangles.
class DetailBuilder
{
public:
   /// Lightmaps of size x size texels; k texels per unit; rectangles get `border` texels around them.
   DetailBuilder(U32 lmHandle, U32 size, F32 texelsPerUnit, U32 border, U32 lightmaps = 1)
      : mSize(size), mK(texelsPerUnit), mMaps(lightmaps)
   {
      detail = new Interior;
      detail->lightMapHandle = S32(lmHandle);
      detail->lightMapBorderSize = border;
      detail->zones.push_back(Interior::Zone());
   }

   Interior* detail;

   /// A face on the plane axis `axis` = at (normal sign `sign`), spanning [lo, hi] on the two other axes.
   /// Returns its surface index. Odd faces store their plane reversed with the flip bit, as files do.
   U32 addFace(U32 axis, F32 at, F32 sign, const Point3F& lo, const Point3F& hi, U32 normalMap = 0, U32 alarmMap = 0,
               U32 flags = Interior::SurfaceOutsideVisible)
   {
      const U32 u = (axis + 1) % 3, v = (axis + 2) % 3;
      auto corner = [&](F32 a, F32 b)
      {
         Point3F p;
         p[axis] = at;
         p[u] = a;
         p[v] = b;
         return p;
      };
      Point3F normal(0.0f, 0.0f, 0.0f);
      normal[axis] = sign;
      std::vector<Point3F> ring = {corner(lo[u], lo[v]), corner(hi[u], lo[v]), corner(hi[u], hi[v]),
                                   corner(lo[u], hi[v])};
      // Clockwise seen from the front, as faces are drawn: counter-clockwise about the inward normal.
      if (mDot(mCross(ring[1] - ring[0], ring[2] - ring[1]), normal) > 0.0f)
         std::swap(ring[1], ring[3]);

      Interior::Surface surface;
      surface.windingStart = detail->windings.size();
      surface.windingCount = 4;
      surface.fanBits = 0xF;
      // Strip order: polygon points 0, 1, 3, 2.
      for (U32 k : {0u, 1u, 3u, 2u})
      {
         detail->windings.push_back(detail->points.size());
         detail->points.push_back(ring[k]);
      }
      PlaneF plane(ring[0], normal);
      surface.planeIndex = U16(detail->planes.size());
      if (detail->surfaces.size() % 2)
      {
         plane.invert();
         surface.planeIndex |= Interior::PlaneFlipBit;
      }
      detail->planes.push_back(plane);
      surface.flags = U8(flags);

      const U32 b = detail->lightMapBorderSize;
      surface.lmSizeX = U32(std::ceil((hi[u] - lo[u]) * mK - 0.001f));
      surface.lmSizeY = U32(std::ceil((hi[v] - lo[v]) * mK - 0.001f));
      if (mCursorX + surface.lmSizeX + 2 * b > mSize)
      {
         mCursorX = 0;
         mCursorY += mRowHeight;
         mRowHeight = 0;
      }
      surface.lmOffsetX = mCursorX + b;
      surface.lmOffsetY = mCursorY + b;
      mCursorX += surface.lmSizeX + 2 * b + 1;
      mRowHeight = std::max(mRowHeight, surface.lmSizeY + 2 * b + 1);
      const F32 W = F32(mSize);
      Point3F s(0.0f, 0.0f, 0.0f), t(0.0f, 0.0f, 0.0f);
      s[u] = mK / W;
      t[v] = mK / W;
      Interior::TexGen texGen;
      texGen.sPlane.set(s.x, s.y, s.z, (F32(surface.lmOffsetX) - lo[u] * mK) / W);
      texGen.tPlane.set(t.x, t.y, t.z, (F32(surface.lmOffsetY) - lo[v] * mK) / W);

      const U32 index = detail->surfaces.size();
      detail->surfaces.push_back(surface);
      detail->lightMapTexGens.push_back(texGen);
      detail->lightMapIndices.push_back(normalMap);
      detail->alarmLightMapIndices.push_back(alarmMap);
      detail->zoneSurfaces.push_back(U16(index));
      detail->zones[0].surfaceCount = U16(detail->zoneSurfaces.size());
      return index;
   }

   /// The six faces of a box, outward.
   void addBox(const Point3F& lo, const Point3F& hi)
   {
      for (U32 axis = 0; axis < 3; ++axis)
      {
         addFace(axis, lo[axis], -1.0f, lo, hi);
         addFace(axis, hi[axis], 1.0f, lo, hi);
      }
   }

   /// An L-shaped profile in x and z, run along y from 0 to depth: a floor slab from x 0 to `length`
   /// (top at z 0, bottom at z -thick) and a wall at its x 0 end, thick wide, rising to `height`.
   void addLShape(F32 length, F32 depth, F32 thick, F32 height)
   {
      const F32 xw = -thick, zb = -thick;
      addFace(2, 0.0f, 1.0f, Point3F(0, 0, 0), Point3F(length, depth, 0));         // floor top
      addFace(2, zb, -1.0f, Point3F(xw, 0, zb), Point3F(length, depth, zb));       // bottom
      addFace(0, length, 1.0f, Point3F(length, 0, zb), Point3F(length, depth, 0)); // floor end
      addFace(0, 0.0f, 1.0f, Point3F(0, 0, 0), Point3F(0, depth, height));         // wall inside
      addFace(2, height, 1.0f, Point3F(xw, 0, height), Point3F(0, depth, height)); // wall top
      addFace(0, xw, -1.0f, Point3F(xw, 0, zb), Point3F(xw, depth, height));       // wall outside
      for (F32 y : {0.0f, depth})
      {
         const F32 sign = y == 0.0f ? -1.0f : 1.0f;
         addFace(1, y, sign, Point3F(xw, y, zb), Point3F(length, y, 0)); // end of the slab
         addFace(1, y, sign, Point3F(xw, y, 0), Point3F(0, y, height));  // end of the wall
      }
   }

   /// Base lightmaps of the detail, filled with one grey.
   TestLMManager::Maps makeMaps(U8 fill = 0) const
   {
      TestLMManager::Maps maps;
      for (U32 i = 0; i < mMaps; ++i)
      {
         auto map = std::make_unique<GBitmap>(mSize, mSize);
         map->fill(ColorI(fill, fill, fill));
         maps.push_back(std::move(map));
      }
      return maps;
   }

private:
   U32 mSize;
   F32 mK;
   U32 mMaps;
   U32 mCursorX = 0, mCursorY = 0, mRowHeight = 0;
};

/// An interior instance that draws nothing.
class LitInteriorInstance : public InteriorInstance
{
public:
   void prepBatchRender(U32, SceneState*, const MatrixF*) override {}
};

/// An interior instance with its resource, base lightmaps and instance lightmaps (copies of the base).
struct TestInterior
{
   InteriorResource resource;
   InteriorInstance* instance = nullptr;

   /// Registers the instance and adds it to the client container.
   void place(TestLMManager& manager, std::vector<DetailBuilder>& details, U32 handle, U32 crc,
              const MatrixF& transform = MatrixF(true), const Point3F& scale = Point3F(1, 1, 1), U8 fill = 0)
   {
      instance = new LitInteriorInstance;
      instance->setResource(&resource);
      instance->setLMHandle(handle);
      instance->setCRC(crc);
      Box3F box(Point3F(1e9f, 1e9f, 1e9f), Point3F(-1e9f, -1e9f, -1e9f));
      for (DetailBuilder& builder : details)
      {
         resource.addDetailLevel(builder.detail);
         for (const Point3F& p : builder.detail->points)
         {
            box.minExtents.setMin(p);
            box.maxExtents.setMax(p);
         }
         manager.of(U32(builder.detail->lightMapHandle), 0) = builder.makeMaps(fill);
         manager.of(U32(builder.detail->lightMapHandle), handle) = builder.makeMaps(fill);
      }
      instance->setObjBox(box);
      instance->setScale(scale);
      instance->setTransform(transform);
      instance->registerObject();
   }
};

/// The scene for interiorLightmapReference.py.
class SceneJson
{
public:
   SceneJson(const LightInfo& light, bool pixelShader)
   {
      mOut << "{\"pixelShader\": " << (pixelShader ? "true" : "false")
           << ", \"light\": {\"dir\": " << point(light.getDirection()) << ", \"color\": " << color(light.color)
           << ", \"ambient\": " << color(light.ambient) << "}, \"instances\": [";
   }

   void add(const InteriorInstance* instance, const TestLMManager& manager, bool lit)
   {
      mOut << (mFirst ? "" : ", ") << "{\"lit\": " << (lit ? "true" : "false")
           << ", \"scale\": " << point(instance->getScale()) << ", \"transform\": [";
      for (U32 i = 0; i < 16; ++i)
         mOut << (i ? ", " : "") << instance->getTransform()[i];
      mOut << "], \"details\": [";
      for (U32 d = 0; d < instance->getNumDetailLevels(); ++d)
         detailJson(instance->getDetailLevel(d), manager, instance->getLMHandle(), d == 0);
      mOut << "]}";
      mFirst = false;
   }

   std::string text() const { return mOut.str() + "]}"; }

private:
   static std::string point(const Point3F& p)
   {
      std::ostringstream out;
      out.precision(9);
      out << "[" << p.x << ", " << p.y << ", " << p.z << "]";
      return out.str();
   }
   static std::string color(const ColorF& c)
   {
      std::ostringstream out;
      out.precision(9);
      out << "[" << c.red << ", " << c.green << ", " << c.blue << ", " << c.alpha << "]";
      return out.str();
   }
   static std::string plane(const PlaneF& p)
   {
      std::ostringstream out;
      out.precision(9);
      out << "[" << p.x << ", " << p.y << ", " << p.z << ", " << p.d << "]";
      return out.str();
   }

   void detailJson(const Interior* detail, const TestLMManager& manager, U32 handle, bool first)
   {
      mOut.precision(9);
      mOut << (first ? "" : ", ") << "{\"border\": " << detail->lightMapBorderSize
           << ", \"alarm\": " << (detail->alarmLit ? "true" : "false") << ", \"planes\": [";
      for (U32 i = 0; i < detail->planes.size(); ++i)
         mOut << (i ? ", " : "") << plane(detail->planes[i]);
      mOut << "], \"points\": [";
      for (U32 i = 0; i < detail->points.size(); ++i)
         mOut << (i ? ", " : "") << point(detail->points[i]);
      mOut << "], \"windings\": [";
      for (U32 i = 0; i < detail->windings.size(); ++i)
         mOut << (i ? ", " : "") << detail->windings[i];
      mOut << "], \"zones\": [";
      for (U32 z = 0; z < detail->zones.size(); ++z)
      {
         mOut << (z ? ", " : "") << "[";
         for (U32 k = 0; k < detail->zones[z].surfaceCount; ++k)
            mOut << (k ? ", " : "") << detail->zoneSurfaces[detail->zones[z].surfaceStart + k];
         mOut << "]";
      }
      mOut << "], \"surfaces\": [";
      for (U32 i = 0; i < detail->surfaces.size(); ++i)
      {
         const Interior::Surface& s = detail->surfaces[i];
         const Interior::TexGen& texGen = detail->lightMapTexGens[i];
         mOut << (i ? ", " : "") << "{\"plane\": " << s.planeIndex << ", \"flags\": " << U32(s.flags)
              << ", \"windingStart\": " << s.windingStart << ", \"windingCount\": " << s.windingCount
              << ", \"fanMask\": " << s.fanBits << ", \"offset\": [" << s.lmOffsetX << ", " << s.lmOffsetY
              << "], \"size\": [" << s.lmSizeX << ", " << s.lmSizeY
              << "], \"normalMap\": " << detail->lightMapIndices[i]
              << ", \"alarmMap\": " << detail->alarmLightMapIndices[i] << ", \"s\": " << plane(texGen.sPlane)
              << ", \"t\": " << plane(texGen.tPlane) << "}";
      }
      mOut << "], \"lightmaps\": [";
      const U32 id = U32(detail->lightMapHandle);
      for (U32 m = 0; m < manager.getLightMapCount(id, handle); ++m)
      {
         const GBitmap* map = manager.getBitmap(id, handle, m);
         mOut << (m ? ", " : "") << "{\"width\": " << map->getWidth() << ", \"height\": " << map->getHeight()
              << ", \"bytes\": [";
         for (U32 b = 0; b < map->getWidth() * map->getHeight() * 3; ++b)
            mOut << (b ? "," : "") << U32(map->getBits()[b]);
         mOut << "]}";
      }
      mOut << "]}";
   }

   std::ostringstream mOut;
   bool mFirst = true;
};
