// The mesh bin: which instances it takes, and its batching as call logs over tables of runs: one pass loop
// per run of equal material definition, vertex format and misc texture, every pass drawing the run, texture
// stages only when a lightmap, cube map or reflection changes, the override material, and material-less
// draws with their culling state.
#include "binTestSupport.h"
#include "sceneGraph/renderInstance/renderMeshMgr.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"

#include <gtest/gtest.h>

using namespace renderTest;

namespace
{
   struct MatRow
   {
      const char* label;
      U32 definition; ///< materials with the same number share one Material
      bool formatB;
      U32 passes;
   };

   // One mesh to offer. Only the material and the misc texture take part in splitting runs;
   // lightmap, reflection and cubemap are there to change the texture stages inside a run.
   struct Element
   {
      const char* mat; ///< null: no material
      const char* misc = nullptr;
      const char* lightmap = nullptr;
      const char* reflection = nullptr;
      bool cubemap = false;
   };

   struct MeshRun
   {
      const char* what;
      std::vector<MatRow> mats;
      std::vector<Element> elements;
      std::vector<std::string> log;
   };

   class RenderMeshMgrTest : public BinTest
   {
   protected:
      void SetUp() override
      {
         BinTest::SetUp();
         bin = new RenderMeshMgr;
         pass->addManager(bin);
         cube = device->createCubemap();
      }
      void TearDown() override
      {
         // The handle is a member, so without this line its reference would live on until the
         // fixture is destroyed, after the base has been torn down.
         cube = nullptr;
         BinTest::TearDown();
      }

      /// Offers the run's elements in order (equal primary keys, ascending secondary) and renders the bin.
      std::vector<std::string> render(const MeshRun& run, SceneState* state = nullptr)
      {
         std::map<std::string, BaseMatInstance*> byLabel;
         std::map<U32, Material*> definitions;
         for (const MatRow& row : run.mats)
         {
            // The reference points into the map: an unseen number yields a null entry, which is
            // filled here and found again by later rows. Rows A and A2, both numbered 1, thus get
            // one Material but two instances.
            Material*& definition = definitions[row.definition];
            if (!definition)
               definition = material();
            byLabel[row.label] = mat(row.label, definition, row.formatB ? &formatB : &formatA, row.passes);
         }
         for (U32 id = 0; id < run.elements.size(); ++id)
         {
            const Element& e = run.elements[id];
            // The index is the mesh's identity in the log: the third element shows up as
            // "transforms 2" and "draw 2" wherever it lands.
            MeshRenderInst* ri = mesh(id, e.mat ? byLabel.at(e.mat) : nullptr, 0);
            ri->miscTexture = e.misc ? texture(e.misc) : nullptr;
            ri->lightmap = e.lightmap ? texture(e.lightmap) : nullptr;
            ri->reflectionTexture = e.reflection ? texture(e.reflection) : nullptr;
            ri->cubemap = e.cubemap ? cube.getPointer() : nullptr;
            pass->addInst(ri);
         }
         device->setVertexBuffer(nullptr); // so that each run's log shows its first vertex buffer bind
         // The unbinding has to be applied before takeCalls empties the log, or it could turn up
         // among the run's own calls.
         device->updateStates();
         device->takeCalls();
         bin->sort();
         bin->render(state);
         std::vector<std::string> log = batchLog();
         // Tables call this repeatedly on one fixture, so each run has to start from an empty pass
         // and not with its predecessor's meshes.
         pass->clear();
         return log;
      }

      RenderMeshMgr* bin = nullptr;
      GFXCubemapHandle cube;
   };

   const char* const Enter = "enterDebugEvent RenderMeshMgr_Render";
   const char* const Leave = "leaveDebugEvent";
}

// Type names are compared by a case-insensitive hash, so "mesh" is taken like "Mesh". The
// translucent flag alone turns away a mesh of the right type.
TEST_F(RenderMeshMgrTest, TakesNonTranslucentInstancesOfItsTypeOnly)
{
   struct Case
   {
      const char* type;
      bool translucent;
      bool taken;
   } cases[] = {{"Mesh", false, true}, {"mesh", false, true}, {"Mesh", true, false}, {"Interior", false, false},
                {"Translucent", true, false}};
   for (const Case& c : cases)
   {
      RenderInst* ri = pass->allocInst<MeshRenderInst>();
      ri->type = String(c.type).getHashCaseInsensitive();
      ri->translucent = c.translucent;
      EXPECT_EQ(bin->addElement(ri) != RenderBinManager::NotTaken, c.taken) << c.type << " " << c.translucent;
   }

   // A mesh bin made for another type takes that type.
   RenderMeshMgr* interiors = new RenderMeshMgr(RenderPassManager::RIT_Interior, 1, 1);
   pass->addManager(interiors);
   RenderInst* ri = pass->allocInst<MeshRenderInst>();
   ri->type = RenderPassManager::RIT_Interior.getHashCaseInsensitive();
   EXPECT_EQ(interiors->addElement(ri), 0);
}

TEST_F(RenderMeshMgrTest, RunsOfEqualMaterialFormatAndMiscTextureShareOnePassLoop)
{
   // A run is a stretch of neighbours, not a global grouping: A, A2, A opens three pass loops
   // although the first and last are equal. Inside a run the first instance does the work, so the
   // mesh offered with A' is logged as "A transforms 1". With two passes over two meshes the order
   // is pass 0 with draws 0 and 1, then pass 1 with draws 0 and 1. In the last row elements 1 and
   // 4 repeat their predecessor's textures, which leaves five textureStages lines for seven draws.
   const MeshRun runs[] = {
      {"a run per material",
       {{"A", 1, false, 1}, {"B", 2, false, 1}},
       {{"A"}, {"A"}, {"B"}},
       {Enter, "A pass 0", "A transforms 0", "A sceneInfo 1", "vb 10", "draw 0", "A transforms 1", "A sceneInfo 1",
        "draw 1", "B pass 0", "B transforms 2", "B sceneInfo 1", "draw 2", Leave}},
      {"another vertex format breaks the run",
       {{"A", 1, false, 1}, {"A2", 1, true, 1}},
       {{"A"}, {"A2"}, {"A"}},
       {Enter, "A pass 0", "A transforms 0", "A sceneInfo 1", "vb 10", "draw 0", "A2 pass 0", "A2 transforms 1",
        "A2 sceneInfo 1", "draw 1", "A pass 0", "A transforms 2", "A sceneInfo 1", "draw 2", Leave}},
      {"two instances of one definition and format are one run",
       {{"A", 1, false, 1}, {"A'", 1, false, 1}},
       {{"A"}, {"A'"}},
       {Enter, "A pass 0", "A transforms 0", "A sceneInfo 1", "vb 10", "draw 0", "A transforms 1", "A sceneInfo 1",
        "draw 1", Leave}},
      {"another misc texture breaks the run",
       {{"A", 1, false, 1}},
       {{"A", "t1"}, {"A", "t1"}, {"A", "t2"}},
       {Enter, "A pass 0", "A transforms 0", "A sceneInfo 1", "vb 10", "draw 0", "A transforms 1", "A sceneInfo 1",
        "draw 1", "A pass 0", "A transforms 2", "A sceneInfo 1", "draw 2", Leave}},
      {"two passes draw the run twice",
       {{"A", 1, false, 2}, {"B", 2, false, 1}},
       {{"A"}, {"A"}, {"B"}},
       {Enter, "A pass 0", "A transforms 0", "A sceneInfo 1", "vb 10", "draw 0", "A transforms 1", "A sceneInfo 1",
        "draw 1", "A pass 1", "A transforms 0", "A sceneInfo 1", "draw 0", "A transforms 1", "A sceneInfo 1",
        "draw 1", "B pass 0", "B transforms 2", "B sceneInfo 1", "draw 2", Leave}},
      {"texture stages only when lightmap, cube map or reflection change",
       {{"A", 1, false, 1}},
       {{"A", nullptr, "L1"}, {"A", nullptr, "L1"}, {"A", nullptr, "L2"}, {"A", nullptr, nullptr, "R1"},
        {"A", nullptr, nullptr, "R1"}, {"A", nullptr, nullptr, "R1", true}, {"A"}},
       {Enter, "A pass 0", "A transforms 0", "A sceneInfo 1", "A textureStages lm=L1 refl=null cube=null", "vb 10",
        "draw 0", "A transforms 1", "A sceneInfo 1", "draw 1", "A transforms 2", "A sceneInfo 1",
        "A textureStages lm=L2 refl=null cube=null", "draw 2", "A transforms 3", "A sceneInfo 1",
        "A textureStages lm=null refl=R1 cube=null", "draw 3", "A transforms 4", "A sceneInfo 1", "draw 4",
        "A transforms 5", "A sceneInfo 1", "A textureStages lm=null refl=R1 cube=set", "draw 5", "A transforms 6",
        "A sceneInfo 1", "A textureStages lm=null refl=null cube=null", "draw 6", Leave}},
   };
   for (const MeshRun& run : runs)
      EXPECT_EQ(render(run), run.log) << run.what;
}

TEST_F(RenderMeshMgrTest, AnOverrideMapsEachMaterialAndANullAnswerSkipsTheInstance)
{
   RecordingMatInstance* c = mat("C", material(), &formatA);
   const MeshRun run{"override", {{"A", 1, false, 1}, {"B", 2, false, 1}}, {{"A"}, {"B"}, {"A"}}, {}};
   struct Override
   {
      BaseMatInstance* to;
      BaseMatInstance* map(BaseMatInstance* m)
      {
         // The cast holds because the run's materials all come from mat, which makes
         // RecordingMatInstance objects; a stub material offered here would break it.
         return static_cast<RecordingMatInstance*>(m)->label() == "A" ? to : nullptr;
      }
   } mapping{c};
   // The delegate keeps the address of a local, so the bin may render with it only within this
   // test body.
   bin->getMatOverrideDelegate().bind(&mapping, &Override::map);
   // B's instance is skipped, and it ends C's run: its material after the override is none.
   EXPECT_EQ(render(run), (std::vector<std::string>{Enter, "C pass 0", "C transforms 0", "C sceneInfo 1", "vb 10",
                                                    "draw 0", "C pass 0", "C transforms 2", "C sceneInfo 1", "draw 2",
                                                    Leave}));
}

TEST_F(RenderMeshMgrTest, MaterialLessMeshesCullCounterClockwiseOrClockwiseInReflectionsWithTheMiscTexture)
{
   SceneGraph graph(true);
   struct Case
   {
      S32 passType;
      GFXCullMode cull;
   } cases[] = {{SceneState::DiffusePass, GFXCullCCW}, {SceneState::ReflectPass, GFXCullCW},
                {SceneState::ShadowPass, GFXCullCCW}};
   for (const Case& c : cases)
   {
      // The pass type in the state is what picks the culling, so this test cannot use the null
      // state the others pass.
      SceneState state(nullptr, &graph, c.passType, 0, Frustum(), RectI(0, 0, 640, 480), true, false);
      const MeshRun run{"no material", {}, {{nullptr, "rock"}, {nullptr, "moss"}}, {}};
      const std::vector<std::string> log = render(run, &state);
      // The size is asserted first because log[2] is read next. Eight lines are the two events,
      // one buffer bind, one state block, and a texture and a draw for each of the two meshes.
      ASSERT_EQ(log.size(), 8u) << c.passType << ": " << ::testing::PrintToString(log);
      // The block's number is not fixed by the test: the prefix is checked, then the line itself
      // is put into the expected list.
      EXPECT_EQ(log[2].rfind("setStateBlock block", 0), 0u) << log[2];
      EXPECT_EQ(log, (std::vector<std::string>{Enter, "vb 10", log[2], "setTexture 0 rock", "draw 0",
                                               "setTexture 0 moss", "draw 1", Leave}))
         << c.passType;
      const GFXStateBlockDesc& desc = device->currentStateBlock()->getDesc();
      EXPECT_TRUE(desc.cullDefined);
      EXPECT_EQ(desc.cullMode, c.cull) << c.passType;
      EXPECT_TRUE(desc.samplersDefined);
      EXPECT_EQ(desc.samplers[0].addressModeU, GFXAddressWrap);
      EXPECT_EQ(desc.samplers[0].magFilter, GFXTextureFilterLinear);
   }
}

TEST_F(RenderMeshMgrTest, AnEmptyBinRendersNothingAndIssuesNoDebugEvents)
{
   // Setting up the fixture may have logged calls, such as making the cube map; they must not
   // count against the empty render.
   device->takeCalls();
   bin->render(nullptr);
   EXPECT_TRUE(device->takeCalls().empty());
}
