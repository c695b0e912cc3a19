// Turret tests' world: a turret shape with "codeTurret" at (0, 0, 1), "codeWeapon" under it at
// (0, 0.5, 0.25) and an "activate" sequence, a plain shape without them, their datablocks made from script
// text, and the turret model's answers (turretModel.py).
#pragma once

#include "boxShapes.h"
#include "pythonReference.h"

#include "../console/scriptDirFixture.h"
#include "V3D/turret.h"
#include "console/console.h"
#include "console/objects/simEvents.h"
#include "sim/netConnection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace turretfixture
{
   /// Opens the rotation.
   class TurretProbe : public Turret
   {
   public:
      using Turret::mRot;
      using Turret::mRotDelta;
      using Turret::mRotStart;
      using Turret::mActivateStart;
   };

   /// The numbers of the model's answer to each request line.
   inline std::vector<std::vector<F32>> model(const std::string& requests)
   {
      std::vector<std::vector<F32>> out;
      for (const std::string& line : reference::run("turretModel.py", requests))
      {
         std::istringstream in(line);
         std::vector<F32> values;
         for (std::string word; in >> word;)
            values.push_back(std::strtof(word.c_str(), nullptr));
         out.push_back(values);
      }
      return out;
   }

   template <class T = TurretProbe>
   class TurretWorld : public ScriptDirTest
   {
   protected:
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         write("turret.dts", boxshapes::write(R"({"details": [{"name": "detail2", "size": 2}],
            "nodes": [{"name": "codeTurret", "at": [0, 0, 1]},
                      {"name": "codeWeapon", "at": [0, 0.5, 0.25], "parent": "codeTurret"}],
            "sequences": [{"name": "activate", "duration": 1.0}]})"));
         write("plain.dts", boxshapes::write(R"({"details": [{"name": "detail2", "size": 2}]})"));
         // Activation needs a simulation time other than 0, which means "never".
         Sim::advanceTime(1000);
         NetConnection::clearLastError();
      }
      void TearDown() override
      {
         for (SimObject* object : made)
            object->deleteObject();
         for (const std::string& name : datablocks)
            Con::evaluate((name + ".delete();").c_str());
         NetConnection::clearLastError();
         ScriptDirTest::TearDown();
      }

      /// A datablock of the class and name on the shape file, with extra field text, preloaded.
      template <class D = TurretData>
      D* makeData(const std::string& className, const std::string& name, const char* shape,
                  const std::string& fields = "")
      {
         Con::evaluate(("datablock " + className + "(" + name + ") { shapeFile = \"" + root() + ":/" + shape +
                        "\"; " + fields + " };")
                          .c_str());
         D* data = nullptr;
         EXPECT_TRUE(Sim::findObject(name.c_str(), data)) << name;
         if (!data)
            return nullptr;
         datablocks.push_back(name);
         String error;
         EXPECT_TRUE(data->preload(true, error)) << error.utf8();
         return data;
      }

      /// A registered server object (or a client ghost) on the datablock.
      T* make(GameBaseData* data, bool ghost = false)
      {
         auto* object = new T;
         if (ghost)
            object->markAsGhost(1);
         EXPECT_TRUE(object->setDataBlock(data));
         EXPECT_TRUE(object->registerObject());
         made.insert(made.begin(), object);
         return object;
      }

      std::vector<SimObject*> made;
      std::vector<std::string> datablocks;
   };
} // namespace turretfixture
