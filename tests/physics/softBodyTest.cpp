// Soft bodies on a cloth of two meshes (two quads sharing an edge): the datablock's network form, the
// merged vertices and their map, the cloth hanging from its attached points, meshes following the nodes,
// the editor's rest transform and the rest transform reaching a remote client.
#include "physicsObjects.h"

#include "physics/physShapeSoft.h"
#include "physics/softBody.h"
#include "ts/tsMesh.h"
#include "ts/tsShapeInstance.h"

#include <cstdio>

using namespace physicsObjects;

namespace
{
   // Two unit quads side by side in the plane z = 0, the first from x = 0 to 1 and the second from
   // 1 to 2. Each has two triangles and so six corners. The twelve corners fall on six distinct
   // positions, two of them on the shared edge at x = 1.
   const char* const ClothShape = R"({"details": [{"name": "detail2", "size": 2,
      "triangles": [[0, 0, 0, 1, 0, 0, 1, 1, 0], [0, 0, 0, 1, 1, 0, 0, 1, 0]]}],
      "meshObjects": [{"name": "flap", "triangles": [[1, 0, 0, 2, 0, 0, 2, 1, 0], [1, 0, 0, 2, 1, 0, 1, 1, 0]]}]})";

   // Fixture for the soft body tests. It writes the cloth's shape file, makes datablocks on it and
   // places bodies, and it has helpers that read back nodes (world space) and mesh vertices
   // (object space) for comparison.
   class SoftBodyTest : public PhysicsObjectTest
   {
   protected:
      void SetUp() override
      {
         PhysicsObjectTest::SetUp();
         // The file comes before any datablock, because cloth() puts its name into the script
         // text.
         file = shapeFile("cloth.dts", ClothShape);
         // Each call adds "new;" to a script variable, so a test can check how many times the
         // callback ran.
         Con::evaluate("function ClothData::onNewDataBlock(%db, %obj) { $calls = $calls @ \"new;\"; }");
      }
      // The extra fields are pasted into the datablock's script text, so each needs its own
      // semicolon. Without any, the cloth has no attached points and falls freely.
      SoftBodyData* cloth(const std::string& fields = "")
      {
         return datablock<SoftBodyData>("ClothData", "datablock SoftBodyData(ClothData) { shapeFile = \"" + file +
                                                        "\"; mass = 1; " + fields + " };");
      }
      // The datablock and the transform are set before registration, so the body is built with its
      // nodes already in place. The checks are non-fatal because a fatal one cannot be used in a
      // function that returns a value.
      SoftBody* hung(SoftBodyData* data, const Point3F& at = Point3F(0.0f, 0.0f, 5.0f))
      {
         auto* object = new SoftBody;
         EXPECT_TRUE(object->setDataBlock(data));
         object->setTransform(MatrixF(Point3F(0, 0, 0), at));
         EXPECT_TRUE(object->registerObject());
         made.push_back(object);
         return object;
      }
      static Point3F objectSpace(SoftBody* body, const Point3F& world)
      {
         Point3F p;
         // Despite its name, getWorldTransform takes a world point into object space; it is the
         // inverse of getTransform.
         body->getWorldTransform().mulP(world, &p);
         return p;
      }
      /// The vertex positions of the first detail's meshes, in object order: those the body's shape
      /// instance draws, or with shared the shape's own.
      static std::vector<Point3F> meshPositions(SoftBody* body, bool shared = false)
      {
         std::vector<Point3F> out;
         const TSShape* shape = body->getShape();
         // The detail's index into each object's run of meshes. An object with too few meshes has
         // none for this detail and is skipped below.
         const S32 od = shape->details[0].objectDetail;
         for (const TSShapeInstance::MeshObjectInstance& record : body->getShapeInstance()->meshObjects)
            if (record.object && record.object->meshCount > od)
            {
               // The shape keeps the meshes of all objects in one array, so its own mesh is at the
               // object's first index plus the detail. The instance's record gives the mesh that
               // this body draws.
               const TSMesh* mesh = shared ? shape->meshes[record.object->firstMesh + od] : record.getMesh(od);
               for (U32 v = 0; mesh && v < mesh->vertexData.size(); ++v)
                  out.push_back(mesh->vertexData.getPosition(v));
            }
         return out;
      }
      // These are world positions, so they must go through objectSpace before they are compared
      // with mesh vertices.
      static std::vector<Point3F> nodePositions(SoftBody* body)
      {
         std::vector<Point3F> out;
         for (S32 i = 0; i < body->getSoftShape()->getNodeCount(); ++i)
            out.push_back(body->getSoftShape()->getNodePosition(i));
         return out;
      }
      static void expectSame(const std::vector<Point3F>& got, const std::vector<Point3F>& want, const char* what)
      {
         // Unequal sizes end this helper before the loop can index past the shorter list; the
         // calling test goes on.
         ASSERT_EQ(got.size(), want.size()) << what;
         for (size_t i = 0; i < got.size(); ++i)
            physicsTest::expectNear(got[i], want[i], 1e-6f, std::string(what) + " " + std::to_string(i));
      }

      std::string file;
   };
}

TEST_F(SoftBodyTest, TheDataBlockSendsTheCoefficientAndTheUsedPoints)
{
   // Four points are given but three are counted, so the fourth must not appear in the packed
   // data.
   SoftBodyData* data = cloth("poseMatchKoef = 0.5; attachedPointsNum = 3; attachedPoints[0] = \"1 2 3\"; "
                              "attachedPoints[1] = \"4 5 6\"; attachedPoints[2] = \"7 8 9\"; attachedPoints[3] = \"9 9 9\";");
   // The script did not set a type: the soft datablock brings this one itself.
   EXPECT_EQ(data->shapeType, 4);
   data->shapeFile = ""; // the reader does not decode compressed names
   Packed packed = packDataBlock(data);
   const std::string line = decodedDataBlock("soft", packed);
   EXPECT_NE(line.find(" shapeType=4 "), std::string::npos) << line;
   EXPECT_NE(line.find(" poseMatchKoef=0.5 attachedPointsNum=3 attached0=1,2,3 attached1=4,5,6 attached2=7,8,9 "
                           "bits=" + std::to_string(packed.bits)),
             std::string::npos)
      << line;

   // The count stays within the eight points there are, set from script or read from a peer.
   const struct
   {
      const char* set;
      // Nine and 127 come down to 8, and -1 goes up to 0, while counts within the range are kept.
      S32 kept;
   } cases[] = {{"2", 2}, {"8", 8}, {"9", 8}, {"127", 8}, {"-1", 0}};
   for (const auto& c : cases)
   {
      // Setting the field through setDataField runs its validator, which a plain assignment in C++
      // skips.
      data->setDataField(StringTable::insert("attachedPointsNum"), nullptr, c.set);
      EXPECT_EQ(data->attachedPointsNum, c.kept) << c.set;
   }
   data->attachedPointsNum = 100; // past the validator, as C++ can
   BitStream out(packed.bytes.data(), S32(packed.bytes.size()));
   data->packData(&out);
   SoftBodyData copy;
   BitStream in(packed.bytes.data(), S32(packed.bytes.size()));
   copy.unpackData(&in);
   // With a count of 100 and room for eight points, equal ends show that writer and reader agree
   // on the number of points in the stream.
   EXPECT_EQ(in.getCurPos(), out.getCurPos());
   EXPECT_EQ(copy.attachedPointsNum, 8);
}

TEST_F(SoftBodyTest, EachDistinctPositionIsOneNodeAndTheMapIsTheMergeOfTheCollectedVertices)
{
   SoftBody* body = hung(cloth());
   ASSERT_NE(body->getSoftShape(), nullptr);
   EXPECT_EQ(calls(), "new;new;new;");
   const Vector<S32>& map = body->getVertexToNode();
   // The map has one entry per mesh vertex, not per node: 2 meshes * 6 corners = 12.
   ASSERT_EQ(map.size(), 12u) << "six corners in each of the two meshes";

   std::string collected;
   const TSShape* shape = body->getShape();
   for (const TSShape::Object& object : shape->objects)
      if (object.meshCount > 0)
      {
         // The vertices are collected in the order of the shape's objects, one mesh each. The map
         // is compared entry by entry, so another order would fail even with the same nodes.
         TSMesh* mesh = shape->meshes[object.firstMesh];
         ASSERT_NE(mesh, nullptr);
         // The vertices are read through vertexData, so the mesh has to prepare that array first.
         mesh->prepareVertexArray();
         for (U32 v = 0; v < mesh->vertexData.size(); ++v)
         {
            const Point3F p = mesh->vertexData.getPosition(v);
            // Three floats of nine digits take at most 15 characters each, or 48 with the spaces,
            // so 96 is enough.
            char text[96];
            std::snprintf(text, sizeof(text), "%.9g %.9g %.9g ", p.x, p.y, p.z);
            collected += text;
         }
      }
   // The script does the merge again from the raw positions. Its first line is the expected map
   // and its second the number of nodes.
   const std::vector<std::string> lines = runPython("softMerge.py", collected + "\n");
   ASSERT_EQ(lines.size(), 2u);
   std::string ours;
   for (S32 index : map)
      ours += (ours.empty() ? "" : " ") + std::to_string(index);
   EXPECT_EQ(ours, lines[0]);
   EXPECT_EQ(std::to_string(body->getSoftShape()->getNodeCount()), lines[1]);
}

TEST_F(SoftBodyTest, OnlyTheCountedAttachedPointsAreUsed)
{
   SoftBody* body = hung(cloth("attachedPointsNum = 2; attachedPoints[0] = \"0 1 0\"; attachedPoints[1] = \"2 1 0\"; "
                               "attachedPoints[2] = \"1 0 0\";"));
   ASSERT_NE(body->getSoftShape(), nullptr);
   // The check looks at what reached the soft body's descriptor, so it covers the way from the
   // script fields to the body.
   const Vector<Point3F>& used = body->getSoftShape()->getSoftDesc().attachedPoints;
   ASSERT_EQ(used.size(), 2u);
   EXPECT_EQ(used[0], Point3F(0, 1, 0));
   EXPECT_EQ(used[1], Point3F(2, 1, 0));
}

TEST_F(SoftBodyTest, AHangingClothBoxFollowsItsNodesAndItsMeshesFollowToo)
{
   // The outer corners of the edge at y = 1 are held, so the opposite edge is free to swing down.
   SoftBody* body = hung(cloth("attachedPointsNum = 2; attachedPoints[0] = \"0 1 0\"; attachedPoints[1] = \"2 1 0\";"));
   PhysShapeSoft* soft = body->getSoftShape();
   ASSERT_NE(soft, nullptr);
   // Placed with the object once: the nodes start at the object's height.
   for (S32 i = 0; i < soft->getNodeCount(); ++i)
      EXPECT_NEAR(soft->getNodePosition(i).z, 5.0f, 1e-4f) << i;

   Box3F previous = body->getObjBox();
   S32 changes = 0;
   for (int tick = 0; tick < 20; ++tick)
   {
      serverTick({body});
      // An inverted box, with its minimum above its maximum, takes the first point as both corners
      // when it is extended.
      Box3F expected(FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX);
      for (S32 i = 0; i < soft->getNodeCount(); ++i)
         expected.extend(objectSpace(body, soft->getNodePosition(i)));
      physicsTest::expectNear(body->getObjBox().minExtents, expected.minExtents, 1e-5f, "box min");
      physicsTest::expectNear(body->getObjBox().maxExtents, expected.maxExtents, 1e-5f, "box max");
      // The comparison adds 1 for each tick that moved the box's lower corner. Ten out of twenty
      // are asked for, so a few quiet ticks do no harm.
      changes += body->getObjBox().minExtents != previous.minExtents;
      previous = body->getObjBox();
   }
   EXPECT_GE(changes, 10) << "the box moves with the falling corners";

   // The nodes are carried over to the drawn meshes here and not in the tick, so this has to run
   // before the vertices are read.
   body->prepBatchRender();
   const Vector<S32>& map = body->getVertexToNode();
   const std::vector<Point3F> drawn = meshPositions(body);
   ASSERT_EQ(drawn.size(), map.size());
   // Vertex v and map[v] belong together because both lists run through the meshes in the same
   // order. Two vertices on the shared edge can name the same node.
   for (U32 v = 0; v < drawn.size(); ++v)
      physicsTest::expectNear(drawn[v], objectSpace(body, soft->getNodePosition(map[v])), 1e-5f,
                              "vertex " + std::to_string(v));
}

TEST_F(SoftBodyTest, EachClothOfOneShapeMovesItsOwnMeshesAndTheNextStartsFromTheRestShape)
{
   SoftBodyData* data = cloth("attachedPointsNum = 2; attachedPoints[0] = \"0 1 0\"; attachedPoints[1] = \"2 1 0\";");
   SoftBody* first = hung(data);
   ASSERT_NE(first->getSoftShape(), nullptr);
   // Taken from the shape's own meshes before anything moves; this is the reference for both
   // cloths below.
   const std::vector<Point3F> rest = meshPositions(first, true);
   const std::vector<Point3F> restNodes = nodePositions(first);
   // A copy, so that it does not depend on the first body during the later comparison.
   const Vector<S32> restMap = first->getVertexToNode();
   ASSERT_EQ(rest.size(), 12u);

   for (int tick = 0; tick < 20; ++tick)
      serverTick({first});
   first->prepBatchRender();
   const std::vector<Point3F> firstDrawn = meshPositions(first);
   ASSERT_EQ(firstDrawn.size(), rest.size());
   // The first cloth must really have moved its drawn vertices, or finding the shape's mesh
   // unchanged would say nothing.
   EXPECT_LT(firstDrawn[0].z, rest[0].z - 0.01f) << "the first cloth's drawn corner has fallen";
   expectSame(meshPositions(first, true), rest, "the shape's mesh after the first is drawn");

   // A cloth made now from the same shape starts from the rest shape, not from the first's draw.
   SoftBody* second = hung(data);
   ASSERT_NE(second->getSoftShape(), nullptr);
   // Both bodies use the same shape, so a write to its meshes by one would show up in the other.
   EXPECT_EQ(second->getShape(), first->getShape()) << "one shape resource";
   EXPECT_EQ(second->getVertexToNode(), restMap);
   expectSame(nodePositions(second), restNodes, "the second cloth's nodes");
   expectSame(meshPositions(second), rest, "the second cloth's drawn vertices before it moves");

   // Drawing the second leaves the first's drawn vertices and the shape's as they were.
   for (int tick = 0; tick < 5; ++tick)
      serverTick({second});
   // Now the second cloth is drawn after the first, which checks the separation in the other
   // direction too.
   second->prepBatchRender();
   EXPECT_LT(meshPositions(second)[0].z, rest[0].z - 0.01f);
   expectSame(meshPositions(first), firstDrawn, "the first cloth's drawn vertices");
   expectSame(meshPositions(first, true), rest, "the shape's mesh after the second is drawn");
}

TEST_F(SoftBodyTest, TheEditorFreezesTheClothAtItsRestTransformAndLetsItFallFromWhereItWasMoved)
{
   // No points are attached, so the whole cloth falls and its centre shows the motion.
   SoftBody* body = hung(cloth());
   for (int tick = 0; tick < 5; ++tick)
      serverTick({body});
   // The cloth has to be away from its rest place first, or the return checked below would be no
   // test.
   ASSERT_LT(body->getSoftShape()->getCentre().z, 4.99f);

   body->onEditorEnable();
   EXPECT_TRUE(body->isEditing());
   physicsTest::expectNear(body->getPosition(), Point3F(0, 0, 5), 1e-6f, "back at the rest transform");
   body->processTick(nullptr);
   physicsTest::expectNear(body->getPosition(), Point3F(0, 0, 5), 1e-6f, "frozen");

   const MatrixF moved(Point3F(0, 0, 0), Point3F(10.0f, 0.0f, 8.0f));
   body->setTransform(moved);
   // While editing, a new transform becomes the rest transform, and the nodes move with it.
   EXPECT_EQ(body->getRestTransform().getPosition(), Point3F(10.0f, 0.0f, 8.0f));
   for (S32 i = 0; i < body->getSoftShape()->getNodeCount(); ++i)
      EXPECT_NEAR(body->getSoftShape()->getNodePosition(i).z, 8.0f, 1e-4f) << "the body moved along";

   body->onEditorDisable();
   for (int tick = 0; tick < 5; ++tick)
      serverTick({body});
   const Point3F centre = body->getSoftShape()->getCentre();
   EXPECT_LT(centre.z, 8.0f - 0.01f);
   // The lower bound tells a short fall from 8 apart from a return to the old height of 5.
   EXPECT_GT(centre.z, 7.0f);
   // The cloth spans x from 0 to 2, so its middle is at 1; moved by 10, that gives 11. A free fall
   // leaves x nearly unchanged.
   EXPECT_NEAR(centre.x, 11.0f, 0.05f);
}

TEST_F(SoftBodyTest, TheRestTransformReachesARemoteClientInTheFirstUpdate)
{
   // A place away from the origin, so that a rest transform left at identity would not match.
   SoftBody* server = hung(cloth(), Point3F(3.0f, 4.0f, 5.0f));
   GameConnection serverSide, clientSide;
   SoftBody* ghost = ghostOf(server, &serverSide, &clientSide);
   EXPECT_EQ(ghost->getRestTransform(), server->getRestTransform());
   ASSERT_NE(ghost->getSoftShape(), nullptr);
   // The remote client simulates a soft body of its own, with a vertex map built from its own copy
   // of the shape data.
   EXPECT_NE(ghost->getSoftShape(), server->getSoftShape());
   EXPECT_EQ(ghost->getVertexToNode().size(), server->getVertexToNode().size());
}

TEST_F(SoftBodyTest, WithoutAWorldTheObjectHasNoBodyAndDrawsItsPlainShape)
{
   const LocalPair pair = connectLocally();
   GameConnection* client = pair.client;
   GameConnection* serverSide = pair.serverSide;
   SoftBody* server = hung(cloth());
   // Read over a connection to another process while this process has no client world.
   GameConnection remote;
   SoftBody* ghost = ghostOf(server, serverSide, &remote);
   // The handle is not accepted over this connection and there is no client world to build a body
   // in, so the ghost is left without one.
   EXPECT_EQ(ghost->getSoftShape(), nullptr);
   // Ticking, drawing and ray casting must all cope with the missing body.
   ghost->processTick(nullptr);
   ghost->prepBatchRender();
   RayInfo info;
   // The ray passes straight through the middle of the first quad, so the miss is due to the
   // missing body and not to the aim.
   EXPECT_FALSE(ghost->castRay(Point3F(0.5f, 0.5f, 1), Point3F(0.5f, 0.5f, -1), &info));
   // The client in this process shows the server's soft body with a map of its own.
   SoftBody* shared = ghostOf(server, serverSide, client);
   // Over the local connection the same server object gives its body by handle, so the pointers
   // are equal.
   EXPECT_EQ(shared->getSoftShape(), server->getSoftShape());
   EXPECT_EQ(shared->getVertexToNode().size(), server->getVertexToNode().size());
}
