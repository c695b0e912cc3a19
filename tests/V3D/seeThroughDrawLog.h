// The recording device's log of a see-through debug picture (depth, blending and culling states, the
// draws, each draw's first vertex colour) and the saved sections it is compared with.
#pragma once

#include "gfx/D3D9/d3d9TestDevice.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "materials/textureTestDevice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace seeThroughDrawLog
{
   /// The lines of the log that say how the picture is drawn, and the colour of each draw's first vertex.
   inline std::vector<std::string> drawLog(const std::function<void()>& draw)
   {
      RecordingSession::get().reset();
      RecordingSession::get().keepDraws(true);
      D3D9TestDevice* device = D3D9TestDevice::createRecording<TextureTestDevice>();
      EXPECT_NE(device, nullptr);
      if (!device)
         return {};
      GFX->beginScene();
      RecordingSession::get().takeCalls();
      draw();
      GFX->endScene();
      std::vector<std::string> lines;
      const char* const wanted[] = {"SetRenderState(ZENABLE,",         "SetRenderState(ZWRITEENABLE,",
                                    "SetRenderState(ALPHABLENDENABLE,", "SetRenderState(SRCBLEND,",
                                    "SetRenderState(DESTBLEND,",        "SetRenderState(CULLMODE,",
                                    "DrawPrimitive("};
      for (const std::string& call : RecordingSession::get().takeCalls())
         for (const char* prefix : wanted)
            if (call.rfind(prefix, 0) == 0)
               lines.push_back(call);
      for (const RecordingSession::Draw& d : RecordingSession::get().takeDraws())
         if (d.stride >= 16 && d.vertices.size() >= 16)
         {
            // D3DCOLOR: blue, green, red, alpha in memory.
            char text[64];
            std::snprintf(text, sizeof(text), "colour %u %u %u %u", d.vertices[14], d.vertices[13], d.vertices[12],
                          d.vertices[15]);
            lines.push_back(text);
         }
      GFXDevice::destroy();
      return lines;
   }

   /// The lines of the section "[name]" of the saved log tests/V3D/<file>, without comments and blank lines.
   inline std::vector<std::string> golden(const char* file, const std::string& section)
   {
      std::ifstream in(std::string(SKELMORE_TEST_SOURCE_DIR) + "/V3D/" + file);
      std::vector<std::string> lines;
      bool inside = false;
      for (std::string line; std::getline(in, line);)
      {
         if (line.rfind("[", 0) == 0)
         {
            inside = line == "[" + section + "]";
            continue;
         }
         if (inside && !line.empty() && line[0] != '#')
            lines.push_back(line);
      }
      return lines;
   }
}
