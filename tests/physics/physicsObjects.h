// What the physics game-object tests share: a fixture with fresh worlds and the datablocks made by script,
// server objects and their ghosts, updates packed into buffers, and the python readers beside the tests.
#pragma once

#include "physicsTestSupport.h"

#include "../V3D/boxShapes.h"
#include "../V3D/pythonReference.h"
#include "../console/scriptDirFixture.h"

#include "V3D/gameConnection.h"
#include "console/console.h"
#include "console/objects/simObject.h"
#include "core/stream/bitStream.h"
#include "physics/physShape.h"
#include "physics/rigidBody.h"
#include "sim/netConnection.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace physicsObjects
{
   /// The script reader's answer lines (physics/<script>) to the request lines.
   inline std::vector<std::string> runPython(const char* script, const std::string& input)
   {
      const ToolResult result =
         runTool({"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/physics/" + script}, input);
      EXPECT_EQ(result.exitCode, 0) << script << result.errors;
      std::vector<std::string> lines;
      std::istringstream in(result.output);
      for (std::string line; std::getline(in, line);)
         lines.push_back(line);
      return lines;
   }

   inline std::string hex(const std::vector<U8>& bytes)
   {
      return reference::hex(bytes.data(), bytes.size());
   }

   /// A matrix as 16 words, row by row, each led by a blank.
   inline std::string matrixWords(const MatrixF& m)
   {
      std::string out;
      char word[32];
      for (S32 r = 0; r < 4; ++r)
         for (S32 c = 0; c < 4; ++c)
         {
            std::snprintf(word, sizeof(word), " %.9g", m(r, c));
            out += word;
         }
      return out;
   }

   /// What the tests' script callbacks appended to $calls.
   inline std::string calls()
   {
      return Con::getVariable("$calls");
   }

   /// Bytes written through a bit stream, with how many bits were used.
   struct Packed
   {
      std::vector<U8> bytes = std::vector<U8>(4096);
      U32 bits = 0;
      void trim() { bytes.resize((bits + 7) / 8 + 1); }
   };

   /// Worlds reset and the settings unset around each test, in a directory of its own for shape files;
   /// objects made through the fixture are deleted first.
   class PhysicsObjectTest : public ScriptDirTest
   {
   protected:
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         physicsTest::resetPhysics();
         NetConnection::clearLastError();
         Con::setVariable("$calls", "");
      }
      void TearDown() override
      {
         for (auto it = made.rbegin(); it != made.rend(); ++it)
            if (*it)
               (*it)->deleteObject();
         made.clear();
         for (const std::string& name : datablocks)
            if (SimObject* object = Sim::findObject(name.c_str()))
               object->deleteObject();
         NetConnection::clearLastError();
         physicsTest::resetPhysics();
         ScriptDirTest::TearDown();
      }

      /// Runs the script text of a datablock declaration and remembers the name for deletion.
      template <class T>
      T* datablock(const char* name, const std::string& text)
      {
         Con::evaluate(text.c_str());
         datablocks.push_back(name);
         T* data = nullptr;
         EXPECT_TRUE(Sim::findObject(name, data)) << text;
         return data;
      }

      /// The datablock's network form.
      static Packed packDataBlock(SimDataBlock* data)
      {
         Packed packed;
         BitStream stream(packed.bytes.data(), S32(packed.bytes.size()));
         data->packData(&stream);
         packed.bits = stream.getCurPos();
         packed.trim();
         return packed;
      }

      /// The outside reader's line for a datablock of the kind ("physics", "rigid", "soft", "ragdoll").
      static std::string decodedDataBlock(const char* kind, const Packed& packed)
      {
         const std::vector<std::string> lines =
            runPython("physicsData.py", std::string(kind) + " " + hex(packed.bytes) + "\n");
         EXPECT_EQ(lines.size(), 1u);
         return lines.empty() ? "" : lines[0];
      }

      /// A client connection to a server connection in this process, deleted with the test's objects.
      struct LocalPair
      {
         SimObjectPtr<GameConnection> client;
         SimObjectPtr<GameConnection> serverSide;
      };
      LocalPair connectLocally()
      {
         auto* local = new GameConnection;
         EXPECT_TRUE(local->registerObject());
         EXPECT_STREQ(local->connectLocal(), "");
         LocalPair pair{local, static_cast<GameConnection*>(local->getRemoteConnection())};
         made.insert(made.begin(), {pair.client.getObject(), pair.serverSide.getObject()});
         return pair;
      }

      /// A registered server object of the datablock, with the object box and transform given.
      template <class T>
      T* serverObject(GameBaseData* data, const Box3F& box = Box3F(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f),
                      const MatrixF& transform = MatrixF(true), const Point3F& scale = Point3F(1.0f, 1.0f, 1.0f))
      {
         T* object = new T;
         EXPECT_TRUE(object->setDataBlock(data));
         object->setObjBox(box);
         object->setScale(scale);
         object->setTransform(transform);
         EXPECT_TRUE(object->registerObject());
         made.push_back(object);
         return object;
      }

      template <class T>
      Packed pack(T* object, U32 mask, NetConnection* connection)
      {
         Packed out;
         BitStream stream(out.bytes.data(), S32(out.bytes.size()));
         object->packUpdate(connection, mask, &stream);
         out.bits = stream.getCurPos();
         out.trim();
         return out;
      }

      template <class T>
      void unpack(T* object, Packed& packed, NetConnection* connection)
      {
         BitStream stream(packed.bytes.data(), S32(packed.bytes.size()));
         object->unpackUpdate(connection, &stream);
         EXPECT_EQ(stream.getCurPos(), packed.bits) << "the reader stops where the writer did";
      }

      /// A ghost made from the server object's first update over the connection, then registered.
      template <class T>
      T* ghostOf(T* server, NetConnection* over, NetConnection* to)
      {
         Packed first = pack(server, ~0u, over);
         T* ghost = new T;
         ghost->markAsGhost(1);
         unpack(ghost, first, to);
         EXPECT_TRUE(ghost->registerObject());
         made.push_back(ghost);
         return ghost;
      }

      /// One 32 ms step of the server world, then the objects' server ticks.
      void serverTick(std::initializer_list<GameBase*> objects)
      {
         Physics::getPhysicsWorld(true)->simulate();
         for (GameBase* object : objects)
            object->processTick(nullptr);
      }

      /// A shape file of boxes in the test's directory; its name as the engine finds it.
      std::string shapeFile(const char* name, const std::string& description)
      {
         write(name, boxshapes::write(description));
         return root() + ":/" + name;
      }

      std::vector<SimObjectPtr<SimObject>> made;
      std::vector<std::string> datablocks;
   };
}
