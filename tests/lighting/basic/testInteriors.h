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
      detail->mLMHandle = lmHandle;
      detail->mLightMapBorderSize = border;
      detail->mZones.push_back({0, 0});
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
      surface.windingStart = detail->mWindings.size();
      surface.windingCount = 4;
      surface.fanMask = 0xF;
      // Strip order: polygon points 0, 1, 3, 2.
      for (U32 k : {0u, 1u, 3u, 2u})
      {
         detail->mWindings.push_back(detail->mPoints.size());
         detail->mPoints.push_back(ring[k]);
      }
      PlaneF plane(ring[0], normal);
      surface.planeIndex = detail->mPlanes.size();
      if (detail->mSurfaces.size() % 2)
      {
         plane.invert();
         surface.planeIndex |= Interior::PlaneFlipBit;
      }
      detail->mPlanes.push_back(plane);
      surface.surfaceFlags = flags;

      const U32 b = detail->mLightMapBorderSize;
      surface.mapSizeX = U32(std::ceil((hi[u] - lo[u]) * mK - 0.001f));
      surface.mapSizeY = U32(std::ceil((hi[v] - lo[v]) * mK - 0.001f));
      if (mCursorX + surface.mapSizeX + 2 * b > mSize)
      {
         mCursorX = 0;
         mCursorY += mRowHeight;
         mRowHeight = 0;
      }
      surface.mapOffsetX = mCursorX + b;
      surface.mapOffsetY = mCursorY + b;
      mCursorX += surface.mapSizeX + 2 * b + 1;
      mRowHeight = std::max(mRowHeight, surface.mapSizeY + 2 * b + 1);
      const F32 W = F32(mSize);
      Point3F s(0.0f, 0.0f, 0.0f), t(0.0f, 0.0f, 0.0f);
      s[u] = mK / W;
      t[v] = mK / W;
      surface.lmTexGen.sPlane.set(s.x, s.y, s.z, (F32(surface.mapOffsetX) - lo[u] * mK) / W);
      surface.lmTexGen.tPlane.set(t.x, t.y, t.z, (F32(surface.mapOffsetY) - lo[v] * mK) / W);
      surface.normalLMapIndex = normalMap;
      surface.alarmLMapIndex = alarmMap;

      const U32 index = detail->mSurfaces.size();
      detail->mSurfaces.push_back(surface);
      detail->mZoneSurfaces.push_back(index);
      detail->mZones[0].surfaceCount = detail->mZoneSurfaces.size();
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
   void prepBatchRender(U32, SceneState*, U32) override {}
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
         for (const Point3F& p : builder.detail->mPoints)
         {
            box.minExtents.setMin(p);
            box.maxExtents.setMax(p);
         }
         manager.of(builder.detail->mLMHandle, 0) = builder.makeMaps(fill);
         manager.of(builder.detail->mLMHandle, handle) = builder.makeMaps(fill);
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
      mOut << (first ? "" : ", ") << "{\"border\": " << detail->mLightMapBorderSize
           << ", \"alarm\": " << (detail->mHasAlarmState ? "true" : "false") << ", \"planes\": [";
      for (U32 i = 0; i < detail->mPlanes.size(); ++i)
         mOut << (i ? ", " : "") << plane(detail->mPlanes[i]);
      mOut << "], \"points\": [";
      for (U32 i = 0; i < detail->mPoints.size(); ++i)
         mOut << (i ? ", " : "") << point(detail->mPoints[i]);
      mOut << "], \"windings\": [";
      for (U32 i = 0; i < detail->mWindings.size(); ++i)
         mOut << (i ? ", " : "") << detail->mWindings[i];
      mOut << "], \"zones\": [";
      for (U32 z = 0; z < detail->mZones.size(); ++z)
      {
         mOut << (z ? ", " : "") << "[";
         for (U32 k = 0; k < detail->mZones[z].surfaceCount; ++k)
            mOut << (k ? ", " : "") << detail->mZoneSurfaces[detail->mZones[z].surfaceStart + k];
         mOut << "]";
      }
      mOut << "], \"surfaces\": [";
      for (U32 i = 0; i < detail->mSurfaces.size(); ++i)
      {
         const Interior::Surface& s = detail->mSurfaces[i];
         mOut << (i ? ", " : "") << "{\"plane\": " << s.planeIndex << ", \"flags\": " << s.surfaceFlags
              << ", \"windingStart\": " << s.windingStart << ", \"windingCount\": " << s.windingCount
              << ", \"fanMask\": " << s.fanMask << ", \"offset\": [" << s.mapOffsetX << ", " << s.mapOffsetY
              << "], \"size\": [" << s.mapSizeX << ", " << s.mapSizeY << "], \"normalMap\": " << s.normalLMapIndex
              << ", \"alarmMap\": " << s.alarmLMapIndex << ", \"s\": " << plane(s.lmTexGen.sPlane)
              << ", \"t\": " << plane(s.lmTexGen.tPlane) << "}";
      }
      mOut << "], \"lightmaps\": [";
      for (U32 m = 0; m < manager.getLightMapCount(detail->mLMHandle, handle); ++m)
      {
         const GBitmap* map = manager.getBitmap(detail->mLMHandle, handle, m);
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
