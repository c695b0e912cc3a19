// Shape copies against shapeReplicatorModel.py over the test ground: the placement, rotation (drawn z, y,
// x) and scale draws; copies on clients always and on the server only with Interactions, never ghostable;
// both sides on the same spots; static shapes accepted without AllowOnStatics; an unloadable file removing
// every copy; an edit re-creating them all; StartClientReplication.
#include "../../console/scriptDirFixture.h"
#include "../boxShapes.h"
#include "foliageTestSupport.h"
#include "../../../fuzz/vegetationTargets.h"
#include "support/fuzzReplay.h"

#include "V3D/effects/fxShapeReplicator.h"
#include "math/mQuat.h"

#include <map>

using namespace foliageTest;

namespace
{
   class ClientShapes : public fxShapeReplicator
   {
   public:
      // Set before unpackUpdate and registerObject, which both run on a finished client object in
      // ghost.
      ClientShapes() { mNetFlags |= IsGhost; }
   };

   // Provides a ground for each side, a small shape file and helpers that build a server
   // replicator, its client copy and the model's answer. It owns the grounds and each replicator
   // in made.
   class ShapeReplicatorTest : public ScriptDirTest
   {
   protected:
      void SetUp() override
      {
         // The base comes first because write and root below need its directory.
         ScriptDirTest::SetUp();
         // One ground for each side, since the client's and the server's copies are placed
         // separately and both need something to land on.
         clientGround = makeGround(true);
         serverGround = makeGround(false);
         // One detail with a 1 x 1 x 1 box standing on z 0.
         write("rock.dts", boxshapes::write(R"({"details":[{"name":"detail8","size":8,"box":[-0.5,-0.5,0,0.5,0.5,1]}]})"));
         rock = root() + ":/rock.dts";
      }
      void TearDown() override
      {
         // The replicators go before the grounds they were placed on, and the base's own cleanup
         // comes last.
         for (auto it = made.rbegin(); it != made.rend(); ++it)
            (*it)->deleteObject();
         for (SceneObject* g : clientGround)
            g->deleteObject();
         for (SceneObject* g : serverGround)
            g->deleteObject();
         ScriptDirTest::TearDown();
      }

      // Builds a replicator from script. The caller's fields come after the defaults, so a
      // repeated one wins: "OuterRadiusX = 45;" replaces the 30. Returns null if the script made
      // no object.
      fxShapeReplicator* server(const std::string& fields)
      {
         // A new name for each call, so that findObject cannot return a replicator made earlier in
         // the same test.
         static U32 serial = 0;
         const std::string name = "ShapesServer" + std::to_string(++serial);
         Con::evaluate(("new fxShapeReplicator(" + name + ") { ShapeFile = \"" + rock +
                        "\"; OuterRadiusX = 30; OuterRadiusY = 30; ShapeCount = 8; ShapeRetries = 20; " + fields +
                        " };")
                          .c_str());
         fxShapeReplicator* object = nullptr;
         EXPECT_TRUE(Sim::findObject(name.c_str(), object));
         if (!object)
            return nullptr;
         made.push_back(object);
         // As the editor leaves it: the server's own copies exist once the fields are applied.
         object->inspectPostApply();
         return object;
      }
      // Makes the client's side from a real update of the server's object, so a field lost on the
      // wire shows up as copies in other places.
      ClientShapes* ghost(fxShapeReplicator* from)
      {
         std::vector<U8> buffer(2048, 0);
         BitStream out(buffer.data(), S32(buffer.size()));
         from->packUpdate(nullptr, fxShapeReplicator::ReplicationMask, &out);
         // Only the bytes written are readable, not the whole 2048.
         BitStream in(buffer.data(), S32(out.getPosition()));
         auto* client = new ClientShapes;
         // Unpacked before registering, so the copies are placed with the server's fields and not
         // with the defaults.
         client->unpackUpdate(nullptr, &in);
         EXPECT_TRUE(client->registerObject());
         made.push_back(client);
         return client;
      }
      // Returns nine numbers for each copy: position, rotation angles and scale, each as x, y, z.
      // Lines of the reply that do not start with "copy " are skipped.
      static std::vector<std::vector<F32>> model(const std::string& tokens)
      {
         std::vector<std::vector<F32>> out;
         for (const std::string& line : reference::run("effects/shapeReplicatorModel.py", "shapes " + tokens + "\n"))
         {
            if (line.rfind("copy ", 0) != 0)
               continue;
            // Skips the five characters of "copy " and reads numbers until the line ends.
            std::istringstream in(line.substr(5));
            std::vector<F32> v;
            for (F32 x; in >> x;)
               v.push_back(x);
            out.push_back(v);
         }
         return out;
      }

      std::vector<SceneObject*> clientGround, serverGround;
      std::vector<SimObject*> made;
      std::string rock;
   };

   // The positions in creation order, so two replicators can be compared copy by copy.
   std::vector<Point3F> positions(const fxShapeReplicator* replicator)
   {
      std::vector<Point3F> out;
      for (const fxShapeReplicatedStatic* copy : replicator->getCopies())
         out.push_back(copy->getPosition());
      return out;
   }
}

TEST_F(ShapeReplicatorTest, CopiesMatchTheModelOnBothSides)
{
   // The same settings written twice, once as script fields and once as the model's tokens. A
   // change to one must be made in the other.
   struct Case
   {
      const char* script;
      const char* model;
   } cases[] = {
      {"ShapeRotateMin = \"10 20 30\"; ShapeRotateMax = \"40 60 90\"; ShapeScaleMin = \"1 2 3\";"
       "ShapeScaleMax = \"2 4 6\";",
       "RotMinX=10.0 RotMinY=20.0 RotMinZ=30.0 RotMaxX=40.0 RotMaxY=60.0 RotMaxZ=90.0 ScaleMinX=1.0 ScaleMinY=2.0 "
       "ScaleMinZ=3.0 ScaleMaxX=2.0 ScaleMaxY=4.0 ScaleMaxZ=6.0"},
      // The block at y >= 25 is a static shape, not a static TS object: still allowed.
      {"AllowOnStatics = 0; OuterRadiusX = 45; OuterRadiusY = 45; Seed = 3;",
       "AllowOnStatics=0 OuterRadiusX=45 OuterRadiusY=45 Seed=3"},
      // An inner radius beyond the outer one draws between the two, backwards.
      {"InnerRadiusX = 40; OuterRadiusX = 10; OffsetZ = 2; AllowedTerrainSlope = 20;",
       "InnerRadiusX=40 OuterRadiusX=10 OffsetZ=2 AllowedTerrainSlope=20"},
      {"AllowOnWater = 1; AllowWaterSurface = 1; OuterRadiusX = 45; Seed = 11;",
       "AllowOnWater=1 AllowWaterSurface=1 OuterRadiusX=45 Seed=11"},
      // Aligned to the surface (the sloped strip tilts some): no rotation draws, the scale draws follow.
      {"AlignToTerrain = 1; TerrainAlignment = \"2 1 0.5\"; ShapeRotateMax = \"90 90 90\"; OuterRadiusX = 45;"
       "ShapeScaleMax = \"2 2 2\"; Seed = 4;",
       "AlignToTerrain=1 AlignX=2.0 AlignY=1.0 AlignZ=0.5 RotMaxX=90.0 RotMaxY=90.0 RotMaxZ=90.0 OuterRadiusX=45 "
       "ScaleMaxX=2.0 ScaleMaxY=2.0 ScaleMaxZ=2.0 Seed=4"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.script);
      fxShapeReplicator* from = server(c.script);
      ClientShapes* client = ghost(from);
      // Repeats the defaults that server() puts in its script. The case's tokens follow them and
      // have to override them, as the case's fields do in the script.
      const auto want = model(std::string("OuterRadiusX=30 OuterRadiusY=30 ShapeCount=8 ShapeRetries=20 ") + c.model);
      // Without this, a model run that returned nothing could match a replicator that placed
      // nothing, and the loops would check nothing.
      ASSERT_FALSE(want.empty());
      ASSERT_EQ(client->getCopies().size(), want.size());
      EXPECT_EQ(client->getCreationCount(), U32(want.size()));
      for (size_t k = 0; k < want.size(); ++k)
      {
         fxShapeReplicatedStatic* copy = client->getCopies()[k];
         const Point3F p = copy->getPosition();
         EXPECT_NEAR(p.x, want[k][0], 2e-3f) << k;
         EXPECT_NEAR(p.y, want[k][1], 2e-3f) << k;
         EXPECT_NEAR(p.z, want[k][2], 2e-3f) << k;
         MatrixF rotation(true);
         // Compared as matrices, column by column, because different angles can describe the same
         // rotation.
         QuatF(Point3F(want[k][3], want[k][4], want[k][5])).setMatrix(&rotation);
         for (U32 col = 0; col < 3; ++col)
            EXPECT_LT((copy->getTransform().getColumn3F(col) - rotation.getColumn3F(col)).len(), 1e-4f) << k;
         EXPECT_LT((copy->getScale() - Point3F(want[k][6], want[k][7], want[k][8])).len(), 1e-4f) << k;
         EXPECT_TRUE(copy->isClientObject());
         EXPECT_TRUE(copy->isLocked());
         // Compares pointers, not text: StringTable keeps one copy of each string, so equal names
         // share an address.
         EXPECT_EQ(copy->getShapeName(), StringTable::insert(rock.c_str()));
      }
      // Interactions (on by default) puts the same copies on the server, kept off the wire.
      ASSERT_EQ(positions(from).size(), want.size());
      for (size_t k = 0; k < want.size(); ++k)
      {
         // A much tighter limit than the one against the model: both sides run the same code on
         // the same fields, and the model's numbers arrive as printed text.
         EXPECT_LT((positions(from)[k] - positions(client)[k]).len(), 1e-5f) << k;
         EXPECT_FALSE(from->getCopies()[k]->isGhostable());
         EXPECT_FALSE(from->getCopies()[k]->isClientObject());
      }
   }
}

// The draws share one sequence, so skipping the rotation draws for an empty range would move each
// later copy. Two replicators with the same seed, one with a range and one without, must therefore
// stand on the same spots.
TEST_F(ShapeReplicatorTest, AnEmptyRotationRangeStillTakesItsDrawsAndKeepsTheIdentity)
{
   fxShapeReplicator* plain = server("Seed = 8;");
   fxShapeReplicator* turned = server("Seed = 8; ShapeRotateMax = \"0 0 180\";");
   const auto want = model("OuterRadiusX=30 OuterRadiusY=30 ShapeCount=8 ShapeRetries=20 Seed=8");
   ASSERT_EQ(plain->getCopies().size(), want.size());
   // Exact equality, since the same draws on the same ground give the same floats.
   ASSERT_EQ(positions(turned), positions(plain));
   for (size_t k = 0; k < want.size(); ++k)
   {
      const MatrixF& m = plain->getCopies()[k]->getTransform();
      // Also exact: an empty range must leave the rotation at the identity, not merely close to
      // it.
      EXPECT_EQ(m.getColumn3F(0), Point3F(1, 0, 0)) << k;
      EXPECT_EQ(m.getColumn3F(2), Point3F(0, 0, 1)) << k;
      EXPECT_NEAR(m.getPosition().x, want[k][0], 2e-3f) << k;
   }
}

TEST_F(ShapeReplicatorTest, WithoutInteractionsOnlyClientsMakeCopies)
{
   // server() has applied the fields once already, so an empty list here means that the first
   // apply made no copies.
   fxShapeReplicator* from = server("Interactions = 0;");
   EXPECT_TRUE(from->getCopies().empty());
   // Neither a second apply nor the end of the ghosting phase may bring copies to the server.
   from->inspectPostApply();
   from->handleGhostAlwaysDone();
   EXPECT_TRUE(from->getCopies().empty());
   ClientShapes* client = ghost(from);
   EXPECT_EQ(client->getCopies().size(), 8u);

   ConsoleCapture capture;
   Con::evaluate("StartClientReplication();");
   EXPECT_EQ(capture.texts().back(), "Client Replication Startup has Happened!");
   // Still 8 and not 16: starting replication again must not add a second set to the one made by
   // ghost().
   EXPECT_EQ(client->getCopies().size(), 8u);
   EXPECT_TRUE(from->getCopies().empty());
}

TEST_F(ShapeReplicatorTest, EditsRecreateEveryCopyAndABadFileRemovesThemAll)
{
   fxShapeReplicator* from = server("");
   ASSERT_EQ(from->getCopies().size(), 8u);
   // Keeps ids and not pointers, because the old copies are gone after the next apply and an id
   // can still be looked up.
   std::vector<SimObjectId> before;
   for (const fxShapeReplicatedStatic* copy : from->getCopies())
      before.push_back(copy->getId());
   from->inspectPostApply();
   ASSERT_EQ(from->getCopies().size(), 8u);
   for (size_t k = 0; k < before.size(); ++k)
   {
      EXPECT_NE(from->getCopies()[k]->getId(), before[k]);
      // A new id alone would not prove that the old copy was deleted; it could have been dropped
      // from the list and left registered.
      EXPECT_EQ(Sim::findObject(before[k]), nullptr) << "old copy " << k << " still registered";
   }

   write("broken.dts", "not a shape");
   // Written straight into the field data, so nothing happens until inspectPostApply. The eight
   // copies of the good shape are still there at that point.
   from->mFieldData.shapeFile = StringTable::insert((root() + ":/broken.dts").c_str());
   ConsoleCapture capture;
   from->inspectPostApply();
   // The old copies must not survive a failed load, and the count must agree with the list.
   EXPECT_TRUE(from->getCopies().empty());
   EXPECT_EQ(from->getCreationCount(), 0u);
   const std::vector<std::string> warnings = capture.texts();
   const std::string expected = "[" + std::string(from->getName()) + "] - Could not load shape file '" + root() +
                                ":/broken.dts'!";
   // Searched for among all messages, so other output from the failed load does not matter.
   EXPECT_NE(std::find(warnings.begin(), warnings.end(), expected), warnings.end());
}

// Each block has its own capture, so a message is counted only against the replicators made in
// that block.
TEST_F(ShapeReplicatorTest, NothingToPlaceOrNowhereToPlaceIt)
{
   {
      ConsoleCapture capture;
      EXPECT_TRUE(server("ShapeFile = \"\";")->getCopies().empty());
      EXPECT_TRUE(server("HideReplications = 1;")->getCopies().empty());
      // Both cases are silent: having no copies to make is not reported.
      EXPECT_TRUE(capture.texts().empty());
   }
   {
      ConsoleCapture capture;
      fxShapeReplicator* off =
         server("AllowOnTerrain = 0; AllowOnInteriors = 0; AllowOnStatics = 0; AllowOnWater = 0;");
      EXPECT_TRUE(off->getCopies().empty());
      // The whole output is compared, so this is one message for the replicator and not one for
      // each of its 8 copies or 20 retries.
      EXPECT_EQ(capture.texts(), std::vector<std::string>{"[" + std::string(off->getName()) +
                                                          "] - Could not place object, All alloweds are off!"});
   }
   {
      ConsoleCapture capture;
      // A place far from the test ground, where each attempt fails.
      fxShapeReplicator* far = server("position = \"900 900 0\"; ShapeCount = 2; ShapeRetries = 3;");
      EXPECT_TRUE(far->getCopies().empty());
      const std::vector<std::string> lines = capture.texts();
      const std::string expected = "[" + std::string(far->getName()) + "] - Could not find satisfactory position "
                                   "for shape '" + rock + "' on Server!";
      // One message for each copy given up, not for each attempt: 2 copies with 3 retries still
      // give 2.
      EXPECT_EQ(std::count(lines.begin(), lines.end(), expected), 2);
   }
   {
      ConsoleCapture capture;
      EXPECT_TRUE(server("ShapeCount = -4;")->getCopies().empty());
      const std::vector<std::string> lines = capture.texts();
      // The message names the count that was asked for, while the replicator goes on with 0 and
      // makes no copies.
      EXPECT_NE(std::find(lines.begin(), lines.end(), "fxShapeReplicator - ShapeCount -4 is negative; using 0."),
                lines.end());
   }
}

TEST(ShapeReplicatorFuzzReplay, SavedInputsKeepTheirPromises)
{
   fuzzReplay::replay("shapereplicatorupdate", fuzzShapeReplicatorUpdateTarget, 2);
}

// Checks the wire layout field by field with a reader that shares no code with the replicator.
// Most fields get a distinct value, so two that changed places would show, such as InnerRadiusX 1
// and InnerRadiusY 2.
TEST_F(ShapeReplicatorTest, GhostUpdateAgainstTheOutsideReader)
{
   fxShapeReplicator* from = server(
      "position = \"4 5 6\"; Seed = -3; ShapeCount = 2; ShapeRetries = 5; InnerRadiusX = 1; InnerRadiusY = 2;"
      "OuterRadiusX = 9; ShapeScaleMin = \"0.5 1 2\"; ShapeScaleMax = \"3 4 5\"; ShapeRotateMin = \"1 2 3\";"
      "ShapeRotateMax = \"10 20 30\"; OffsetZ = -2; AllowOnTerrain = 0; AllowOnWater = 1; AllowedTerrainSlope = -5;"
      "AlignToTerrain = 1; TerrainAlignment = \"2 3 4\"; HideReplications = 1; Interactions = 0;"
      "ShowPlacementArea = 0; PlacementAreaHeight = 7; PlacementColour = \"0 1 0 0.5\";");
   ASSERT_NE(from, nullptr);
   // The outside reader has no Huffman table: a name that does not compress travels as it is.
   from->mFieldData.shapeFile = StringTable::insert("Q:/ZX}{~.DTS");
   U32 bits = 0;
   std::map<std::string, std::string> got = readByReplicatorWire(from, fxShapeReplicator::ReplicationMask, "shapes", bits);
   ASSERT_FALSE(got.empty());

   // Built after the read, because bits is filled by it; that entry checks that the reader used up
   // as many bits as were written. OuterRadiusY 30 comes from server(), not from the fields above.
   // The colour travels as bytes: 0.5 x 255 = 127.5, sent as 128.
   const std::map<std::string, std::string> want = {
      {"px", "4"}, {"py", "5"}, {"pz", "6"}, {"Seed", "-3"}, {"ShapeCount", "2"}, {"ShapeRetries", "5"},
      {"ShapeFile", "Q:/ZX}{~.DTS"}, {"InnerRadiusX", "1"}, {"InnerRadiusY", "2"}, {"OuterRadiusX", "9"},
      {"OuterRadiusY", "30"}, {"ShapeScaleMin", "0.5,1,2"}, {"ShapeScaleMax", "3,4,5"},
      {"ShapeRotateMin", "1,2,3"}, {"ShapeRotateMax", "10,20,30"}, {"OffsetZ", "-2"}, {"AllowOnTerrain", "0"},
      {"AllowOnInteriors", "1"}, {"AllowOnStatics", "1"}, {"AllowOnWater", "1"}, {"AllowWaterSurface", "0"},
      {"AllowedTerrainSlope", "-5"}, {"AlignToTerrain", "1"}, {"TerrainAlignment", "2,3,4"},
      {"HideReplications", "1"}, {"Interactions", "0"}, {"ShowPlacementArea", "0"}, {"PlacementAreaHeight", "7"},
      {"PlacementColour", "0,255,0,128"}, {"bits", std::to_string(bits)},
   };
   // A field missing from the reply reads as an empty string through got[name], so it is reported
   // under its name and the loop goes on. Extra fields in the reply are not noticed.
   for (const auto& [name, value] : want)
      EXPECT_EQ(got[name], value) << name;
}
