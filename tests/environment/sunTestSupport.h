// What the time-of-day and sun tests share: both scene graphs, objects made on the server from script or
// as client ghosts (deleted when the test ends), update bits packed and unpacked, a listener that records
// the time-of-day signal, and the answers of sunReference.py.
#pragma once

#include "environmentTestSupport.h"
#include "support/runTool.h"
#include "support/sceneObjectsTest.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "core/stream/bitStream.h"
#include "environment/timeOfDay.h"
#include "sceneGraph/sceneGraph.h"
#include "sim/netConnection.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace suntest
{
   /// The reference's answer line to each request line.
   inline std::vector<std::string> reference(const std::string& requests)
   {
      return envtest::referenceLines("sunReference.py", requests);
   }

   inline std::vector<double> numbers(const std::string& line)
   {
      std::vector<double> out;
      std::istringstream in(line);
      for (double v; in >> v;)
         out.push_back(v);
      return out;
   }

   using envtest::hex;

   /// Keeps every trigger of the time-of-day signal it hears while subscribed.
   struct SignalRecorder
   {
      struct Heard
      {
         TimeOfDay* object;
         F32 time;
         int listener;
      };
      explicit SignalRecorder(int id, std::vector<Heard>* sink, F32 order = 0.5f) : id(id), sink(sink)
      {
         TimeOfDay::getTimeOfDaySignal().notify(this, &SignalRecorder::heard, order);
      }
      ~SignalRecorder() { TimeOfDay::getTimeOfDaySignal().remove(this, &SignalRecorder::heard); }
      SignalRecorder(const SignalRecorder&) = delete;
      SignalRecorder& operator=(const SignalRecorder&) = delete;
      void heard(TimeOfDay* object, F32 time) { sink->push_back({object, time, id}); }
      int id;
      std::vector<Heard>* sink;
   };

   class SunTest : public SceneObjectsTest
   {
   protected:
      /// A registered server object of the class and fields (null when its add fails).
      template <class T>
      T* serverObject(const char* className, const std::string& fields)
      {
         const std::string name = std::string("SunTest") + className + std::to_string(++sObjectCounter);
         Con::evaluate(("new " + std::string(className) + "(" + name + ") { " + fields + " };").c_str());
         T* object = nullptr;
         Sim::findObject(name.c_str(), object);
         if (object)
            made.push_back(object);
         return object;
      }

      static std::vector<U8> pack(NetObject* object, U32 mask) { return envtest::packUpdate(object, mask); }
      static void unpack(NetObject* ghost, std::vector<U8> bits, NetConnection* conn = nullptr)
      {
         envtest::unpackUpdate(ghost, std::move(bits), conn);
      }

      /// A client ghost made from the update bits; null when its add fails.
      template <class T>
      T* ghostFrom(const std::vector<U8>& bits)
      {
         auto* ghost = new T;
         static U32 sGhostIndex = 300;
         ghost->markAsGhost(++sGhostIndex);
         unpack(ghost, bits);
         if (!ghost->registerObject())
         {
            delete ghost;
            return nullptr;
         }
         made.push_back(ghost);
         return ghost;
      }

      static inline U32 sObjectCounter = 0;
   };
}
