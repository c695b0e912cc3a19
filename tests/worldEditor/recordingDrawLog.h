// The editor views' drawing on the Direct3D 9 device's recording back end as a call log: the state and
// draw calls of one piece of drawing, each draw followed by the vertices it read, and the saved sections
// of a .golden file it is compared with.
#pragma once

#include "../gfx/D3D9/d3d9TestDevice.h"
#include "../gui/guiTestFixture.h"
#include "gfx/D3D9/recording/recordingSession.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace recordingDrawLog
{
   /// Makes the recording device (the process's graphics device from now on), keeping the vertices of draws.
   inline void makeDevice()
   {
      RecordingSession::get().reset();
      RecordingSession::get().keepDraws(true);
      ASSERT_NE(D3D9TestDevice::createRecording(), nullptr);
   }

   /// "  x y z  r g b a" per vertex of a draw whose vertices start with a position and a colour.
   inline void appendVertices(const RecordingSession::Draw& draw, std::vector<std::string>& lines)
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

   /// The depth, blend and cull states and the draws that the drawing made within one scene.
   inline std::vector<std::string> drawLog(const std::function<void()>& draw)
   {
      GFX->beginScene();
      RecordingSession::get().takeCalls();
      RecordingSession::get().takeDraws();
      draw();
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

   /// The lines of the section "[name]" of tests/<file>, without comments and blank lines.
   inline std::vector<std::string> golden(const char* file, const std::string& section)
   {
      std::ifstream in(guitest::sourcePath(file));
      EXPECT_TRUE(in.good()) << file;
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
}
