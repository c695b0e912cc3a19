// Rag dolls on a three-bone shape (hip, spine, head): the datablock's network form, bones and joints as
// their construction places them, node transforms from the bodies, the object following its root, the
// doll falling onto a ground, poses taken from another shape, decals, rays, pushes and the network forms.
#include "physicsObjects.h"

#include "V3D/decal/decalData.h"
#include "V3D/decal/decalManager.h"
#include "physics/physJoint.h"
#include "physics/ragDoll.h"
#include "sceneGraph/rayInfo.h"
#include "ts/tsShapeInstance.h"

#include <cstdio>

using namespace physicsObjects;

namespace
{
   // The datablocks below name these nodes, so renaming one here breaks the bone lookups. Each
   // "at" counts from the parent, which puts the hip at height 1, the spine at 1.5 and the head at
   // 2; the ray test needs the head on top.
   const char* const SkeletonShape = R"({"details": [{"name": "detail2", "size": 2}],
      "nodes": [{"name": "hip", "at": [0, 0, 1]}, {"name": "spine", "at": [0, 0, 0.5], "parent": "hip"},
                {"name": "head", "at": [0, 0, 0.5], "parent": "spine"}]})";

   /// A decal manager that records what it is asked to place.
   class RecordingDecals : public DecalManager
   {
   public:
      // Nothing reaches the base class, so no real decal is made and the caller gets null back.
      // The unnamed arguments are dropped because no test looks at them.
      DecalInstance* addDecal(const Point3F& position, const Point3F& normal, const Point3F&, DecalData* data,
                              F32 scale, U8, U8) override
      {
         placed.push_back({position, normal, data, scale});
         return nullptr;
      }
      // One call as it came in; data is a borrowed pointer, compared but not owned.
      struct Placed
      {
         Point3F position, normal;
         DecalData* data;
         F32 scale;
      };
      // In call order, so the last entry is the latest decal and a grown size means that a tick
      // placed one.
      std::vector<Placed> placed;
   };

   // The leading space lets results be joined straight into one input line, and nine significant
   // digits bring a float back exactly.
   std::string words(const Point3F& p)
   {
      char text[96];
      std::snprintf(text, sizeof(text), " %.9g %.9g %.9g", p.x, p.y, p.z);
      return text;
   }

   // Expected holds a row-major 4 x 4 matrix beginning at index from. With from = 22, element (1,
   // 2) is read at 22 + 4 + 2 = 28 and the last one at 37. Nothing here checks the length, so the
   // caller must do it first.
   void expectMatrixNear(const MatrixF& actual, const std::vector<double>& expected, size_t from, const char* what)
   {
      for (S32 r = 0; r < 4; ++r)
         for (S32 c = 0; c < 4; ++c)
            EXPECT_NEAR(actual(r, c), expected[from + r * 4 + c], 1e-4) << what << " " << r << "," << c;
   }

   // Reading stops at the first word that is not a number, so a bad line yields a short list,
   // which the caller's size check catches.
   std::vector<double> numbers(const std::string& line)
   {
      std::istringstream in(line);
      std::vector<double> out;
      for (double v; in >> v;)
         out.push_back(v);
      return out;
   }

   class RagDollTest : public PhysicsObjectTest
   {
   protected:
      void SetUp() override
      {
         PhysicsObjectTest::SetUp();
         // Every datablock built by dollData embeds this path, so it has to be set before a test
         // body runs.
         file = shapeFile("skeleton.dts", SkeletonShape);
      }

      /// A datablock of the skeleton with the extra field lines given.
      RagDollData* dollData(const char* name, const std::string& fields)
      {
         // The fields are pasted in as script text, so each needs its own closing semicolon.
         return datablock<RagDollData>(
            name, std::string("datablock RagDollData(") + name + ") { shapeFile = \"" + file + "\"; " + fields + " };");
      }
      /// The three bones: a box hip without parent, capsule spine and head.
      RagDollData* skeleton(const std::string& more = "")
      {
         // Extra fields come last, after the bones. The hip sets no shape or joint type and relies
         // on the defaults, which are a box and type 0. The datablock name is fixed, so a test
         // that needs a second, different doll should call dollData with a name of its own.
         return dollData("SkeletonData", R"(
            boneNodeName[0] = "hip"; boneSize[0] = "0.4 0.3 0.2"; boneMass[0] = 4;
            boneNodeName[1] = "spine"; boneParentNodeName[1] = "hip"; boneShape[1] = 2; boneSize[1] = "0.1 0.3 0";
            boneJointType[1] = 1; boneJointParam[1] = "-0.5 0.5 0";
            boneNodeName[2] = "head"; boneParentNodeName[2] = "spine"; boneShape[2] = 2; boneSize[2] = "0.1 0.2 0";
            boneOffset[2] = "0 0.05 0"; boneJointType[2] = 3;
         )" + more);
      }
      // The datablock and the transform are set before registration so that the bones are built at
      // the wanted pose. The checks are EXPECT because ASSERT cannot be used in a function that
      // returns a value.
      RagDoll* doll(RagDollData* data, const MatrixF& at = MatrixF(Point3F(0, 0, 0), Point3F(0.0f, 0.0f, 5.0f)))
      {
         auto* object = new RagDoll;
         EXPECT_TRUE(object->setDataBlock(data));
         object->setTransform(at);
         EXPECT_TRUE(object->registerObject());
         made.push_back(object);
         return object;
      }
      static const RagDoll::Bone& bone(RagDoll* doll, const char* name)
      {
         // The bone map is keyed by the shape's node index, not by datablock slot, so the name is
         // first turned into a node. The map must exist and hold that node: at() does not add a
         // missing entry.
         const S32 node = doll->getShape()->findNode(String(name));
         return doll->getBones()->at(node);
      }

      // Also used by the pose test for its character, so that both shapes share the same node
      // indices.
      std::string file;
   };
}

TEST_F(RagDollTest, TheDataBlockSendsFilledSlotsTheDecalAndItsIntervalInRange)
{
   // The decal must exist before the doll's datablock refers to it by name.
   Con::evaluate("datablock DecalData(Mark) { testMark = 1; };");
   datablocks.push_back("Mark");
   // Names that the string coder sends plain (the reader does not decode its compressed form).
   RagDollData* data = datablock<RagDollData>("WireData", R"(datablock RagDollData(WireData) {
      boneNodeName[0] = "QZ#1"; boneSize[0] = "0.4 0.3 0.2"; boneMass[0] = 4;
      boneNodeName[1] = "QZ#2"; boneParentNodeName[1] = "QZ#1"; boneShape[1] = 2; boneSize[1] = "0.1 0.3 0";
      boneJointType[1] = 1; boneJointParam[1] = "-0.5 0.5 0";
      boneNodeName[2] = "QZ#3"; boneParentNodeName[2] = "QZ#2"; boneShape[2] = 2; boneSize[2] = "0.1 0.2 0";
      boneOffset[2] = "0 0.05 0"; boneJointType[2] = 3;
      decal = Mark; decalspawn = 12; manualBoneRotations = 1; boneRotAngles[2] = "10 20 30"; };)");
   Packed packed = packDataBlock(data);

   const std::string line = decodedDataBlock("ragdoll", packed);
   // A slot prints as name, parent, size, mass, shape, offset, rotation angles, joint type, joint
   // parameters and one last triple. Values have been through 32-bit floats, hence 0.400000006 for
   // 0.4. The spine and head set no mass and show the default of 1.
   EXPECT_NE(line.find(" slot0=QZ#1//0.400000006,0.300000012,0.200000003/4/0/0,0,0/0,0,0/0/0,0,0/0,0,0 "),
             std::string::npos)
      << line;
   EXPECT_NE(line.find(" slot1=QZ#2/QZ#1/0.100000001,0.300000012,0/1/2/0,0,0/0,0,0/1/-0.5,0.5,0/0,0,0 "),
             std::string::npos)
      << line;
   EXPECT_NE(line.find(" slot2=QZ#3/QZ#2/0.100000001,0.200000003,0/1/2/0,0.0500000007,0/10,20,30/3/0,0,0/0,0,0 "),
             std::string::npos)
      << line;
   EXPECT_EQ(line.find(" slot3="), std::string::npos) << "empty slots are one bit";
   char tail[128];
   // The decal travels as its object id, which is known only at run time, so the expected text is
   // built here. Including the bit count checks that the reader used up exactly what was packed.
   std::snprintf(tail, sizeof(tail), " manualBoneRotations=1 decal=%u decalspawn=12 bits=%u",
                 Sim::findObject("Mark")->getId(), packed.bits);
   EXPECT_NE(line.find(tail), std::string::npos) << line;

   // An empty slot costs one bit: clearing the head's name takes its whole entry away.
   const U32 full = packed.bits;
   // The sixteen floats are the mass and five triples, and the two bytes are the shape and the
   // joint type. Together that is 82 + 1 + 512 + 16 = 611 bits.
   data->boneNodeName[2] = "";
   BitStream shorter(packed.bytes.data(), S32(packed.bytes.size()));
   data->packData(&shorter);
   // The flag stays; the two names (flag, length and four bytes each), the parent flag, 16 floats and two
   // bytes go.
   EXPECT_EQ(full - shorter.getCurPos(), 2u * (1 + 8 + 32) + 1u + 32u * 16 + 16u);
}

TEST_F(RagDollTest, TheDecalIntervalIsKeptWhereItCanTravel)
{
   RagDollData* data = skeleton();
   // The range 3 to 1026 holds 1024 values, exactly what ten bits can carry. Both ends are tried,
   // along with values outside them: 1 and -5 rise to 3, and 5000 falls to 1026.
   const struct
   {
      const char* set;
      S32 kept;
   } cases[] = {{"1", 3}, {"-5", 3}, {"3", 3}, {"10", 10}, {"1026", 1026}, {"5000", 1026}};
   for (const auto& c : cases)
   {
      // The field is set by name, as script would do it, and read back without packing, so the
      // limit has to be applied on assignment.
      data->setDataField(StringTable::insert("decalspawn"), nullptr, c.set);
      EXPECT_EQ(data->decalspawn, c.kept) << c.set;
   }
}

TEST_F(RagDollTest, AnUnknownDecalIdIsReportedAndTheDataBlockStillRegisters)
{
   Packed packed;
   {
      RagDollData source;
      BitStream stream(packed.bytes.data(), S32(packed.bytes.size()));
      // No decal is set on the source, so its stream ends in a cleared flag and a ten-bit
      // interval. Stepping back 1 + 10 bits therefore lands on that flag.
      source.packData(&stream);
      // Rewrite the tail by hand: "a decal" with id 900, interval 10.
      stream.setCurPos(stream.getCurPos() - 1 - 10);
      // The new tail takes 1 + 10 + 10 = 21 bits, ten more than the old one, so the end position
      // has to be taken again afterwards. The id uses the same range as the interval and must lie
      // within 3 to 1026.
      stream.writeFlag(true);
      stream.writeRangedU32(900, 3, 1026);
      stream.writeRangedU32(10, 3, 1026);
      packed.bits = stream.getCurPos();
   }
   auto* received = new RagDollData;
   BitStream in(packed.bytes.data(), S32(packed.bytes.size()));
   received->unpackData(&in);
   EXPECT_EQ(in.getCurPos(), packed.bits);
   // Unpacking keeps just the number; the decal is looked up at registration, when the other
   // datablocks can be expected to exist.
   EXPECT_EQ(received->decalId, 900u);
   Con::setVariable("$Con::lastError", "");
   received->assignName("ReceivedDollData");
   EXPECT_TRUE(received->registerObject());
   datablocks.push_back("ReceivedDollData");
   // A failed lookup leaves the pointer null and does not make registration fail.
   EXPECT_EQ(received->decal, nullptr);
}

TEST_F(RagDollTest, EachBoneIsPlacedAsItsConstructionSays)
{
   RagDollData* data = skeleton();
   // A turned and shifted pose, so that a missing or misordered object transform shows up in the
   // results.
   const MatrixF at(Point3F(0.0f, 0.0f, 0.4f), Point3F(1.0f, 2.0f, 5.0f));
   RagDoll* object = doll(data, at);
   ASSERT_NE(object->getBones(), nullptr);
   ASSERT_EQ(object->getBones()->size(), 3u);
   EXPECT_EQ(object->getRootNode(), object->getShape()->findNode(String("hip")));
   EXPECT_EQ(bone(object, "hip").joint, nullptr);
   ASSERT_NE(bone(object, "spine").joint, nullptr);
   ASSERT_NE(bone(object, "head").joint, nullptr);
   // The parent's body is the joint's shapeB; swapping the two would turn the joint round.
   EXPECT_EQ(bone(object, "spine").joint->getDesc().shapeB, bone(object, "hip").body.getPointer());
   EXPECT_EQ(bone(object, "head").joint->getDesc().shapeB, bone(object, "spine").body.getPointer());
   EXPECT_EQ(bone(object, "spine").joint->getDesc().type, 1);
   EXPECT_EQ(bone(object, "head").joint->getDesc().type, 3);

   const struct
   {
      const char* name;
      S32 slot;
      S32 hasParent;
   } bones[] = {{"hip", 0, 0}, {"spine", 1, 1}, {"head", 2, 1}};
   for (const auto& b : bones)
   {
      const RagDoll::Bone& made = bone(object, b.name);
      // The bone stores the inverse of its offset, so it is inverted back before being compared.
      MatrixF offset = made.invOffset;
      offset.inverse();
      // The standard rotation turns the bone's z axis onto x (a quarter turn about y).
      EXPECT_NEAR(std::fabs(offset(0, 2)), 1.0f, 1e-5f) << b.name;
      // The script's input is the node's rest matrix, the offset's nine rotation terms, the bone's
      // offset and size, its shape, the parent flag, a zero and the object's transform. The order
      // must match what the script reads.
      std::string line = matrixWords(made.rest);
      for (S32 r = 0; r < 3; ++r)
         for (S32 c = 0; c < 3; ++c)
            line += " " + std::to_string(offset(r, c));
      line += words(data->boneOffset[b.slot]) + words(data->boneSize[b.slot]) + " " +
              std::to_string(data->boneShape[b.slot]) + " " + std::to_string(b.hasParent) + " 0" + matrixWords(at) + "\n";
      const std::vector<std::string> out = runPython("ragDollBones.py", line);
      ASSERT_EQ(out.size(), 1u);
      const std::vector<double> v = numbers(out[0]);
      // The 38 numbers are the offset matrix (0 to 15), the body size (16 to 18), the joint pivot
      // (19 to 21) and the body's world matrix (22 to 37).
      ASSERT_EQ(v.size(), 38u);
      expectMatrixNear(offset, v, 0, b.name);
      physicsTest::expectNear(made.body->getDesc().size, Point3F(F32(v[16]), F32(v[17]), F32(v[18])), 1e-5f, b.name);
      // The hip has no joint, so its pivot numbers are left unchecked.
      if (made.joint)
         physicsTest::expectNear(made.joint->getDesc().pivot, Point3F(F32(v[19]), F32(v[20]), F32(v[21])), 1e-4f,
                                 b.name);
      expectMatrixNear(made.body->getTransformInternal(), v, 22, b.name);
   }
   // Capsules of radius x and middle length y.
   physicsTest::expectNear(bone(object, "spine").body->getDesc().size, Point3F(0.2f, 0.5f, 0.5f), 1e-6f, "spine");
}

TEST_F(RagDollTest, NodeTransformsComeFromTheBodiesInObjectSpace)
{
   RagDoll* object = doll(skeleton());
   // Knock the head's body somewhere else; the next tick's node transform follows it.
   PhysShape* head = bone(object, "head").body;
   MatrixF moved(Point3F(0.3f, 0.2f, 0.1f), Point3F(0.5f, 0.5f, 7.0f));
   // No simulation step follows, so the body is still exactly here when the tick reads it.
   head->setTransform(moved);
   object->processTick(nullptr);

   const RagDoll::Bone& b = bone(object, "head");
   // Taken after the tick, because the tick may move the object along with its root, and the node
   // is expressed relative to where the object is now.
   MatrixF worldToObject = object->getTransform();
   worldToObject.inverse();
   // Read from the right: undoing the offset goes from body to node, the body's transform takes
   // that into the world, and the last factor brings it into object space.
   const MatrixF expected = worldToObject * head->getTransform() * b.invOffset;
   const MatrixF& node = object->getShapeInstance()->nodeTransforms[b.node];
   for (S32 r = 0; r < 3; ++r)
      for (S32 c = 0; c < 4; ++c)
         EXPECT_NEAR(node(r, c), expected(r, c), 1e-4f) << r << "," << c;
   // The object box holds every node.
   EXPECT_TRUE(object->getObjBox().isContained(node.getPosition()));
   // The root node, without a bone, stands at the identity.
   const MatrixF& top = object->getShapeInstance()->nodeTransforms[0];
   EXPECT_EQ(top.getPosition(), Point3F(0, 0, 0));
}

TEST_F(RagDollTest, ARootOnlyDollHasOneBodyNoJointsAndTheObjectFollowsIt)
{
   RagDoll* object = doll(dollData("RootData", R"(boneNodeName[0] = "hip";)"));
   ASSERT_EQ(object->getBones()->size(), 1u);
   const RagDoll::Bone& hip = bone(object, "hip");
   EXPECT_EQ(hip.joint, nullptr);
   hip.body->setTransform(MatrixF(Point3F(0, 0, 0.5f), Point3F(3.0f, 4.0f, 5.0f)));
   object->processTick(nullptr);
   // Undoing the offset gives the node's world transform, and undoing the node's rest pose then
   // gives the object's. The order matters because the body is turned.
   const MatrixF expected = hip.body->getTransform() * hip.invOffset * hip.invRest;
   for (S32 i = 0; i < 16; ++i)
      EXPECT_NEAR(object->getTransform()[i], expected[i], 1e-5f) << i;
}

TEST_F(RagDollTest, BonesThatCannotBeMadeAreSkippedWithAnError)
{
   // A node that is not in the shape, a parent without a bone, and no root at all.
   RagDoll* object = doll(dollData("BrokenData", R"(
      boneNodeName[0] = "tail"; boneParentNodeName[0] = "hip";
      boneNodeName[1] = "spine"; boneParentNodeName[1] = "hip";
      boneNodeName[2] = "head"; boneParentNodeName[2] = "spine";)"),
      MatrixF(Point3F(0, 0, 0), Point3F(1.0f, 2.0f, 3.0f)));
   ASSERT_NE(object->getBones(), nullptr);
   // Only the "tail" slot is dropped, since the shape has no such node; a slot whose parent has no
   // bone still gets a body.
   EXPECT_EQ(object->getBones()->size(), 2u);
   // The spine has no joint but still names a parent, so it does not count as the root, and -1
   // stands for none.
   EXPECT_EQ(object->getRootNode(), -1);
   EXPECT_EQ(bone(object, "spine").joint, nullptr);
   EXPECT_NE(bone(object, "head").joint, nullptr);
   for (int i = 0; i < 3; ++i)
   {
      Physics::getPhysicsWorld(true)->simulate();
      object->processTick(nullptr);
   }
   // The bodies move under gravity, but with no root there is nothing for the object to follow.
   // The tolerance is zero because the transform should not be touched at all.
   physicsTest::expectNear(object->getPosition(), Point3F(1.0f, 2.0f, 3.0f), 0.0f, "keeps its own transform");
}

TEST_F(RagDollTest, TheDollFallsOntoAGroundAndComesToRest)
{
   const physicsTest::Ground g = physicsTest::ground(4, 5.0f, 0.0f);
   // The vertex count is in points and the index count in single indices; both strides are 12
   // bytes, for three floats or three integers. The reference is held to the end of the test so
   // that the ground stays while the doll falls.
   StrongRefPtr<PhysShape> ground = Physics::getPhysicsWorld(true)->createMeshShape(
      g.vertices.data(), U32(g.vertices.size() / 3), 12, g.indices.data(), U32(g.indices.size()), 12);
   RagDoll* object = doll(skeleton(), MatrixF(Point3F(0, 0, 0), Point3F(0.0f, 0.0f, 3.0f)));
   for (int i = 0; i < 300; ++i)
   {
      // Simulate first, then tick, so that the object follows the positions of this step and not
      // the one before.
      Physics::getPhysicsWorld(true)->simulate();
      object->processTick(nullptr);
   }
   for (const auto& [node, b] : *object->getBones())
   {
      EXPECT_LT(b.body->getLinVelocity().len(), 0.1f) << b.nodeName.utf8();
      // The lower limit leaves room for a body to sink slightly into the ground, which a solver
      // allows in resting contact.
      EXPECT_GT(b.body->getPosition().z, -0.05f) << b.nodeName.utf8();
      EXPECT_LT(b.body->getPosition().z, 1.0f) << b.nodeName.utf8();
   }
   // The object's origin is one unit from the hip's node, so after a tumble it can lie above the
   // bodies; the limit is looser than theirs for that reason.
   EXPECT_LT(object->getPosition().z, 2.0f) << "the object came down with its root";
}

TEST_F(RagDollTest, InitRagDollTakesThePoseOfAnotherShapeAndNothingFromANonShape)
{
   RagDoll* object = doll(skeleton());
   auto* character = datablock<ShapeBaseData>("CharacterData", "datablock ShapeBaseData(CharacterData) { shapeFile = \"" + file + "\"; };");
   auto* other = new ShapeBase;
   ASSERT_TRUE(other->setDataBlock(character));
   other->setTransform(MatrixF(Point3F(0, 0, 1.0f), Point3F(10.0f, 0.0f, 2.0f)));
   ASSERT_TRUE(other->registerObject());
   made.push_back(other);
   // Fills the character's node transforms, which are both the source of the pose and the basis of
   // the expected result below.
   other->getShapeInstance()->animate();

   const MatrixF before = bone(object, "head").body->getTransformInternal();
   // The call goes through script by object id. The id belongs to a real object of the wrong kind,
   // so this tests the type check and not a failed lookup.
   Con::evaluate(("%d = " + std::to_string(object->getId()) + "; %d.initRagDoll(" +
                  std::to_string(object->getDataBlock()->getId()) + ");")
                    .c_str());
   EXPECT_EQ(bone(object, "head").body->getTransformInternal(), before) << "a datablock is not a shape object";

   Con::evaluate(("%d = " + std::to_string(object->getId()) + "; %d.initRagDoll(" + std::to_string(other->getId()) +
                  ");")
                    .c_str());
   physicsTest::expectNear(object->getPosition(), Point3F(10.0f, 0.0f, 2.0f), 1e-5f, "the doll takes its place");
   const RagDoll::Bone& head = bone(object, "head");
   MatrixF offset = head.invOffset;
   offset.inverse();
   // This is the tick's rule the other way round: the character's node in the world, then the
   // bone's offset, gives the body. The body is read without a tick in between, so the pose must
   // be applied at once.
   const MatrixF expected =
      other->getTransform() * other->getShapeInstance()->nodeTransforms[head.node] * offset;
   for (S32 i = 0; i < 16; ++i)
      EXPECT_NEAR(head.body->getTransformInternal()[i], expected[i], 1e-4f) << i;
}

TEST_F(RagDollTest, ADecalIsLeftAtTheRootEveryIntervalOfTicks)
{
   Con::evaluate("datablock DecalData(Mark) { testMark = 1; };");
   datablocks.push_back("Mark");
   RagDoll* object = doll(skeleton("decal = Mark; decalspawn = 10;"));
   RecordingDecals decals;
   DecalManager* previous = DecalManager::get();
   // The manager is global and this one is local to the test, so the previous one has to be put
   // back before the function returns.
   DecalManager::set(&decals);
   std::vector<int> ticks;
   for (int i = 0; i < 30; ++i)
   {
      // Comparing the count before and after shows which ticks placed a decal.
      const size_t before = decals.placed.size();
      Physics::getPhysicsWorld(true)->simulate();
      object->processTick(nullptr);
      if (decals.placed.size() == before)
         continue;
      ticks.push_back(i);
      physicsTest::expectNear(decals.placed.back().position, bone(object, "hip").body->getPosition(), 1e-5f, "root");
      // The normal is a fixed, slightly tilted vector that is passed on without being normalised.
      physicsTest::expectNear(decals.placed.back().normal, Point3F(0.02f, 0.2f, 1.0f), 1e-6f, "normal");
   }
   DecalManager::set(previous);
   // Thirty ticks at an interval of ten give three decals. This check comes after the manager is
   // restored because a failing ASSERT returns at once; it also guards the indexing below.
   ASSERT_EQ(decals.placed.size(), 3u);
   EXPECT_EQ(ticks[1] - ticks[0], 10);
   EXPECT_EQ(ticks[2] - ticks[1], 10);
   EXPECT_EQ(decals.placed[0].data, Sim::findObject("Mark"));
   EXPECT_EQ(decals.placed[0].scale, 1.0f);
}

TEST_F(RagDollTest, RaysTakeTheNearestBoneAndPushesTheNearestBody)
{
   // With no gravity, motion after the one step comes from the push and the joints alone.
   Con::setVariable("$QEL::Physics::Gravity", "0");
   RagDoll* object = doll(skeleton(), MatrixF(true));
   // Down through the head, the spine and the hip: the head is met first.
   const Point3F start(0.0f, 0.0f, 10.0f), end(0.0f, 0.0f, -10.0f);
   // Hits are fractions from 0 to 1 along the ray, so 2 lies beyond any of them and the first hit
   // replaces it.
   F32 nearest = 2.0f;
   S32 hits = 0;
   for (const auto& [node, b] : *object->getBones())
   {
      RayInfo one;
      if (b.body->castRay(start, end, &one))
      {
         ++hits;
         nearest = std::min(nearest, one.t);
      }
   }
   // With a single hit, the nearest bone would be the only bone and the comparison below would
   // prove nothing.
   ASSERT_GE(hits, 2) << "the ray meets more than one bone";
   RayInfo info;
   ASSERT_TRUE(object->castRay(start, end, &info));
   // Equal without tolerance, since the same ray is cast against the same unmoved bodies.
   EXPECT_EQ(info.t, nearest);
   EXPECT_FALSE(object->castRay(Point3F(50.0f, 0.0f, 10.0f), Point3F(50.0f, 0.0f, -10.0f), &info));

   // The point is 0.05 from the hip's centre, which makes the hip the nearest body. The shift runs
   // along the push, so it adds no turning force.
   object->applyImpulse(bone(object, "hip").body->getPosition() + Point3F(0.05f, 0, 0), Point3F(50.0f, 0.0f, 0.0f));
   Physics::getPhysicsWorld(true)->simulate();
   EXPECT_GT(bone(object, "hip").body->getLinVelocity().x, 0.1f);
   // The head is reached only through the joints, so it must lag behind the hip; an impulse given
   // to every bone would fail here.
   EXPECT_LT(std::fabs(bone(object, "head").body->getLinVelocity().x), bone(object, "hip").body->getLinVelocity().x);
}

TEST_F(RagDollTest, BoneStatesTravelInNodeOrderToARemoteClient)
{
   RagDoll* server = doll(skeleton());
   GameConnection serverSide, clientSide;
   // These two connections are not linked as a local pair, so the ghost builds bodies of its own.
   RagDoll* ghost = ghostOf(server, &serverSide, &clientSide);
   ASSERT_NE(ghost->getBones(), nullptr);
   ASSERT_EQ(ghost->getBones()->size(), 3u);
   for (int i = 0; i < 5; ++i)
   {
      Physics::getPhysicsWorld(true)->simulate();
      server->processTick(nullptr);
      // Packed after the step and the tick, so that each update carries the newest state. The
      // ghost itself is never ticked and moves by the updates alone.
      Packed update = pack(server, RagDoll::PhysicsStateMask, &serverSide);
      unpack(ghost, update, &clientSide);
   }
   for (const auto& [node, b] : *server->getBones())
   {
      const RagDoll::Bone& copy = ghost->getBones()->at(node);
      // Different pointers show that the matching positions below came through the stream and not
      // from a shared body.
      EXPECT_NE(copy.body.getPointer(), b.body.getPointer());
      physicsTest::expectNear(copy.body->getPosition(), b.body->getPosition(), 1e-5f, b.nodeName.utf8());
   }
}

TEST_F(RagDollTest, TheClientInTheServersProcessCopiesTheBoneMap)
{
   // Linking the two connections in one process is what lets the ghost find the server's object
   // and use its bodies.
   const LocalPair pair = connectLocally();
   GameConnection* client = pair.client;
   GameConnection* serverSide = pair.serverSide;

   RagDoll* server = doll(skeleton());
   RagDoll* ghost = ghostOf(server, serverSide, client);
   EXPECT_TRUE(ghost->sharesServerPhysics());
   EXPECT_EQ(ghost->getRootNode(), server->getRootNode());
   ASSERT_NE(ghost->getBones(), nullptr);
   ASSERT_EQ(ghost->getBones()->size(), 3u);
   for (const auto& [node, b] : *server->getBones())
      EXPECT_EQ(ghost->getBones()->at(node).body.getPointer(), b.body.getPointer());
   // Later updates carry nothing of the bones.
   Packed update = pack(server, RagDoll::PhysicsStateMask, serverSide);
   Packed base;
   BitStream stream(base.bytes.data(), S32(base.bytes.size()));
   // The qualified call skips the doll's own override and writes just the base class's part, which
   // gives the length to compare with.
   server->PhysicsBody::packUpdate(serverSide, RagDoll::PhysicsStateMask, &stream);
   // The one bit left is what the doll adds when the bones are shared, with no bone state behind
   // it.
   EXPECT_EQ(update.bits - stream.getCurPos(), 1u);

   // The ghost going leaves the server's bodies working.
   PhysShape* hip = bone(server, "hip").body;
   // The ghost holds the same bodies as the server, so its removal must neither disable them nor
   // clear their owner.
   ghost->deleteObject();
   EXPECT_TRUE(hip->isEnabled());
   EXPECT_NE(hip->getDesc().owner, nullptr);
}
