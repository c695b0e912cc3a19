// What the projected-shadow tests share: a decal manager that keeps the decals it places and logs every
// call, its decals (whose pixel radius the test sets), and a test shape with a box, a datablock and a fade.
#pragma once

#include "V3D/decal/decalManager.h"
#include "V3D/shapeBase.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace shadowTestObjects
{
   /// A decal whose pixel radius the test sets.
   class RecordedDecal : public DecalInstance
   {
   public:
      F32 calcPixelSize(const SceneState*) const override { return pixelRadius; }
      F32 pixelRadius = 100.0f;
   };

   /// Keeps the decals it was asked for and a log of every call.
   class RecordingDecalManager : public DecalManager
   {
   public:
      DecalInstance* addDecal(const Point3F& position, const Point3F& normal, const Point3F& tangent, DecalData* data,
                              F32 size, U8 frame, U8 flags) override
      {
         auto decal = std::make_unique<RecordedDecal>();
         decal->position = position;
         decal->normal = normal;
         decal->tangent = tangent;
         decal->data = data;
         decal->size = size;
         log.push_back("add frame " + std::to_string(frame) + " flags " + std::to_string(flags));
         decals.push_back(std::move(decal));
         return decals.back().get();
      }
      void removeDecal(DecalInstance* instance) override
      {
         log.push_back("remove");
         std::erase_if(decals, [&](const auto& d) { return d.get() == instance; });
      }
      bool clipDecal(DecalInstance*, Vector<Point3F>* edges, const Point2F* depth) override
      {
         log.push_back(std::string("clip") + (edges ? " with edges" : ""));
         clipDepth = *depth;
         return clipResult;
      }
      void notifyDecalModified(DecalInstance*) override { log.push_back("modified"); }

      std::vector<std::string> takeLog() { return std::exchange(log, {}); }

      std::vector<std::unique_ptr<RecordedDecal>> decals;
      std::vector<std::string> log;
      Point2F clipDepth;
      bool clipResult = true;
   };

   class TestShape : public ShapeBase
   {
   public:
      TestShape(const Box3F& box, const ShapeBaseData* data)
      {
         mObjBox = box;
         setData(data);
         resetWorldBox();
      }
      void setFade(F32 fade) { mFadeVal = fade; }
      /// The shadows only read the datablock, so a test's constant one serves.
      void setData(const ShapeBaseData* data) { mDataBlock = const_cast<ShapeBaseData*>(data); }
   };
}
