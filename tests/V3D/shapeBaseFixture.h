// Shape objects on shapes with sequences, made on the server or as client ghosts, with their ghost updates
// packed, read back by the outside reader (shapeBaseUpdate.py) and applied.
#pragma once

#include "boxShapes.h"
#include "pythonReference.h"

#include "../console/scriptDirFixture.h"
#include "V3D/gameConnection.h"
#include "V3D/shapeBase.h"
#include "console/console.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shapefixture
{
   /// Opens what the tests look at.
   class Probe : public ShapeBase
   {
   public:
      using ShapeBase::mFadeElapsedTime;
      using ShapeBase::mFading;
      using ShapeBase::mFirstObjectRef;
      using ShapeBase::mScriptThread;
      using ShapeBase::mSoundThread;
      ~Probe() override { mFirstObjectRef = nullptr; } // records a test made up
   };

   struct Update
   {
      std::vector<U8> bytes = std::vector<U8>(1024);
      U32 bits = 0;
      U32 returned = 0;
   };

   /// Three datablocks: "ShA" with sequences spin (cyclic, 1 s) and open (0.5 s), "ShB" with the two the other
   /// way round and "ShC" with spin alone.
   class ShapeBaseTest : public ScriptDirTest
   {
   protected:
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         const char* details = R"("details": [{"name": "detail2", "size": 2}], "objects": ["lid"])";
         const std::string spin = R"({"name": "spin", "cyclic": true, "duration": 1.0})";
         const std::string open = R"({"name": "open", "duration": 0.5})";
         writeShape("a.dts", std::string("{") + details + R"(, "sequences": [)" + spin + ", " + open + "]}");
         writeShape("b.dts", std::string("{") + details + R"(, "sequences": [)" + open + ", " + spin + "]}");
         writeShape("c.dts", std::string("{") + details + R"(, "sequences": [)" + spin + "]}");
         for (const char* name : {"A", "B", "C"})
         {
            const std::string file = root() + ":/" + std::string(1, char(name[0] - 'A' + 'a')) + ".dts";
            Con::evaluate(("datablock ShapeBaseData(Sh" + std::string(name) + ") { shapeFile = \"" + file + "\"; };")
                             .c_str());
            ShapeBaseData* data = nullptr;
            ASSERT_TRUE(Sim::findObject(("Sh" + std::string(name)).c_str(), data));
            String error;
            ASSERT_TRUE(data->preload(true, error)) << error.utf8();
            datablocks.push_back(data);
         }
         NetConnection::clearLastError();
      }
      void TearDown() override
      {
         for (SimObject* object : made)
            object->deleteObject();
         NetConnection::clearLastError();
         Con::evaluate("ShA.delete(); ShB.delete(); ShC.delete();");
         ScriptDirTest::TearDown();
      }
      void writeShape(const char* name, const std::string& description) { write(name, boxshapes::write(description)); }

      /// A registered object on the first datablock.
      Probe* make(bool client = false, S32 which = 0)
      {
         auto* shape = new Probe;
         if (client)
            shape->markAsGhost(1);
         EXPECT_TRUE(shape->setDataBlock(datablocks[which]));
         EXPECT_TRUE(shape->registerObject());
         made.insert(made.begin(), shape);
         return shape;
      }
      /// As a connection writes it: first the changes so far are handed to the connections (collapse false
      /// leaves them on the dirty list).
      Update pack(ShapeBase* from, U32 mask, NetConnection* over = nullptr, bool collapse = true)
      {
         if (collapse)
            NetObject::collapseDirtyList();
         Update out;
         BitStream stream(out.bytes.data(), S32(out.bytes.size()));
         out.returned = from->packUpdate(over ? over : &connection, mask, &stream);
         out.bits = stream.getCurPos();
         out.bytes.resize((out.bits + 7) / 8 + 1);
         return out;
      }
      static std::string decoded(const Update& update)
      {
         const auto lines =
            reference::run("shapeBaseUpdate.py", reference::hex(update.bytes.data(), update.bytes.size()) + "\n");
         return lines.empty() ? "" : lines[0];
      }
      void apply(Update& update, ShapeBase* to)
      {
         BitStream stream(update.bytes.data(), S32(update.bytes.size()));
         to->unpackUpdate(&connection, &stream);
      }
      /// Packs, decodes and applies; returns the decoded line.
      std::string send(ShapeBase* from, U32 mask, ShapeBase* to)
      {
         Update update = pack(from, mask);
         apply(update, to);
         return decoded(update);
      }
      static bool has(const std::string& line, const std::string& item)
      {
         return (" " + line + " ").find(" " + item + " ") != std::string::npos;
      }
      static std::string call(SimObject* object, std::vector<const char*> argv) { return callMethod(object, argv); }

      std::vector<ShapeBaseData*> datablocks;
      std::vector<SimObject*> made;
      GameConnection connection;
   };
} // namespace shapefixture
