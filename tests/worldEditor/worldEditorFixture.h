// What the world editor tests share: box objects of a test class that the editor can pick, copy and snap
// to (a registered console class, so that copies come back as boxes), a tilted test ground of the terrain
// type, the editor's three handle images written by PIL, an "EUndoManager", "MissionGroup", and a
// perspective control camera at (0, -20, 5) looking along +Y.
#pragma once

#include "editorTestFixture.h"
#include "sceneGraph/collision/abstractPolyList.h"
#include "sceneGraph/rayInfo.h"
#include "worldEditor/worldEditor.h"

namespace editortest
{
   /// A scene box: its "boxSize" centred on its position; rays and polygons from that box.
   class EditorTestBox : public SceneObject
   {
      typedef SceneObject Parent;

   public:
      EditorTestBox() { mTypeMask = StaticObjectType; }
      static void initPersistFields();
      bool onAdd() override;
      void onRemove() override;
      bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override;
      bool buildPolyList(AbstractPolyList* polyList, const Box3F& box, const SphereF& sphere) override;

      Point3F mBoxSize = Point3F(1.0f, 1.0f, 1.0f);
      DECLARE_CONOBJECT(EditorTestBox);
   };

   /// A ground of the terrain type: the plane through its position with the given normal, 1000 units wide.
   class EditorTestGround : public SceneObject
   {
      typedef SceneObject Parent;

   public:
      EditorTestGround() { mTypeMask = TerrainObjectType; }
      static void initPersistFields();
      bool onAdd() override;
      void onRemove() override;
      bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override;

      Point3F mNormal = Point3F(0.0f, 0.0f, 1.0f);
      DECLARE_CONOBJECT(EditorTestGround);
   };

   class WorldEditorTest : public EditorTest
   {
   protected:
      void SetUp() override;
      void TearDown() override;

      /// The editor "Editor" (its fields added to the defaults).
      WorldEditor* makeEditor(const std::string& fields = "");
      /// A box in "MissionGroup"; the name may be empty.
      EditorTestBox* box(const char* name, const Point3F& position, const Point3F& size = Point3F(1, 1, 1));
      /// What the callbacks logged since the last call ("onSelect 1234;...").
      std::string takeLog();
      /// One frame of the editor view.
      void render();
      static GuiEvent at(S32 x, S32 y, U8 modifier = 0, U8 clicks = 1);
      /// The canvas point of a world point in the last frame.
      Point2I screenOf(const Point3F& world);
      std::string id(SimObject* object) const { return std::to_string(object->getId()); }

      WorldEditor* editor = nullptr;
   };
}
