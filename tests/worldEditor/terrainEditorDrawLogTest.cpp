// The terrain editor's drawing on the Direct3D 9 device's recording back end, against the saved call log
// (terrainEditorDraw.golden): the editor's state block, and each cross, brush square and selection square
// as its draw call with the vertices it read (world position and colour).
#include "recordingDrawLog.h"
#include "terrainEditorFixture.h"

#include <cstring>

using namespace terrainEditorTest;

namespace
{
   class TerrainEditorDrawLogTest : public TerrainEditorTest
   {
   protected:
      void makeDevice() override { recordingDrawLog::makeDevice(); }

      std::vector<std::string> drawLog()
      {
         return recordingDrawLog::drawLog([this] { editor->renderScene(RectI(0, 0, 640, 480)); });
      }

      static std::vector<std::string> golden(const std::string& section)
      {
         return recordingDrawLog::golden("worldEditor/terrainEditorDraw.golden", section);
      }
   };
}

TEST_F(TerrainEditorDrawLogTest, TheBrushCrossSquaresAndSelectionDrawAsTheSavedLog)
{
   // Heights 10 + x + y / 2, so that every corner's z tells which grid point it is.
   TerrainBlock* block = terrain("drawlog", 32, [](S32 x, S32 y) { return 10.0f + F32(x) + 0.5f * F32(y); });
   editor->attachTerrain(block);
   eval("ETerrainEditor.setAction(raiseHeight);");

   editor->on3DMouseMove(downAt(8, 8));
   EXPECT_EQ(drawLog(), golden("cross"));

   // Weights 1 at the centre and 1/3 around it: the corners take the green-over-red ramp.
   editor->setBrushSize(3, 3);
   editor->on3DMouseMove(downAt(8, 8));
   EXPECT_EQ(drawLog(), golden("squares"));

   eval("ETerrainEditor.setAction(select); ETerrainEditor.renderSolidBrush = true;");
   editor->setBrushSize(2, 2);
   editor->on3DMouseMove(downAt(4, 4));
   editor->on3DMouseDown(downAt(4, 4));
   editor->on3DMouseUp(downAt(4, 4));
   EXPECT_EQ(drawLog(), golden("selection"));
}

TEST_F(TerrainEditorDrawLogTest, ASelectionLargerThanTheDynamicBufferDrawsEverySquare)
{
   TerrainBlock* block = flat("drawmany", 128, 10.0f);
   editor->attachTerrain(block);
   eval("ETerrainEditor.setAction(select);");
   editor->setBrushSize(48, 48);
   for (F32 x : {30.0f, 80.0f})
   {
      editor->on3DMouseMove(downAt(x, 40));
      editor->on3DMouseDown(downAt(x, 40));
      editor->on3DMouseUp(downAt(x, 40));
   }
   const U32 squares = 2 * 48 * 48;
   ASSERT_GT(squares * 5, GFX->getMaxDynamicVerts());

   GFX->beginScene();
   RecordingSession::get().takeDraws();
   editor->renderScene(RectI(0, 0, 640, 480));
   GFX->endScene();
   U32 fans = 0;
   for (const RecordingSession::Draw& draw : RecordingSession::get().takeDraws())
   {
      if (draw.type != D3DPT_TRIANGLEFAN)
         continue; // the brush frame
      ASSERT_EQ(draw.vertices.size(), 5u * draw.stride);
      Point3F first, last;
      std::memcpy(&first, draw.vertices.data(), sizeof(first));
      std::memcpy(&last, draw.vertices.data() + 4 * draw.stride, sizeof(last));
      EXPECT_EQ(first, last);
      ++fans;
   }
   EXPECT_EQ(fans, squares);
}
