// What the reflection tests share: the budget's manual clock, an occlusion query that answers what the
// test says, a reflector whose render only costs clock time and logs, and a fixture that owns the owners.
#pragma once

#include "gfx/gfxOcclusionQuery.h"
#include "gui/3d/cameraQuery.h"
#include "platform/platformTime.h"
#include "sceneGraph/reflectionManager.h"
#include "sceneGraph/reflector.h"
#include "sceneGraph/reflectorDesc.h"
#include "support/manualTimer.h"
#include "../sceneTestObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace reflectionTest
{
   using testsupport::ManualTimer;

   class FixedQuery : public GFXOcclusionQuery
   {
   public:
      explicit FixedQuery(OcclusionQueryStatus status) : status(status) {}
      bool begin() override { return true; }
      void end() override {}
      OcclusionQueryStatus getStatus(bool, U32* = nullptr) override { return status; }
      void zombify() override {}
      void resurrect() override {}

      OcclusionQueryStatus status;
   };

   /// Order of the updates every TimedReflector ran.
   inline std::vector<std::string>& updateLog()
   {
      static std::vector<std::string> log;
      return log;
   }

   /// The base reflector's scoring; its update logs its name and spends costMs of the manual clock.
   class TimedReflector : public ReflectorBase
   {
   public:
      TimedReflector(std::string name, ManualTimer*& timer, U32 costMs) : name(std::move(name)), timer(timer), costMs(costMs) {}
      void enable(SceneObject* object, ReflectorDesc* desc) { _register(object, desc); }
      /// The reflector takes the query.
      void setQuery(GFXOcclusionQuery* query)
      {
         delete mOcclusionQuery;
         mOcclusionQuery = query;
      }
      void updateReflection(const ReflectUpdateParams&) override
      {
         updateLog().push_back(name);
         if (timer)
            timer->advance(costMs);
      }

      std::string name;
      ManualTimer*& timer;
      U32 costMs;
   };

   /// A camera at the position looking along +y, 90 degrees across.
   inline CameraQuery cameraAt(const Point3F& position, const MatrixF& rotation = MatrixF(true))
   {
      CameraQuery query;
      query.nearPlane = 0.1f;
      query.farPlane = 500.0f;
      query.fov = M_HALFPI_F;
      query.cameraMatrix = rotation;
      query.cameraMatrix.setPosition(position);
      return query;
   }

   class ReflectionTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         updateLog().clear();
         timer = new ManualTimer;
         REFLECTMGR->setTimer(timer);
         ASSERT_TRUE(REFLECTMGR->getReflectors().empty()) << "an earlier test left a reflector registered";
      }
      void TearDown() override
      {
         for (auto& reflector : reflectors)
            reflector->unregisterReflector();
         reflectors.clear();
         REFLECTMGR->setTimer(nullptr);
         timer = nullptr;
         REFLECTMGR->setReflectFormat(GFXFormatR8G8B8A8);
      }

      /// An owner whose world box is the unit box at the corner.
      TestSceneObject* owner(const Point3F& corner)
      {
         owners.push_back(std::make_unique<TestSceneObject>(0, Box3F(Point3F(0, 0, 0), Point3F(1, 1, 1))));
         MatrixF at(true);
         at.setPosition(corner);
         owners.back()->setTransform(at);
         return owners.back().get();
      }
      ReflectorDesc* desc(S32 maxRateMs = 15, F32 priority = 1.0f)
      {
         descs.push_back(std::make_unique<ReflectorDesc>());
         descs.back()->maxRateMs = maxRateMs;
         descs.back()->priority = priority;
         return descs.back().get();
      }
      /// A registered reflector in front of the camera of cameraAt(0, 0, 0), last updated at lastUpdate.
      TimedReflector* timed(const std::string& name, U32 costMs, F32 priority, U32 lastUpdate,
                            const Point3F& corner = Point3F(0, 10, 0))
      {
         auto reflector = std::make_unique<TimedReflector>(name, timer, costMs);
         reflector->enable(owner(corner), desc(15, priority));
         reflector->lastUpdateMs = lastUpdate;
         reflectors.push_back(std::move(reflector));
         return static_cast<TimedReflector*>(reflectors.back().get());
      }

      ManualTimer* timer = nullptr;
      std::vector<std::unique_ptr<TestSceneObject>> owners;
      std::vector<std::unique_ptr<ReflectorDesc>> descs;
      std::vector<std::unique_ptr<ReflectorBase>> reflectors;
   };
}
