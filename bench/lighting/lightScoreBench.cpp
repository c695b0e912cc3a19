// Ranking the lights of a pass for one drawn object: the light manager's scoreLights (every light scored
// against the object's sphere, then the whole list sorted) with getBestLights taking the best four, beside
// the same scores followed by a std::partial_sort of the top four, over 100 to 10,000 point and spot
// lights and a sun. Each iteration ranks the lights for the next of 64 object spheres spread over the
// scene.
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace
{
   constexpr F32 World = 2048.0f;

   class BenchLightManager : public LightManager
   {
   public:
      BenchLightManager() : LightManager("Bench Lighting", "BENCH") {}
      bool isCompatible() const override { return true; }
      void setLightInfo(ProcessedMaterial*, const Material*, const SceneDrawData&, const SceneState*, U32,
                        GFXShaderConstBuffer*) override
      {
      }
      bool setTextureStage(const SceneDrawData&, U32, U32, GFXShaderConstBuffer*, ShaderConstHandles*) override
      {
         return false;
      }
      void initLightExtension(LightInfo*) override {}
      void addLightFields() override {}
   };

   struct Scene
   {
      BenchLightManager manager;
      std::vector<std::unique_ptr<LightInfo>> lights;
      std::vector<SphereF> spheres;
   };

   /// Point and spot lights of 5 to 60 units' reach over a 2048-unit square, a sun, and the object spheres.
   std::unique_ptr<Scene> makeScene(U32 count)
   {
      auto scene = std::make_unique<Scene>();
      std::mt19937 random(count);
      auto uniform = [&](F32 lo, F32 hi) { return std::uniform_real_distribution<F32>(lo, hi)(random); };
      for (U32 i = 0; i < count; ++i)
      {
         LightInfo* light = LightManager::createLightInfo();
         light->type = i % 4 == 0 ? LightInfo::Spot : LightInfo::Point;
         light->color = ColorF(uniform(0, 1), uniform(0, 1), uniform(0, 1));
         light->brightness = uniform(0.5f, 2.0f);
         light->setPosition(Point3F(uniform(0, World), uniform(0, World), uniform(0, 50)));
         light->range.x = uniform(5.0f, 60.0f);
         scene->lights.emplace_back(light);
         scene->manager.registerGlobalLight(light, nullptr);
      }
      LightInfo* sun = LightManager::createLightInfo();
      sun->setDirection(Point3F(0.3f, 0.2f, -0.9f));
      scene->lights.emplace_back(sun);
      scene->manager.setSpecialLight(0, sun);
      for (U32 i = 0; i < 64; ++i)
         scene->spheres.push_back(
            SphereF(Point3F(uniform(0, World), uniform(0, World), uniform(0, 20)), uniform(1, 8)));
      return scene;
   }

   /// The manager's score of one light against a sphere, written out for the baseline.
   F32 scoreOf(const LightInfo* light, const LightInfo* sun, const SphereF& sphere)
   {
      if (light->type != LightInfo::Point && light->type != LightInfo::Spot)
         return light == sun ? LightManager::SunScore : 0.0f;
      const ColorF& c = light->color;
      const F32 strength = (0.2125f * c.red + 0.7154f * c.green + 0.0721f * c.blue) * light->brightness;
      const F32 reach = light->range.x + sphere.radius;
      const F32 overlap = reach * reach - (sphere.center - light->getPosition()).lenSquared();
      const F32 attenuation = overlap <= 0.0f ? 0.0f : std::min(overlap / 1000000.0f, 1.0f);
      return light->priority * strength * attenuation;
   }

   void sizes(benchmark::internal::Benchmark* b)
   {
      for (int count : {100, 1000, 10000})
         b->Arg(count);
   }
}

static void BM_LightRanking_ScoreLightsGetBestLights(benchmark::State& state)
{
   auto scene = makeScene(U32(state.range(0)));
   LightInfo* best[4];
   U32 next = 0;
   for (auto _ : state)
   {
      const SphereF& sphere = scene->spheres[next++ & 63];
      std::fill(best, best + 4, nullptr);
      scene->manager.scoreLights(sphere);
      scene->manager.getBestLights(best, 4);
      benchmark::DoNotOptimize(best);
   }
   state.SetItemsProcessed(S64(state.iterations()) * state.range(0));
}
BENCHMARK(BM_LightRanking_ScoreLightsGetBestLights)->Apply(sizes)->Unit(benchmark::kMicrosecond);

static void BM_LightRanking_PartialSortTopFour(benchmark::State& state)
{
   auto scene = makeScene(U32(state.range(0)));
   const Vector<LightInfo*>& registered = scene->manager.getRegisteredLights();
   const LightInfo* sun = scene->manager.getSpecialLight(0, true);
   std::vector<std::pair<F32, LightInfo*>> scored(registered.size());
   LightInfo* best[4];
   U32 next = 0;
   for (auto _ : state)
   {
      const SphereF& sphere = scene->spheres[next++ & 63];
      for (U32 i = 0; i < registered.size(); ++i)
         scored[i] = {scoreOf(registered[i], sun, sphere), registered[i]};
      const size_t top = std::min<size_t>(4, scored.size());
      std::partial_sort(scored.begin(), scored.begin() + top, scored.end(),
                        [](const auto& a, const auto& b) { return a.first > b.first; });
      std::fill(best, best + 4, nullptr);
      for (size_t i = 0; i < top && scored[i].first > 0.0f; ++i)
         best[i] = scored[i].second;
      benchmark::DoNotOptimize(best);
   }
   state.SetItemsProcessed(S64(state.iterations()) * state.range(0));
}
BENCHMARK(BM_LightRanking_PartialSortTopFour)->Apply(sizes)->Unit(benchmark::kMicrosecond);
