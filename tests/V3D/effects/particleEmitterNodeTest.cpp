// ParticleEmitterNode over a real server and client connection: the ghost update read by the outside bit
// reader, a ghost naming an unknown emitter datablock, the client's emitter fed each frame with the time
// multiple, mount following, switching it off (and the change reaching the client), exchanging the emitter
// datablock from script, and the node datablock's range.
#include "../gameLink.h"
#include "particleTestSupport.h"

#include "V3D/effects/particleEmitterNode.h"
#include "sceneGraph/sceneObject.h"

using namespace particleTest;

namespace
{
   /// A parent whose mount point is a fixed transform.
   class MountParent : public SceneObject
   {
   public:
      void getRenderMountTransform(S32, MatrixF* mat) override { *mat = mountTransform; }
      MatrixF mountTransform = MatrixF(true);
   };

   /// A node placed on a parent's mount point directly, as the mounting subclasses do.
   class MountedNode : public ParticleEmitterNode
   {
   public:
      void mountOn(SceneObject* parent, S32 node)
      {
         mMount.object = parent;
         mMount.node = node;
      }
   };
}

class ParticleEmitterNodeTest : public GameLinkTest
{
protected:
   void SetUp() override
   {
      GameLinkTest::SetUp();
      cleanup = new SimGroup;
      ASSERT_TRUE(cleanup->registerObjectNamed("ClientMissionCleanup"));
      ConsoleCapture quiet;
      Con::evaluate("datablock ParticleData(PnParticle) { lifetimeMS = 5000; };"
                    "datablock ParticleEmitterData(PnEmitter) { particles = \"PnParticle\"; ejectionPeriodMS = 8; };"
                    "datablock ParticleEmitterData(PnOther) { particles = \"PnParticle\"; ejectionPeriodMS = 4; };"
                    "datablock ParticleEmitterNodeData(PnNodeData) { timeMultiple = 2; };");
      ASSERT_TRUE(Sim::findObject("PnEmitter", emitterData) && Sim::findObject("PnOther", otherData) &&
                  Sim::findObject("PnNodeData", nodeData));
   }
   void TearDown() override
   {
      if (serverNode)
         serverNode->deleteObject();
      for (int i = 0; i < 4; ++i)
         exchange();
      if (cleanup && !cleanup->isRemoved())
         cleanup->deleteObject();
      Con::evaluate("PnNodeData.delete(); PnOther.delete(); PnEmitter.delete(); PnParticle.delete();");
      GameLinkTest::TearDown();
   }

   /// A server node, ghosted; the client's copy or null.
   ParticleEmitterNode* placeNode(const char* extra = "")
   {
      const std::string script = std::string("new ParticleEmitterNode(PnNode) { dataBlock = PnNodeData; emitter = PnEmitter; "
                                             "position = \"1 2 3\"; rotation = \"1 0 0 90\"; velocity = 2; ") +
                                 extra + " };";
      Con::evaluate(script.c_str());
      ParticleEmitterNode* node = nullptr;
      Sim::findObject("PnNode", node);
      EXPECT_NE(node, nullptr);
      serverNode = node;
      if (!node)
         return nullptr;
      Sim::getRootGroup()->addObject(node);
      return ghostOf(node);
   }

   ParticleEmitterNode* ghostOf(ParticleEmitterNode* node)
   {
      for (U32 i = 0; i < 12; ++i)
      {
         const S32 index = server->getGhostIndex(node);
         if (index >= 0)
            if (auto* ghost = dynamic_cast<ParticleEmitterNode*>(client->resolveGhost(index)))
               return ghost;
         exchange();
      }
      return nullptr;
   }

   SimGroup* cleanup = nullptr;
   ParticleEmitterData* emitterData = nullptr;
   ParticleEmitterData* otherData = nullptr;
   ParticleEmitterNodeData* nodeData = nullptr;
   SimObjectPtr<ParticleEmitterNode> serverNode;
};

TEST_F(ParticleEmitterNodeTest, TheGhostUpdateAgainstTheWireReader)
{
   ParticleEmitterNode* ghost = placeNode();
   ASSERT_NE(ghost, nullptr);
   std::vector<U8> buffer(1024, 0);
   BitStream stream(buffer.data(), S32(buffer.size()));
   serverNode->packUpdate(server, GameBase::InitialUpdateMask | ParticleEmitterNode::StateMask, &stream);
   buffer.resize(stream.getPosition());
   const std::vector<Fields> answers = readWire({{"node", buffer}});
   ASSERT_EQ(answers.size(), 1u);
   const Fields& f = answers[0];
   EXPECT_EQ(f.at("initial"), "1");
   EXPECT_EQ(S32(number(f, "emitter")), S32(emitterData->getId()));
   EXPECT_EQ(f.at("state"), "1");
   EXPECT_EQ(f.at("active"), "1");
   const MatrixF& transform = serverNode->getTransform();
   for (U32 k = 0; k < 16; ++k)
      EXPECT_FLOAT_EQ(F32(number(f, "m" + std::to_string(k))), transform.m[k]) << k;
   EXPECT_FLOAT_EQ(F32(number(f, "scalex")), 1.0f);

   // The client's copy took the same place and datablocks, and made its emitter; the server's has none.
   EXPECT_EQ(ghost->getTransform().getPosition(), Point3F(1, 2, 3));
   EXPECT_EQ(ghost->getEmitterDataBlock(), emitterData);
   ASSERT_NE(ghost->getEmitter(), nullptr);
   EXPECT_EQ(ghost->getEmitter()->getDataBlock(), emitterData);
   EXPECT_EQ(serverNode->getEmitter(), nullptr);
   EXPECT_TRUE(ghost->getTypeMask() & EnvironmentObjectType);

   // Neither block without its mask bit.
   std::vector<U8> quiet(64, 0);
   BitStream none(quiet.data(), S32(quiet.size()));
   serverNode->packUpdate(server, 0, &none);
   quiet.resize(none.getPosition());
   const std::vector<Fields> bare = readWire({{"node", quiet}});
   EXPECT_EQ(bare[0].at("initial"), "0");
   EXPECT_EQ(bare[0].at("state"), "0");
}

TEST_F(ParticleEmitterNodeTest, AnUnknownEmitterIdGivesItsErrorAndNoGhost)
{
   ParticleEmitterNode node;
   node.markAsGhost(0);
   std::vector<U8> buffer(256, 0);
   BitStream out(buffer.data(), S32(buffer.size()));
   out.writeFlag(false); // scale
   out.writeFlag(false); // datablock
   out.writeFlag(false); // controlling connection
   out.writeFlag(true);
   for (U32 k = 0; k < 16; ++k)
      out.write(F32(k % 5 == 0 ? 1.0f : 0.0f));
   for (U32 k = 0; k < 3; ++k)
      out.write(1.0f);
   out.writeFlag(true);
   out.writeRangedU32(1000, 3, 1026);
   out.writeFlag(false);
   BitStream in(buffer.data(), S32(out.getPosition()));
   node.unpackUpdate(nullptr, &in);
   EXPECT_EQ(node.getReceivedEmitterId(), 1000);
   ConsoleCapture capture;
   EXPECT_FALSE(node.registerObject());
   EXPECT_EQ(capture.errors(),
             std::vector<std::string>{"ParticleEmitterNode::onAdd: Invalid packet, bad datablockId(mEmitterDatablock): 1000"});
}

TEST_F(ParticleEmitterNodeTest, TheClientEmitsAlongTheUpAxisForTheMultipliedTime)
{
   ParticleEmitterNode* ghost = placeNode();
   ASSERT_NE(ghost, nullptr);
   ParticleEmitter* emitter = ghost->getEmitter();
   ASSERT_NE(emitter, nullptr);
   const U32 clock = emitter->getInternalClock();
   // timeMultiple 2 and 16 ms frames: 32 ms a frame, four particles at a period of 8 ms.
   ghost->advanceTime(0.016f);
   EXPECT_EQ(emitter->getInternalClock() - clock, 32u);
   EXPECT_EQ(emitter->getParticleCount(), 4);
   // Rotated 90 degrees about x, the up axis points along -y or +y: the particles inherit velocity 2 along it.
   EXPECT_EQ(emitter->getLastPosition(), Point3F(1, 2, 3));

   // Switched off on the server: the change reaches the client, which stops, its particles living on.
   Con::evaluate("PnNode.active = false;");
   EXPECT_FALSE(serverNode->isActive());
   // The per-tick pass hands dirty objects' bits to their ghosts.
   NetObject::collapseDirtyList();
   for (int i = 0; i < 4; ++i)
      exchange();
   EXPECT_FALSE(ghost->isActive());
   ghost->advanceTime(0.016f);
   EXPECT_EQ(emitter->getParticleCount(), 4);
   EXPECT_EQ(emitter->getInternalClock() - clock, 32u);
}

TEST_F(ParticleEmitterNodeTest, AMountedNodeFollowsItsParentEachTick)
{
   MountParent parent;
   parent.mountTransform.setPosition(Point3F(7, 8, 9));
   MountedNode node;
   node.mountOn(&parent, 2);
   node.processTick(nullptr);
   EXPECT_EQ(node.getTransform().getPosition(), Point3F(7, 8, 9));
   parent.mountTransform.setPosition(Point3F(-1, 0, 4));
   node.processTick(nullptr);
   EXPECT_EQ(node.getTransform().getPosition(), Point3F(-1, 0, 4));
   node.mountOn(nullptr, 0);
}

TEST_F(ParticleEmitterNodeTest, ExchangingTheEmitterDatablockFromScript)
{
   ParticleEmitterNode* ghost = placeNode();
   ASSERT_NE(ghost, nullptr);
   SimObjectPtr<ParticleEmitter> first = ghost->getEmitter();
   ASSERT_FALSE(first.isNull());
   ghost->advanceTime(0.016f);
   ASSERT_GT(first->getParticleCount(), 0);

   // By id first; a number that names no emitter datablock is then tried as a name.
   const std::string byId = "return " + std::string(ghost->getIdString()) + ".setEmitterDataBlock(" +
                            std::to_string(otherData->getId()) + ");";
   Con::evaluate(byId.c_str());
   EXPECT_EQ(ghost->getEmitterDataBlock(), otherData);
   ASSERT_NE(ghost->getEmitter(), nullptr);
   EXPECT_NE(ghost->getEmitter(), first.getObject());
   EXPECT_EQ(ghost->getEmitter()->getDataBlock(), otherData);
   // The replaced emitter fades out: released, its particles still alive.
   ASSERT_FALSE(first.isNull());
   first->advanceTime(0.016f);
   EXPECT_GT(first->getParticleCount(), 0);

   // A name reads as no id and is then looked up as a name; the id of a particle datablock is no emitter.
   Con::evaluate((std::string(ghost->getIdString()) + ".setEmitterDataBlock(PnEmitter);").c_str());
   EXPECT_EQ(ghost->getEmitterDataBlock(), emitterData);
   ParticleData* particle = nullptr;
   ASSERT_TRUE(Sim::findObject("PnParticle", particle));
   Con::evaluate((std::string(ghost->getIdString()) + ".setEmitterDataBlock(" + std::to_string(particle->getId()) +
                  ");").c_str());
   EXPECT_EQ(ghost->getEmitterDataBlock(), emitterData);

   // Unknown text: nothing changes. On the server node: nothing changes either.
   ParticleEmitter* current = ghost->getEmitter();
   Con::evaluate((std::string(ghost->getIdString()) + ".setEmitterDataBlock(NoSuchEmitter);").c_str());
   EXPECT_EQ(ghost->getEmitter(), current);
   Con::evaluate("PnNode.setEmitterDataBlock(PnOther);");
   EXPECT_EQ(serverNode->getEmitterDataBlock(), emitterData);
   EXPECT_EQ(serverNode->getEmitter(), nullptr);
}

TEST_F(ParticleEmitterNodeTest, TheTimeMultipleIsClampedWithAWarning)
{
   struct RangeCase
   {
      const char* value;
      F32 expected;
      bool warns;
   };
   for (const RangeCase& c : {RangeCase{"0.001", 0.01f, true}, RangeCase{"250", 100.0f, true},
                              RangeCase{"0.5", 0.5f, false}})
   {
      ConsoleCapture capture;
      Con::evaluate((std::string("datablock ParticleEmitterNodeData(PnRange) { timeMultiple = ") + c.value + "; };").c_str());
      ParticleEmitterNodeData* data = nullptr;
      ASSERT_TRUE(Sim::findObject("PnRange", data)) << c.value;
      EXPECT_FLOAT_EQ(data->timeMultiple, c.expected);
      EXPECT_EQ(capture.contains("ParticleEmitterNodeData::onAdd(PnRange): timeMultiple must be between 0.01 and 100"),
                c.warns);
      // It travels as one float.
      ParticleEmitterNodeData fresh;
      unpackInto(packed(*data), fresh);
      EXPECT_EQ(fresh.timeMultiple, data->timeMultiple);
      data->deleteObject();
   }
}

TEST_F(ParticleEmitterNodeTest, RemovingTheGhostReleasesItsEmitter)
{
   ParticleEmitterNode* ghost = placeNode();
   ASSERT_NE(ghost, nullptr);
   ghost->advanceTime(0.016f);
   SimObjectPtr<ParticleEmitter> emitter = ghost->getEmitter();
   ASSERT_FALSE(emitter.isNull());
   serverNode->deleteObject();
   for (int i = 0; i < 6; ++i)
      exchange();
   ASSERT_FALSE(emitter.isNull());
   // Its particles live out their 5 s at 500 ms a frame at most.
   for (int frame = 0; frame < 11; ++frame)
      emitter->advanceTime(0.5f);
   ASSERT_FALSE(emitter.isNull());
   EXPECT_TRUE(emitter->isDeleteOnTick());
   emitter->processTick(nullptr);
   EXPECT_TRUE(emitter.isNull());
}
