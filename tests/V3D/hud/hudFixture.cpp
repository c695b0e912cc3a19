// The HUD tests' canvas, connection and shapes.
#include "hudFixture.h"

#include "../boxShapes.h"

#include "V3D/gameFrameworkHooks.h"
#include "sceneGraph/sceneGraph.h"

#include <fstream>

namespace hudtest
{
   IMPLEMENT_CO_NETOBJECT_V1(HudShape);
   IMPLEMENT_CO_NETOBJECT_V1(HudVehicle);

   namespace
   {
      // The clear colour in force before the test. SetUp saves it before anything that can stop
      // early, and TearDown puts it back without a condition, so a skipped test leaves it
      // unchanged too.
      ColorI sOldClear;
   }

   void HudTest::SetUp()
   {
      sOldClear = GameFramework::getCanvasClearColor();
      GameFramework::setCanvasClearColor(ColorI(0, 0, 0, 255));
      CanvasTest::SetUp();
      // A skip or fatal failure in the base SetUp returns only from that function, so it has to be
      // asked for here before the script and canvas are used.
      if (IsSkipped() || HasFatalFailure())
         return;
      SceneGraph::createGameSceneGraphs();
      // The stream is a temporary that closes at the end of the statement, so the file is complete
      // before a datablock's preload reads it.
      std::ofstream(host("crate.dts"), std::ios::binary)
         << boxshapes::write(R"({"details": [{"name": "detail2", "size": 2, "box": [-0.5, -0.5, 0, 0.5, 0.5, 1]}]})");
      eval("datablock ShapeBaseData(HudCrate) { shapeFile = \"" + host("crate.dts") + "\"; };");
      ASSERT_TRUE(Sim::findObject("HudCrate", mCrate));
      String error;
      ASSERT_TRUE(mCrate->preload(true, error)) << error.utf8();
      eval("datablock VehicleData(HudCar) { shapeFile = \"" + host("crate.dts") + "\"; };");
      ASSERT_TRUE(Sim::findObject("HudCar", mCar));
      ASSERT_TRUE(mCar->preload(true, error)) << error.utf8();

      Con::setVariable("$pref::Video::mode", "640 480 false 32 60 0");
      ASSERT_NE(makeCanvas(), nullptr);
      eval("new GuiControlProfile(HudText) { fontType = \"Fixed Test\"; fontSize = 16; border = 0; opaque = 0; };"
           "new GameTSCtrl(View) { profile = HudText; extent = \"640 480\"; };"
           "Canvas.setContent(View);");

      client = new GameLink;
      server = new GameLink;
      ASSERT_TRUE(client->registerObject() && server->registerObject());
      linkPair(client, server);
      ASSERT_EQ(GameConnection::getConnectionToServer(), client.getObject());
   }

   void HudTest::TearDown()
   {
      if (mReady)
      {
         // The connection lets go of its control object before the shapes are deleted.
         if (client)
            client->setControlObject(nullptr);
         for (SimObjectPtr<SimObject>& shape : mShapes)
            if (shape)
               shape->deleteObject();
         if (canvas())
            canvas()->deleteObject();
         for (SimObjectPtr<GameLink>* link : {&client, &server})
            if (*link)
               (*link)->deleteObject();
         // Datablocks go after the shapes built on them. The isObject tests cover a SetUp that
         // stopped before making one.
         eval("if (isObject(HudCrate)) HudCrate.delete(); if (isObject(HudCar)) HudCar.delete();");
      }
      CanvasTest::TearDown();
      SceneGraph::destroyGameSceneGraphs();
      GameFramework::setCanvasClearColor(sOldClear);
   }

   void HudTest::add(const std::string& script)
   {
      eval(script);
      frame();
   }

   std::string HudTest::pixels(const std::vector<std::string>& request)
   {
      // The shot takes the frame call as a callback, so the picture belongs to this request. It
      // comes first on the command line, ahead of the request words.
      std::vector<std::string> args = {guitest::takeCanvasShot(shotPath(), [this] { frame(); })};
      args.insert(args.end(), request.begin(), request.end());
      return guitest::runTestPython("V3D/hud/hudPixels.py", args);
   }
}
