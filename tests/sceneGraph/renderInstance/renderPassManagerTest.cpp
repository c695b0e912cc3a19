// The render pass manager: bins filed by their orders, every instance offered to every add-list bin, the
// frame's sort-render-clear with the render-bin signal around each bin, the per-frame allocator, the
// matrices, the depth target by adapter type, the script methods, and the state token and its bin.
#include "console/consoleCapture.h"
#include "core/stringTable.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureProfile.h"
#include "math/mSceneMatrices.h"
#include "renderTestSupport.h"
#include "sceneGraph/renderInstance/renderPassStateToken.h"

#include <gtest/gtest.h>

using namespace renderTest;

namespace
{
   // One row of the filing test's table. The label identifies the bin in the expected lists; the
   // two orders go straight to the RecordingBin constructor and decide its place in the render
   // list and the add list.
   struct BinRow
   {
      const char* label;
      F32 renderOrder;
      F32 processAddOrder;
   };

   // Reads the lists as text so that expected orders can be written as plain strings. The cast is
   // unchecked: each bin in the list must be a RecordingBin, so don't call this on a pass that
   // holds a RenderPassStateBin or a script-made bin.
   std::vector<std::string> labels(const Vector<RenderBinManager*>& bins)
   {
      std::vector<std::string> out;
      for (RenderBinManager* bin : bins)
         out.push_back(static_cast<RecordingBin*>(bin)->label);
      return out;
   }

   // The instance comes from the pass's own allocator, so no test frees it, and it must not be
   // used after the pass is cleared. Its type is the case-insensitive hash of the name, which is
   // how "mesh" here can match a bin made for RIT_Mesh.
   RenderInst* inst(RenderPassManager* pass, const char* typeName, U32 primary = 0, U32 secondary = 0)
   {
      RenderInst* ri = pass->allocInst<RenderInst>();
      ri->type = String(typeName).getHashCaseInsensitive();
      ri->primaryKey = primary;
      ri->secondaryKey = secondary;
      return ri;
   }

   // A free function rather than a lambda, so that the same address can be given to notify and
   // later to remove. It casts without a check, so while it is connected the rendered bins must
   // all be RecordingBins.
   void logBinEvent(RenderBinManager* bin, const SceneState*, bool begin)
   {
      binLog().push_back(std::string(begin ? "begin " : "end ") + static_cast<RecordingBin*>(bin)->label);
   }

   class RenderPassManagerTest : public RenderTest
   {
   };
}

TEST_F(RenderPassManagerTest, BinsAreFiledBeforeTheFirstStrictlyGreaterOrderAndNeverAddBinsAreNotOffered)
{
   // The first case mixes the orders. For rendering, a(1) is filed, b(0.5) goes before it, c(1)
   // finds nothing greater and goes last, d(0.5) stops before a and so lands behind b, and e(2)
   // goes last: b d a c e. For adding, c(0.5) goes before a(1), e(1) passes its equal a and stops
   // before b(2), and d is left out: c a e b. The next two cases are all ties, which keep the
   // order of adding, and a full reversal.
   struct Case
   {
      std::vector<BinRow> bins;
      std::vector<std::string> renderOrder;
      std::vector<std::string> addOrder;
   } cases[] = {
      {{{"a", 1, 1}, {"b", 0.5f, 2}, {"c", 1, 0.5f}, {"d", 0.5f, RenderPassManager::NeverAdd}, {"e", 2, 1}},
       {"b", "d", "a", "c", "e"},
       {"c", "a", "e", "b"}},
      {{{"x", 1, 1}, {"y", 1, 1}, {"z", 1, 1}}, {"x", "y", "z"}, {"x", "y", "z"}},
      {{{"p", 3, 3}, {"q", 2, 2}, {"r", 1, 1}}, {"r", "q", "p"}, {"r", "q", "p"}},
      // -1e30 is the only order that keeps a bin out; the one just above it is offered instances.
      {{{"m", 1, -1e29f}, {"n", 1, RenderPassManager::NeverAdd}}, {"m", "n"}, {"m"}},
   };
   // Each case gets its own pass, since bins left from an earlier row would show up in the
   // expected lists.
   for (const Case& c : cases)
   {
      RenderPassManager* pass = makePass();
      for (const BinRow& bin : c.bins)
         pass->addManager(new RecordingBin(bin.label, RenderPassManager::RIT_Mesh, bin.renderOrder, bin.processAddOrder));
      EXPECT_EQ(labels(pass->getRenderBins()), c.renderOrder);
      EXPECT_EQ(labels(pass->getAddBins()), c.addOrder);
      // Walks the render list and not the add list, because the render list also holds the bins
      // with NeverAdd.
      for (RenderBinManager* bin : pass->getRenderBins())
      {
         EXPECT_TRUE(bin->isProperlyAdded()) << "addManager registers the bin";
         EXPECT_EQ(bin->getRenderPass(), pass);
      }
   }
}

TEST_F(RenderPassManagerTest, EveryAddListBinIsAskedForEachInstanceWhateverEarlierBinsAnswered)
{
   // Two bins share a type on either side of one with another type, so a pass that stopped at the
   // first taker would leave "add mesh2 taken" out of the log.
   RenderPassManager* pass = makePass();
   pass->addManager(new RecordingBin("mesh1", RenderPassManager::RIT_Mesh, 1, 1));
   pass->addManager(new RecordingBin("object", RenderPassManager::RIT_Object, 1, 2));
   pass->addManager(new RecordingBin("mesh2", RenderPassManager::RIT_Mesh, 1, 3));
   pass->addManager(new RecordingBin("never", RenderPassManager::RIT_Mesh, 1, RenderPassManager::NeverAdd));

   pass->addInst(inst(pass, "mesh")); // type names hash without regard to letter case
   pass->addInst(inst(pass, "Object"));
   pass->addInst(inst(pass, "Sky"));
   EXPECT_EQ(binLog(), (std::vector<std::string>{"add mesh1 taken", "add object refused", "add mesh2 taken",
                                                 "add mesh1 refused", "add object taken", "add mesh2 refused",
                                                 "add mesh1 refused", "add object refused", "add mesh2 refused"}));
   // The two counters measure different things although both end at 3. Offered counts instances;
   // acceptances count bins that took one: the mesh instance is taken twice, the object once, the
   // Sky instance by none, so 2 + 1 + 0.
   EXPECT_EQ(pass->getInstancesOffered(), 3u);
   EXPECT_EQ(pass->getAcceptances(), 3u) << "the Sky instance no bin takes moves no counter";
   // All four bins have render order 1, so they stand in the order they were added and index 3 is
   // the bin "never".
   EXPECT_EQ(pass->getRenderBins()[3]->getElementList().size(), 0u);
}

TEST_F(RenderPassManagerTest, RenderPassSortsRendersInOrderInsideTheSignalThenClearsAndASecondRenderDrawsNothing)
{
   RenderPassManager* pass = makePass();
   // The later bin is added first, so the expected log can come only from the render orders 2 and
   // 0.5, not from the order of adding.
   pass->addManager(new RecordingBin("late", RenderPassManager::RIT_Mesh, 2, 1));
   pass->addManager(new RecordingBin("early", RenderPassManager::RIT_Mesh, 0.5f, 1));
   pass->addInst(inst(pass, "Mesh"));
   pass->addInst(inst(pass, "Mesh"));
   // Drops the "add" lines logged by the two addInst calls, so that the comparison below starts
   // with the sort.
   binLog().clear();

   // The signal is reached through a static function and is not tied to this pass, so the handler
   // has to be removed again below or it would go on logging for passes in later tests.
   RenderPassManager::getRenderBinSignal().notify(&logBinEvent);
   pass->renderPass(nullptr);
   // A bare render neither sorts nor clears. It shows what renderPass left behind: the bins are
   // still visited between their signals, but the number after each label, the element count,
   // falls from 2 to 0.
   pass->render(nullptr);
   RenderPassManager::getRenderBinSignal().remove(&logBinEvent);

   EXPECT_EQ(binLog(), (std::vector<std::string>{"sort early", "sort late", "begin early", "render early 2",
                                                 "end early", "begin late", "render late 2", "end late",
                                                 "clear early", "clear late", "begin early", "render early 0",
                                                 "end early", "begin late", "render late 0", "end late"}));
}

TEST_F(RenderPassManagerTest, RenderingRestoresTheDeviceMatricesAndUnbindsEverySampler)
{
   // A bin that leaves the device as dirty as it can: world and projection both replaced, and a
   // texture on every sampler. Whatever is in order afterwards was put right by the pass, since
   // this bin restores nothing.
   struct MessyBin : RecordingBin
   {
      using RecordingBin::RecordingBin;
      GFXTexHandle texture;
      void render(SceneState*) override
      {
         MatrixF moved(true);
         moved.setColumn(3, Point3F(5, 6, 7));
         GFX->setWorldMatrix(moved);
         GFX->setProjectionMatrix(moved);
         for (U32 stage = 0; stage < GFX->getNumSamplers(); ++stage)
            GFX->setTexture(stage, texture);
      }
   };
   RenderPassManager* pass = makePass();
   MessyBin* bin = new MessyBin("messy", RenderPassManager::RIT_Mesh, 1, 1);
   // The texture must be a real one. With a null handle the bin would bind nothing, and the check
   // for unbound samplers would prove little.
   bin->texture.set(4, 4, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "test", 1, 0);
   pass->addManager(bin);

   // World and projection differ from each other and from the bin's matrix at (5, 6, 7), so a
   // swapped or skipped restore fails the comparison.
   MatrixF world(true), projection(true);
   world.setColumn(3, Point3F(1, 2, 3));
   projection.setColumn(3, Point3F(0, 0, 9));
   device->setWorldMatrix(world);
   device->setProjectionMatrix(projection);
   pass->render(nullptr);

   EXPECT_EQ(device->getWorldMatrix(), world);
   EXPECT_EQ(device->getProjectionMatrix(), projection);
   // Throws away the calls logged so far. updateStates then sends the pending sampler state, so
   // the list examined below holds what the render left to be applied, and each stage must appear
   // in it with a null texture.
   device->takeCalls();
   device->updateStates();
   const std::vector<std::string> calls = device->takeCalls();
   for (U32 stage = 0; stage < device->getNumSamplers(); ++stage)
      EXPECT_NE(std::find(calls.begin(), calls.end(), "setTexture " + std::to_string(stage) + " null"), calls.end())
         << "stage " << stage;
}

TEST_F(RenderPassManagerTest, InstancesComeClearedFromTheAllocatorWhoseFirstChunkIsKeptByClear)
{
   RenderPassManager* pass = makePass();
   MeshRenderInst* first = pass->allocInst<MeshRenderInst>();
   EXPECT_EQ(first->visibility, 1.0f);
   // The three fields are given values a fresh instance does not have, so that stale memory would
   // be noticed when the same address is handed out again.
   first->visibility = 0.25f;
   first->primaryKey = 77;
   // The pointer is only a non-null pattern and is never followed.
   first->matInst = reinterpret_cast<BaseMatInstance*>(first);
   // A MatrixF is sixteen floats, 64 bytes, so 500 of them need 32000 bytes and the allocator has
   // to open at least one more chunk before the clear.
   for (U32 i = 0; i < 500; ++i) // well past one 16376-byte chunk
      pass->allocMatrix(MatrixF(true));
   pass->clear();

   MeshRenderInst* again = pass->allocInst<MeshRenderInst>();
   // The equal address shows the reuse, and it also means that every pointer handed out before a
   // clear is stale: first now names the new instance.
   EXPECT_EQ(again, first) << "the first chunk is kept, emptied";
   EXPECT_EQ(again->visibility, 1.0f);
   EXPECT_EQ(again->primaryKey, 0u);
   EXPECT_EQ(again->matInst, nullptr);

   // The kept chunk was partly filled with matrices before the clear, so an empty delegate and a
   // zero type can't be taken for granted from untouched memory.
   ObjectRenderInst* object = pass->allocRenderInst();
   EXPECT_FALSE(object->renderDelegate.isValid());
   EXPECT_EQ(object->type, 0u);

   MatrixF source(true);
   source.setColumn(3, Point3F(4, 5, 6));
   // The matrix is copied into the pass's allocator, so an instance can point at it after the
   // caller's local matrix is gone, until the pass is cleared.
   MatrixF* copy = pass->allocMatrix(source);
   EXPECT_NE(copy, &source);
   EXPECT_EQ(*copy, source);
}

TEST_F(RenderPassManagerTest, TheViewIsForcedEvenFromTheSameSourceAndKeptAsTheSceneView)
{
   RenderPassManager* pass = makePass();
   MatrixF view(true), projection(true);
   view.setColumn(3, Point3F(1, 0, 0));
   projection.setColumn(3, Point3F(0, 0, 2));
   // The flag selects the matrix: false is the view, true the projection. The same holds for
   // getMatrix.
   pass->setMatrix(false, view);
   pass->setMatrix(true, projection);
   EXPECT_EQ(*pass->getMatrix(false), view);
   EXPECT_EQ(*pass->getMatrix(true), projection);

   view.setColumn(3, Point3F(3, 0, 0)); // the same object, new contents
   // The address passed is the one from the first call. A matrix set that compared source pointers
   // to skip repeated work would keep the old translation of 1 instead of 3.
   pass->setMatrix(false, view);
   EXPECT_EQ(*pass->getMatrix(false), view);

   // A bin that drew with another view restores the scene's.
   MatrixF other(true);
   other.setColumn(3, Point3F(0, 8, 0));
   // These calls replace the current matrices without touching the stored scene ones, which is
   // what lets restoreSceneViewProjection bring both back.
   pass->getMatrixSet().setView(&other);
   pass->getMatrixSet().setProjection(&other);
   pass->getMatrixSet().restoreSceneViewProjection();
   EXPECT_EQ(*pass->getMatrix(false), view);
   EXPECT_EQ(*pass->getMatrix(true), projection);
}

TEST_F(RenderPassManagerTest, TheDepthTargetDependsOnTheAdapterType)
{
   // Direct3D: a held texture whatever its size, else the device's own depth-stencil surface.
   RenderPassManager* pass = makePass();
   EXPECT_EQ(pass->getDepthTargetTexture(), GFXTextureTarget::sDeviceDepthStencil);
   // 32x16 is deliberately far from the target's size, to show that on this adapter the size is
   // not compared.
   GFXTexHandle small(32, 16, GFXFormatD24S8, &GFXDefaultZTargetProfile, "test", 1, 0);
   pass->setDepthTargetTexture(small);
   EXPECT_EQ(pass->getDepthTargetTexture(), small.getPointer());
   pass->setDepthTargetTexture(GFXTextureTarget::sDeviceDepthStencil); // the marker is no texture to hold
   EXPECT_EQ(pass->getDepthTargetTexture(), GFXTextureTarget::sDeviceDepthStencil);
   // The pass and the local handle both refer to textures of the present device, so they are let
   // go before makeDevice puts another device in its place.
   pass->deleteObject();
   made.clear();
   small = nullptr;

   // OpenGL: a D24S8 texture of the active target's size, made once and remade when the size differs.
   makeDevice(OpenGL);
   pass = makePass();
   // Empties the call log, so that the single "allocTexture 640x480" expected below proves two
   // things: the first request made the texture, and the second reused it.
   device->takeCalls();
   GFXTextureObject* made1 = pass->getDepthTargetTexture();
   ASSERT_NE(made1, nullptr);
   ASSERT_NE(made1, GFXTextureTarget::sDeviceDepthStencil);
   EXPECT_EQ(made1->getWidth(), 640u);
   EXPECT_EQ(made1->getHeight(), 480u);
   EXPECT_EQ(made1->getFormat(), GFXFormatD24S8);
   EXPECT_EQ(made1->getProfile(), &GFXDefaultZTargetProfile);
   EXPECT_EQ(pass->getDepthTargetTexture(), made1);
   EXPECT_EQ(device->takeCalls(), std::vector<std::string>{"allocTexture 640x480"});

   // 320x200 does not match the 640x480 target, so the held texture is passed over and a new one
   // of the right size is returned. The 640x480 texture set after it is returned as it is, with no
   // replacement.
   GFXTexHandle wrongSize(320, 200, GFXFormatD24S8, &GFXDefaultZTargetProfile, "test", 1, 0);
   pass->setDepthTargetTexture(wrongSize);
   GFXTextureObject* made2 = pass->getDepthTargetTexture();
   EXPECT_NE(made2, wrongSize.getPointer());
   EXPECT_EQ(made2->getWidth(), 640u);
   GFXTexHandle rightSize(640, 480, GFXFormatD24S8, &GFXDefaultZTargetProfile, "test", 1, 0);
   pass->setDepthTargetTexture(rightSize);
   EXPECT_EQ(pass->getDepthTargetTexture(), rightSize.getPointer());
}

TEST_F(RenderPassManagerTest, ScriptMethodsCountFindAddAndRemoveBinsAndRefuseWhatIsNoBin)
{
   Con::evaluate("new RenderPassManager(TestRPM); new RenderBinManager(TestBinA) { binType = \"Mesh\"; "
                 "renderOrder = 0.5; }; new RenderBinManager(TestBinB); new SimObject(NotABin);");
   // Objects made by script have no C++ owner here, so each is handed to keep by name.
   for (const char* name : {"TestRPM", "TestBinA", "TestBinB", "NotABin"})
      keep(Sim::findObject(name));
   RenderPassManager* pass = dynamic_cast<RenderPassManager*>(Sim::findObject("TestRPM"));
   ASSERT_NE(pass, nullptr);

   // TestBinB is added first but has the default render order 1, so TestBinA with 0.5 is filed in
   // front of it and becomes index 0.
   Con::evaluate("TestRPM.addManager(TestBinB); TestRPM.addManager(TestBinA);");
   EXPECT_STREQ(Con::evaluate("return TestRPM.getManagerCount();"), "2");
   EXPECT_STREQ(Con::evaluate("return TestRPM.getManager(0) == TestBinA.getId();"), "1");
   EXPECT_STREQ(Con::evaluate("return TestRPM.getManager(0).getBinType();"), "Mesh");
   EXPECT_STREQ(Con::evaluate("return TestBinB.getBinType();"), "Custom");

   // With two bins the valid indices are 0 and 1, so -1 and 2 are the nearest values outside on
   // either side. Both give the text "-1" and a console message.
   for (const char* index : {"-1", "2"})
   {
      ConsoleCapture console;
      EXPECT_STREQ(Con::evaluatef("return TestRPM.getManager(%s);", index), "-1") << index;
      EXPECT_TRUE(console.contains("Set::getObject index out of range.")) << index;
   }
   // The arguments are an existing object of the wrong class, an unknown name and an unknown id.
   // Each must give exactly one error, quoting the argument as it was written, and leave the two
   // bins in place.
   for (const char* call : {"addManager", "removeManager"})
      for (const char* argument : {"NotABin", "NoSuchObject", "987654"})
      {
         ConsoleCapture console;
         Con::evaluatef("TestRPM.%s(%s);", call, argument);
         EXPECT_EQ(console.errors(), std::vector<std::string>{std::string("Object ") + argument +
                                                              " does not exist or is not a RenderBinManager"})
            << call << " " << argument;
         EXPECT_EQ(pass->getManagerCount(), 2u);
      }

   Con::evaluate("TestRPM.removeManager(TestBinA);");
   EXPECT_STREQ(Con::evaluate("return TestRPM.getManagerCount();"), "1");
   // Removing a bin does not delete it: it can still be found by name, but its pointer back to the
   // pass has been cleared.
   EXPECT_EQ(dynamic_cast<RenderBinManager*>(Sim::findObject("TestBinA"))->getRenderPass(), nullptr);
}

TEST_F(RenderPassManagerTest, ThePassDeletesItsBinsAndADeletedBinLeavesBothLists)
{
   RenderPassManager* pass = makePass();
   RecordingBin* a = new RecordingBin("a", RenderPassManager::RIT_Mesh, 1, 1);
   RecordingBin* b = new RecordingBin("b", RenderPassManager::RIT_Mesh, 2, 2);
   pass->addManager(a);
   pass->addManager(b);
   // The id is taken while the bin is alive. After the pass deletes it the pointer must not be
   // touched, and a lookup by id is how the deletion can be checked.
   const SimObjectId bId = b->getId();

   a->deleteObject();
   EXPECT_EQ(labels(pass->getRenderBins()), std::vector<std::string>{"b"});
   EXPECT_EQ(labels(pass->getAddBins()), std::vector<std::string>{"b"});

   // Adding a bin to a second pass takes it out of the first: one bin is never filed (or deleted) twice.
   RenderPassManager* other = makePass();
   other->addManager(b);
   EXPECT_EQ(pass->getManagerCount(), 0u);
   EXPECT_EQ(other->getManagerCount(), 1u);
   // Adding the bin again to the pass that already holds it must not file it a second time.
   other->addManager(b);
   EXPECT_EQ(other->getManagerCount(), 1u);

   // Deletes the second pass, which holds b by now, and b has to go with it.
   other->deleteObject();
   EXPECT_EQ(Sim::findObject(bId), nullptr);
}

namespace
{
   /// A token that holds its switch and logs what its bin asks of it.
   class RecordingToken : public RenderPassStateToken
   {
   public:
      void process(SceneState*, RenderPassStateBin*) override { binLog().push_back("process"); }
      void reset() override { binLog().push_back("reset"); }
      // Logs the request before storing it, so the log shows every call, even one that leaves the
      // switch as it was.
      void enable(bool enabled) override
      {
         binLog().push_back(enabled ? "enable true" : "enable false");
         mOn = enabled;
      }
      bool isEnabled() const override { return mOn; }

   private:
      bool mOn = false;
   };
}

TEST_F(RenderPassManagerTest, TheTokensEnabledTextIsTrueInAnyCaseOrANonZeroNumber)
{
   RecordingToken* token = keep(new RecordingToken);
   // The first two rows differ only in letter case, "2" and "-1" are non-zero numbers, and "x" and
   // the empty text are neither the word nor a number and so count as off.
   struct Case
   {
      const char* text;
      bool enabled;
   } cases[] = {{"TRUE", true}, {"true", true}, {"2", true}, {"-1", true}, {"0", false}, {"x", false}, {"", false},
                {"false", false}};
   for (const Case& c : cases)
   {
      binLog().clear();
      // Field names are passed as string table entries, hence the insert. Writing the field must
      // lead to exactly one enable call, even when the token is already in that state, as with the
      // second row.
      token->setDataField(StringTable::insert("enabled"), nullptr, c.text);
      EXPECT_EQ(binLog(), std::vector<std::string>{c.enabled ? "enable true" : "enable false"}) << c.text;
      EXPECT_STREQ(token->getDataField(StringTable::insert("enabled"), nullptr), c.enabled ? "true" : "false");
   }

   RenderPassStateToken* base = keep(new RenderPassStateToken);
   // Reading the field asks isEnabled instead of returning the text last written, so the base
   // class answers "false" straight after being set to "true".
   base->setDataField(StringTable::insert("enabled"), nullptr, "true");
   EXPECT_STREQ(base->getDataField(StringTable::insert("enabled"), nullptr), "false") << "the base is never enabled";

   binLog().clear();
   // The last row left the token off. From there enable gives on, the first toggle off, the second
   // on and disable off; a toggle reaches the token as an enable call with the opposite of its
   // present state.
   Con::evaluatef("%d.enable(); %d.toggle(); %d.toggle(); %d.disable();", token->getId(), token->getId(),
                  token->getId(), token->getId());
   EXPECT_EQ(binLog(), (std::vector<std::string>{"enable true", "enable false", "enable true", "enable false"}));
}

TEST_F(RenderPassManagerTest, AStateBinCallsItsTokenAtItsPlaceInTheRenderOrderAndIsNeverOffered)
{
   RenderPassManager* pass = makePass();
   pass->addManager(new RecordingBin("before", RenderPassManager::RIT_Custom, 0.5f, 1));
   RenderPassStateBin* stateBin = new RenderPassStateBin;
   stateBin->setRenderOrder(1.0f);
   pass->addManager(stateBin);
   pass->addManager(new RecordingBin("after", RenderPassManager::RIT_Custom, 2, 1));
   // Three bins were added but two are in the add list: a state bin is made with the NeverAdd
   // order.
   EXPECT_EQ(pass->getAddBins().size(), 2u);

   // Without a token it renders and clears without effect.
   pass->addInst(inst(pass, "Custom"));
   binLog().clear();
   pass->renderPass(nullptr);
   EXPECT_EQ(binLog(), (std::vector<std::string>{"sort before", "sort after", "render before 1", "render after 1",
                                                 "clear before", "clear after"}));

   RecordingToken* token = keep(new RecordingToken);
   // The token is assigned through the script field by its id, and the next line checks that this
   // resolved to the same object.
   Con::evaluatef("%d.stateToken = %d;", stateBin->getId(), token->getId());
   EXPECT_EQ(stateBin->getStateToken(), token);
   binLog().clear();
   // Nothing was added since the last clear, so both bins render 0 elements. The token's process
   // falls between them because of render order 1, and its reset comes at the same place when the
   // bins are cleared.
   pass->renderPass(nullptr);
   EXPECT_EQ(binLog(), (std::vector<std::string>{"sort before", "sort after", "render before 0", "process",
                                                 "render after 0", "clear before", "reset", "clear after"}));

   token->deleteObject();
   EXPECT_EQ(stateBin->getStateToken(), nullptr) << "a deleted token is let go";
   binLog().clear();
   pass->renderPass(nullptr);
   // Two bins each log a sort, a render and a clear, which makes 6; a process or reset from the
   // deleted token would raise the count.
   EXPECT_EQ(binLog().size(), 6u);
}

TEST_F(RenderPassManagerTest, BinClassesMadeByScriptHaveTheirDefaultTypesAndOrders)
{
   // The expected values are text because they are compared with what the console returns, so
   // NeverAdd appears as "-1e+30".
   struct Case
   {
      const char* className;
      const char* binType;
      const char* processAddOrder;
   } cases[] = {
      {"RenderBinManager", "Custom", "1"},     {"RenderMeshMgr", "Mesh", "1"},
      {"ForcedMaterialMeshMgr", "Mesh", "1"},  {"RenderObjectMgr", "Object", "1"},
      {"RenderTerrainMgr", "Terrain", "1"},    {"RenderTranslucentMgr", "Custom", "1"},
      {"RenderPassStateBin", "Custom", "-1e+30"},
   };
   for (const Case& c : cases)
   {
      // The id is copied into a string because it is put into several further evaluations below.
      const std::string made = Con::evaluatef("return new %s();", c.className);
      const char* id = made.c_str();
      SimObject* bin = keep(Sim::findObject(id));
      // Stops the test at a class that gives no bin, since the checks after it call bin methods on
      // the id.
      ASSERT_NE(dynamic_cast<RenderBinManager*>(bin), nullptr) << c.className;
      EXPECT_STREQ(Con::evaluatef("return %s.getBinType();", id), c.binType) << c.className;
      EXPECT_STREQ(Con::evaluatef("return %s.renderOrder;", id), "1") << c.className;
      EXPECT_STREQ(Con::evaluatef("return %s.processAddOrder;", id), c.processAddOrder) << c.className;
   }
   // The fields set what the bin does: a script-made mesh bin for interiors takes interiors.
   SimObject* interiors = keep(Sim::findObject(Con::evaluate("return new RenderMeshMgr() { binType = \"Interior\"; "
                                                            "renderOrder = 0.4; };")));
   RenderPassManager* pass = makePass();
   pass->addManager(static_cast<RenderBinManager*>(interiors));
   // The order written in the script block must reach the bin as the same F32 value.
   EXPECT_EQ(static_cast<RenderBinManager*>(interiors)->getRenderOrder(), 0.4f);
   MeshRenderInst* ri = pass->allocInst<MeshRenderInst>();
   ri->type = RenderPassManager::RIT_Interior.getHashCaseInsensitive();
   pass->addInst(ri);
   // A RenderMeshMgr takes Mesh instances by default, so one acceptance of an Interior instance
   // shows that the binType field, not the class, decides what is taken.
   EXPECT_EQ(pass->getAcceptances(), 1u);
}
