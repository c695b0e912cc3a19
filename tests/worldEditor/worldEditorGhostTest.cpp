// The world editor's edits reach the local client's ghost at once: over an in-process connection pair the
// ghost of an edited server object takes its selection, each scripted move and scale, and every undo and
// redo step, without waiting for the network.
#include "../../fuzz/connectionPair.h"
#include "support/localGhosting.h"
#include "worldEditorFixture.h"

IMPLEMENT_CONNECTION_PAIR_CLASSES;

namespace editortest
{
   /// An editor test box that every client gets a ghost of.
   class EditorGhostBox : public EditorTestBox
   {
      typedef EditorTestBox Parent;

   public:
      EditorGhostBox() { mNetFlags |= Ghostable | ScopeAlways; }
      DECLARE_CONOBJECT(EditorGhostBox);
   };
   IMPLEMENT_CO_NETOBJECT_V1(EditorGhostBox);

   /// The server side's scope object; the ghost-always box needs nothing scoped.
   class EditorTestEye : public NetObject
   {
   public:
      void onCameraScopeQuery(NetConnection*, CameraScopeQuery*) override {}
   };
}

using namespace editortest;

namespace
{
   class WorldEditorGhostTest : public WorldEditorTest
   {
   protected:
      void TearDown() override
      {
         if (server)
            server->deleteObject();
         if (client)
            client->deleteObject();
         if (eye)
            eye->deleteObject();
         WorldEditorTest::TearDown();
      }

      /// The box in "MissionGroup" and its ghost on the client of a new pair.
      SceneObject* ghostOf(EditorGhostBox* box)
      {
         PairConnection *clientSide = nullptr, *serverSide = nullptr;
         EXPECT_TRUE(makeLocalPair(&clientSide, &serverSide));
         client = clientSide;
         server = serverSide;
         eye = new EditorTestEye;
         EXPECT_TRUE(eye->registerObject());
         server->setScopeObject(eye);
         startLocalGhosting(client, server);
         runLocalPair(server, client, 200);
         runLocalPair(server, client, 200);
         return WorldEditor::getClientObj(box);
      }

      SimObjectPtr<PairConnection> client, server;
      SimObjectPtr<EditorTestEye> eye;
   };
}

TEST_F(WorldEditorGhostTest, TheGhostFollowsEveryEditAndUndoStepAtOnce)
{
   ASSERT_NE(makeEditor(), nullptr);
   auto* box = dynamic_cast<EditorGhostBox*>(Sim::findObject(
      eval("%b = new EditorGhostBox(A) { position = \"1 2 3\"; }; MissionGroup.add(%b); return %b;").c_str()));
   ASSERT_NE(box, nullptr);
   SceneObject* ghost = ghostOf(box);
   ASSERT_NE(ghost, nullptr);
   ASSERT_NE(ghost, box);
   ASSERT_TRUE(ghost->isClientObject());

   eval("Editor.selectObject(A);");
   EXPECT_TRUE(ghost->isSelected());

   // A scripted move and scale, each with its undo entry; no packet is sent in between.
   eval(
      "Editor.transformSelection(true, \"2 0 0\", true, false, \"0 0 0\", false, false, 0, \"1 1 1\", false, false);");
   EXPECT_EQ(ghost->getPosition(), Point3F(3, 2, 3));
   eval("Editor.transformSelection(false, \"0 0 0\", false, false, \"0 0 0\", false, false, 2, \"2 3 4\", false, "
        "false);");
   EXPECT_EQ(ghost->getScale(), Point3F(2, 3, 4));

   const struct
   {
      const char* step;
      Point3F position, scale;
   } steps[] = {
      {"EUndoManager.undo();", Point3F(3, 2, 3), Point3F(1, 1, 1)},
      {"EUndoManager.undo();", Point3F(1, 2, 3), Point3F(1, 1, 1)},
      {"EUndoManager.redo();", Point3F(3, 2, 3), Point3F(1, 1, 1)},
      {"EUndoManager.redo();", Point3F(3, 2, 3), Point3F(2, 3, 4)},
   };
   for (const auto& s : steps)
   {
      eval(s.step);
      EXPECT_EQ(box->getPosition(), s.position) << s.step;
      EXPECT_EQ(ghost->getPosition(), s.position) << s.step;
      EXPECT_EQ(ghost->getScale(), s.scale) << s.step;
   }

   eval("Editor.clearSelection();");
   EXPECT_FALSE(ghost->isSelected());
}
