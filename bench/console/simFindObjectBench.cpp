// Object lookup with 100,000 registered objects: by numeric id, by id text, by name, by a name that
// was never interned, and by a slash path; a std::unordered_map keyed by std::string for comparison.
#include "console/objects/simSet.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace
{
   constexpr int kObjects = 100000;

   // ids, idTexts and names run in step: entry i of each belongs to the same object, so one index
   // picks whichever form of the key a benchmark needs.
   struct Population
   {
      SimGroup* group = nullptr;
      std::vector<SimObjectId> ids;
      std::vector<std::string> idTexts;
      std::vector<std::string> names;
      std::unordered_map<std::string, SimObject*> byName;

      Population()
      {
         group = new SimGroup;
         group->assignName("BenchGroup");
         group->registerObject();
         Sim::getRootGroup()->addObject(group);
         for (int i = 0; i < kObjects; ++i)
         {
            SimObject* object = new SimObject;
            names.push_back("BenchObject" + std::to_string(i));
            object->assignName(names.back().c_str());
            object->registerObject();
            group->addObject(object);
            ids.push_back(object->getId());
            idTexts.push_back(std::to_string(object->getId()));
            byName[names.back()] = object;
         }
      }
   };

   Population& population()
   {
      // Built on the first call and then shared, because the library may enter a benchmark
      // function several times while it settles the iteration count. Callers fetch it before their
      // timing loop, which keeps the registration of 100,000 objects out of the results. Nothing
      // deletes it, so no destructor runs at exit.
      static Population* shared = new Population;
      return *shared;
   }

   // A fixed pseudo-random walk over the objects, so that lookups do not hit the same chain each time.
   inline size_t nextIndex(size_t index)
   {
      // From 0 the walk goes to 13, then to 2960, since 13 * 7919 + 13 = 102960. The modulus keeps
      // the result a valid index into the vectors.
      return (index * 7919 + 13) % kObjects;
   }
}

static void BM_FindObjectById(benchmark::State& state)
{
   Population& p = population();
   size_t index = 0;
   for (auto _ : state)
   {
      benchmark::DoNotOptimize(Sim::findObjectById(p.ids[index]));
      index = nextIndex(index);
   }
}
BENCHMARK(BM_FindObjectById);

static void BM_FindObjectByIdText(benchmark::State& state)
{
   Population& p = population();
   size_t index = 0;
   for (auto _ : state)
   {
      // The digits were formatted when the population was built, so the loop times the lookup and
      // the index step alone.
      benchmark::DoNotOptimize(Sim::findObject(p.idTexts[index].c_str()));
      index = nextIndex(index);
   }
}
BENCHMARK(BM_FindObjectByIdText);

static void BM_FindObjectByName(benchmark::State& state)
{
   Population& p = population();
   size_t index = 0;
   for (auto _ : state)
   {
      benchmark::DoNotOptimize(Sim::findObject(p.names[index].c_str()));
      index = nextIndex(index);
   }
}
BENCHMARK(BM_FindObjectByName);

static void BM_FindObjectByUnknownName(benchmark::State& state)
{
   // Called for its effect: under a filter this benchmark may run alone, and the miss still has to
   // be looked up among the registered objects.
   population();
   const char* unknown = "NoObjectHasThisNameAtAll";
   for (auto _ : state)
      benchmark::DoNotOptimize(Sim::findObject(unknown));
}
BENCHMARK(BM_FindObjectByUnknownName);

static void BM_FindObjectByPath(benchmark::State& state)
{
   Population& p = population();
   std::vector<std::string> paths;
   // Joined before the loop, so that no string building is timed.
   for (const std::string& name : p.names)
      paths.push_back("BenchGroup/" + name);
   size_t index = 0;
   for (auto _ : state)
   {
      benchmark::DoNotOptimize(Sim::findObject(paths[index].c_str()));
      index = nextIndex(index);
   }
}
BENCHMARK(BM_FindObjectByPath);

static void BM_UnorderedMapByName(benchmark::State& state)
{
   Population& p = population();
   size_t index = 0;
   for (auto _ : state)
   {
      // The key is already a std::string, so no temporary is built for a lookup.
      benchmark::DoNotOptimize(p.byName.find(p.names[index]));
      index = nextIndex(index);
   }
}
BENCHMARK(BM_UnorderedMapByName);
