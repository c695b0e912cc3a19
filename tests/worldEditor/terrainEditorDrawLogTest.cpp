// The terrain editor's drawing on the Direct3D 9 device's recording back end, against the saved call log
// (terrainEditorDraw.golden): the editor's state block, and each cross, brush square and selection square
// as its draw call with the vertices it read (world position and colour).
#include "../gfx/D3D9/d3d9TestDevice.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "terrainEditorFixture.h"

#include <cstdio>
#include <cstring>
#include <fstream>

using namespace terrainEditorTest;

namespace
{
   class TerrainEditorDrawLogTest : public TerrainEditorTest
   {
   protected:
      void makeDevice() override
      {
         RecordingSession::get().reset();
         RecordingSession::get().keepDraws(true);
         ASSERT_NE(D3D9TestDevice::createRecording(), nullptr);
      }

      /// The state and draw calls of one renderScene, each draw followed by its vertices.
      std::vector<std::string> drawLog()
      {
         GFX->beginScene();
         RecordingSession::get().takeCalls();
         RecordingSession::get().takeDraws();
         editor->renderScene(RectI(0, 0, 640, 480));
         GFX->endScene();
         const char* const wanted[] = {"SetRenderState(ZENABLE,",          "SetRenderState(ZWRITEENABLE,",
                                       "SetRenderState(ALPHABLENDENABLE,", "SetRenderState(SRCBLEND,",
                                       "SetRenderState(DESTBLEND,",        "SetRenderState(CULLMODE,",
                                       "DrawPrimitive("};
         std::vector<std::string> lines;
         const std::vector<RecordingSession::Draw> draws = RecordingSession::get().takeDraws();
         size_t next = 0;
         for (const std::string& call : RecordingSession::get().takeCalls())
            for (const char* prefix : wanted)
               if (call.rfind(prefix, 0) == 0)
               {
                  lines.push_back(call);
                  if (call.rfind("DrawPrimitive(", 0) == 0 && next < draws.size())
                     appendVertices(draws[next++], lines);
               }
         return lines;
      }

      /// "  x y z  r g b a" per vertex of a 16-byte position-colour draw.
      static void appendVertices(const RecordingSession::Draw& draw, std::vector<std::string>& lines)
      {
         if (draw.stride < 16)
            return;
         for (size_t at = 0; at + draw.stride <= draw.vertices.size(); at += draw.stride)
         {
            F32 p[3];
            std::memcpy(p, draw.vertices.data() + at, sizeof(p));
            // D3DCOLOR: blue, green, red, alpha in memory.
            const U8* c = draw.vertices.data() + at + 12;
            char text[96];
            std::snprintf(text, sizeof(text), "  %g %g %g  %u %u %u %u", p[0], p[1], p[2], c[2], c[1], c[0], c[3]);
            lines.push_back(text);
         }
      }

      /// The lines of the section "[name]" of the saved log, without comments and blank lines.
      static std::vector<std::string> golden(const std::string& section)
      {
         std::ifstream in(guitest::sourcePath("worldEditor/terrainEditorDraw.golden"));
         EXPECT_TRUE(in.good());
         std::vector<std::string> lines;
         bool inside = false;
         for (std::string line; std::getline(in, line);)
         {
            if (line.rfind("[", 0) == 0)
               inside = line == "[" + section + "]";
            else if (inside && !line.empty() && line[0] != '#')
               lines.push_back(line);
         }
         return lines;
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
