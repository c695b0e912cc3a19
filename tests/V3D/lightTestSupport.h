// What the light tests share: the scene graphs, script-declared datablocks removed afterwards, packing an
// update into bytes, and a light manager that records the owner each light is registered with.
#pragma once

#include "../lighting/testLightManager.h"
#include "pythonReference.h"
#include "support/sceneObjectsTest.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "core/stream/bitStream.h"
#include "sceneGraph/sceneGraph.h"
#include "sim/netConnection.h"
#include "sim/netObject.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

/// Keeps every light handed to it with the object named as its owner.
class OwnerRecordingLightManager : public TestLightManager
{
public:
   OwnerRecordingLightManager() : TestLightManager("Light Test Lighting", "LTL") {}
   void registerGlobalLight(LightInfo* light, SimObject* owner) override
   {
      TestLightManager::registerGlobalLight(light, owner);
      registered.push_back({light, owner});
   }
   std::vector<std::pair<LightInfo*, SimObject*>> registered;
};

class LightTest : public SceneObjectsTest
{
protected:
   /// Runs a declaration; the object it names is deleted after the test.
   template <class T = SimObject>
   T* declare(const std::string& name, const std::string& script)
   {
      Con::evaluate(script.c_str());
      T* object = nullptr;
      EXPECT_TRUE(Sim::findObject(name.c_str(), object)) << script;
      if (object)
         made.push_back(object);
      return object;
   }
   template <class T>
   T* add(T* object)
   {
      EXPECT_TRUE(object->registerObject());
      made.push_back(object);
      return object;
   }

   static std::vector<U8> packed(NetObject* from, U32 mask, NetConnection* conn = nullptr)
   {
      U8 buffer[1024] = {};
      BitStream out(buffer, sizeof(buffer));
      from->packUpdate(conn, mask, &out);
      return std::vector<U8>(buffer, buffer + out.getPosition());
   }
   /// Reads bytes into a ghost as a client does (with slack past the end, as packets have).
   static void unpack(NetObject* ghost, std::vector<U8> bytes, NetConnection* conn = nullptr)
   {
      bytes.resize(bytes.size() + 8);
      BitStream in(bytes.data(), S32(bytes.size()));
      ghost->unpackUpdate(conn, &in);
   }
};
