// The object bin's delegate calls, and the terrain bin: cells through their own materials or one override,
// and the frame counters that count cells and draws and go back to zero when a frame starts.
#include "binTestSupport.h"
#include "../sceneTestObjects.h"
#include "console/console.h"
#include "sceneGraph/renderInstance/renderMeshMgr.h"
#include "sceneGraph/renderInstance/renderObjectMgr.h"
#include "sceneGraph/renderInstance/renderTerrainMgr.h"
#include "terrain/terrCellMaterial.h"

#include <gtest/gtest.h>

using namespace renderTest;

namespace
{
   struct DrawingObject
   {
      std::vector<std::string>* log;
      void render(ObjectRenderInst* inst, SceneState*, BaseMatInstance* overrideMat)
      {
         log->push_back("object " + std::to_string(inst->primaryKey) + (overrideMat ? " with override" : ""));
      }
   };

   /// A cell material of a given number of passes that logs through the device.
   class RecordingCellMaterial : public TerrainCellMaterial
   {
   public:
      RecordingCellMaterial(gfxtest::LoggingDevice& device, U32 passes) : mDevice(device), mPasses(passes) {}
      void setTransformAndEye(const MatrixF& objectToWorld, const MatrixF&, const MatrixF&, F32 farPlane) override
      {
         // Element 3 of the matrix is the x translation, which the fixture's cell() sets to the
         // cell's id, so the line names the cell. The far plane shows as 0 when render is given no
         // state.
         mDevice.log("cell transform " + std::to_string(S32(objectToWorld[3])) + " far " +
                     std::to_string(S32(farPlane)));
      }
      bool setupPass(const SceneState*, const SceneDrawData& data) override
      {
         // mPass runs up from -1 and falls back to -1 together with the false that ends the loop.
         // With two passes the calls give pass 0, pass 1, then false, and the next cell starts at
         // pass 0 again. The caller therefore has to call until it gets false; leaving early would
         // make the next cell start in the middle.
         if (mPass + 1 >= S32(mPasses))
         {
            mPass = -1;
            return false;
         }
         ++mPass;
         mDevice.log("cell pass " + std::to_string(mPass) + " object " + std::to_string(S32(data.objTrans[3])));
         return true;
      }

   private:
      gfxtest::LoggingDevice& mDevice;
      U32 mPasses;
      S32 mPass = -1;
   };

   class RenderTerrainMgrTest : public BinTest
   {
   protected:
      void SetUp() override
      {
         BinTest::SetUp();
         bin = new RenderTerrainMgr;
         pass->addManager(bin);
      }

      // The id goes into the vertex buffer number, the primitive and the x translation, so cell 1
      // logs "object 1", "vb 21" and "draw 1" and a mix-up between cells would show. It must be a
      // valid index into the fixture's primitive array.
      TerrainRenderInst* cell(U32 id, TerrainCellMaterial* cellMat, BaseMatInstance* base = nullptr)
      {
         TerrainRenderInst* ri = pass->allocInst<TerrainRenderInst>();
         ri->type = RenderPassManager::RIT_Terrain.getHashCaseInsensitive();
         ri->vertexBuffer = vertexBuffer(20 + id)->getPointer();
         ri->primitiveBuffer = primitives.getPointer();
         ri->prim = primitives->mPrimitiveArray[id];
         ri->mat = base;
         ri->cellMat = cellMat;
         MatrixF world(true);
         world.setColumn(3, Point3F(F32(id), 0, 0));
         ri->objectToWorld = pass->allocMatrix(world);
         return ri;
      }

      S32 var(const char* name) { return dAtoi(Con::getVariable(name)); }

      RenderTerrainMgr* bin = nullptr;
   };
}

TEST(RenderObjectMgr, CallsEachDelegateInSortedOrderWithTheOverrideMaterial)
{
   // This test makes no device: the object bin only forwards to delegates, so pass and bin are
   // made by hand. The pass is registered here and has to be deleted by the test at its end.
   RenderObjectMgr* bin = new RenderObjectMgr;
   RenderPassManager* pass = new RenderPassManager;
   pass->registerObject();
   pass->addManager(bin);
   std::vector<std::string> log;
   DrawingObject object{&log};
   // Added as 5, 10, 7 so that neither the order of adding nor its reverse equals the expected 10,
   // 7, 5: the sort puts larger keys first.
   for (U32 key : {5u, 10u, 7u})
   {
      ObjectRenderInst* ri = pass->allocRenderInst();
      ri->type = RenderPassManager::RIT_Object.getHashCaseInsensitive();
      ri->primaryKey = key;
      ri->renderDelegate.bind(&object, &DrawingObject::render);
      pass->addInst(ri);
   }
   ObjectRenderInst* silent = pass->allocRenderInst(); // no delegate: nothing to call
   silent->type = RenderPassManager::RIT_Object.getHashCaseInsensitive();
   pass->addInst(silent);

   bin->sort();
   bin->render(nullptr);
   EXPECT_EQ(log, (std::vector<std::string>{"object 10", "object 7", "object 5"}));

   StubMatInstance overrideMat;
   // Rendering does not use up the instances, so the same three are drawn again in sorted order
   // without another sort, now with the override handed to each delegate.
   bin->setOverrideMaterial(&overrideMat);
   log.clear();
   bin->render(nullptr);
   EXPECT_EQ(log,
             (std::vector<std::string>{"object 10 with override", "object 7 with override", "object 5 with override"}));
   pass->deleteObject();
}

TEST(RenderBinRecords, ABinGivenAnotherKindsTypeNameTakesNoneOfThoseRecordsAndWarnsOnce)
{
   // Scripts choose a bin's type: a mesh bin named after objects, or an object bin named after meshes,
   // must not read the other record as its own (the object record is smaller than a mesh's).
   RenderPassManager* pass = new RenderPassManager;
   pass->registerObject();
   RenderMeshMgr* meshBin = new RenderMeshMgr(RenderPassManager::RIT_Object, 1.0f, 1.0f);
   RenderObjectMgr* objectBin = new RenderObjectMgr(RenderPassManager::RIT_Mesh, 1.0f, 1.0f);
   pass->addManager(meshBin);
   pass->addManager(objectBin);

   std::vector<std::string> warnings;
   {
      ConsoleCapture console;
      // Two rounds offer each bin two foreign records, four in all, so a warning per record would
      // give four lines instead of two.
      for (int round = 0; round < 2; ++round)
      {
         ObjectRenderInst* object = pass->allocRenderInst();
         object->type = RenderPassManager::RIT_Object.getHashCaseInsensitive();
         pass->addInst(object);
         MeshRenderInst* mesh = pass->allocInst<MeshRenderInst>();
         mesh->type = RenderPassManager::RIT_Mesh.getHashCaseInsensitive();
         pass->addInst(mesh);
      }
      for (const std::string& line : console.lines())
         if (line.find("another kind of record") != std::string::npos)
            warnings.push_back(line);
   }

   EXPECT_TRUE(meshBin->getElementList().empty());
   EXPECT_TRUE(objectBin->getElementList().empty());
   ASSERT_EQ(warnings.size(), 2u) << "one warning per bin";
   EXPECT_NE(warnings[0].find("RenderMeshMgr: the \"Object\" instances are another kind of record"), std::string::npos)
      << warnings[0];
   EXPECT_NE(warnings[1].find("RenderObjectMgr: the \"Mesh\" instances"), std::string::npos) << warnings[1];
   pass->renderPass(nullptr);
   pass->deleteObject();
}

TEST_F(RenderTerrainMgrTest, CellsDrawThroughTheirOwnMaterialsAndTheCountersCountThem)
{
   RecordingCellMaterial twoPasses(*device, 2), onePass(*device, 1);
   pass->addInst(cell(0, &twoPasses));
   pass->addInst(cell(1, &onePass));
   pass->addInst(cell(2, nullptr)); // a cell without a material is counted and not drawn
   EXPECT_EQ(bin->getInstances().size(), 3u);

   // Starting the scene is what sets the counters to zero, so it comes before the first render;
   // its own calls are then dropped from the log.
   device->beginScene();
   device->takeCalls();
   bin->sort(); // keeps the order of adding
   bin->render(nullptr);
   EXPECT_EQ(batchLog(), (std::vector<std::string>{"enterDebugEvent RenderTerrainMgr_Render", "cell transform 0 far 0",
                                                   "cell pass 0 object 0", "vb 20", "draw 0", "cell pass 1 object 0",
                                                   "draw 0", "cell transform 1 far 0", "cell pass 0 object 1", "vb 21",
                                                   "draw 1", "leaveDebugEvent"}));
   EXPECT_EQ(var("$TerrainBlock::cellsRendered"), 3);
   // Two draws for cell 0, one for cell 1 and none for cell 2 make 3. cellsRendered is 3 as well,
   // but by counting cells, whatever number of passes they take.
   EXPECT_EQ(var("$TerrainBlock::drawCalls"), 3);
   EXPECT_EQ(var("$TerrainBlock::overrideCells"), 0);

   bin->render(nullptr);
   EXPECT_EQ(var("$TerrainBlock::cellsRendered"), 6) << "the counters run for the whole frame";
   device->endScene();
   device->beginScene();
   EXPECT_EQ(var("$TerrainBlock::cellsRendered"), 0);
   EXPECT_EQ(var("$TerrainBlock::drawCalls"), 0);
   device->endScene();

   // The three instances outlasted two renders; the clear is what removes them from the bin.
   pass->clear();
   EXPECT_TRUE(bin->getInstances().empty());
}

TEST_F(RenderTerrainMgrTest, AnOverrideMaterialDrawsEveryCellInItsPassesAndNullDrawsNothing)
{
   RecordingCellMaterial cellMat(*device, 1);
   StubMatInstance base;
   // With two passes the override draws all cells in pass 0, then all in pass 1. That is the
   // reverse nesting of the cells' own materials, where one cell finishes its passes before the
   // next starts, and it makes the buffers alternate 20, 21, 20, 21.
   RecordingMatInstance* overrideMat = mat("O", nullptr, &formatA, 2);
   BaseMatInstance* offered = nullptr;
   BaseMatInstance* answer = overrideMat;
   struct Override
   {
      // Pointers to the test's variables, so the answer can be changed to null later without
      // binding the delegate again.
      BaseMatInstance** offered;
      BaseMatInstance** answer;
      BaseMatInstance* map(BaseMatInstance* m)
      {
         *offered = m;
         return *answer;
      }
   } mapping{&offered, &answer};
   bin->getMatOverrideDelegate().bind(&mapping, &Override::map);

   pass->addInst(cell(0, &cellMat, &base));
   pass->addInst(cell(1, &cellMat, &base));
   device->beginScene();
   device->takeCalls();
   bin->render(nullptr);
   EXPECT_EQ(offered, &base) << "the override is offered the first cell's base material";
   EXPECT_EQ(batchLog(), (std::vector<std::string>{"enterDebugEvent RenderTerrainMgr_Render",
                                                   "O pass 0",
                                                   "O sceneInfo 1",
                                                   "O transforms 0",
                                                   "vb 20",
                                                   "draw 0",
                                                   "O sceneInfo 1",
                                                   "O transforms 1",
                                                   "vb 21",
                                                   "draw 1",
                                                   "O pass 1",
                                                   "O sceneInfo 1",
                                                   "O transforms 0",
                                                   "vb 20",
                                                   "draw 0",
                                                   "O sceneInfo 1",
                                                   "O transforms 1",
                                                   "vb 21",
                                                   "draw 1",
                                                   "leaveDebugEvent"}));
   // Cells drawn by an override go to their own counter, two cells times two passes giving 4, and
   // leave cellsRendered alone.
   EXPECT_EQ(var("$TerrainBlock::overrideCells"), 4);
   EXPECT_EQ(var("$TerrainBlock::cellsRendered"), 0);

   // A null answer leaves nothing between the two debug events; the bin does not fall back on the
   // cells' own material. The next list holds only this render's calls because the earlier
   // batchLog emptied the log.
   answer = nullptr;
   bin->render(nullptr);
   EXPECT_EQ(batchLog(), (std::vector<std::string>{"enterDebugEvent RenderTerrainMgr_Render", "leaveDebugEvent"}));
   device->endScene();
}
