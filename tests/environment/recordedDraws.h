// What the recording device kept of a draw, read back for the sky tests: a vertex or index buffer's
// bytes and the shader registers as they stood at each indexed draw.
#pragma once

#include "gfx/D3D9/gfxD3D9Buffers.h"
#include "gfx/D3D9/gfxD3D9Shader.h"
#include "gfx/D3D9/recording/recordingResources.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace recorded
{
   // Turns what the recording Direct3D 9 device kept back into values a test can compare. The
   // buffer readers cast a handle down to its recording buffer and copy the stored bytes out as
   // typed records; a handle that leads to none fails the test and gives an empty vector. Register
   // contents come instead from replaying the text of the call log, one snapshot per indexed draw.
   // A test finds a constant's register number from its handle and looks that number up in a
   // snapshot.
   template <class T>
   std::vector<T> records(GFXVertexBufferHandleBase& handle)
   {
      auto* buffer = dynamic_cast<GFXD3D9VertexBuffer*>(handle.getPointer());
      auto* recorded = buffer ? dynamic_cast<RecordingVertexBuffer*>(buffer->vb) : nullptr;
      std::vector<T> out;
      if (!recorded)
      {
         ADD_FAILURE() << "no recorded vertex buffer";
         return out;
      }
      // The division rounds down, so trailing bytes too few for a whole T are left out. The copy
      // is bytewise, so T must be trivially copyable and laid out as the buffer was written.
      out.resize(recorded->store.bytes.size() / sizeof(T));
      std::memcpy(out.data(), recorded->store.bytes.data(), out.size() * sizeof(T));
      return out;
   }

   inline std::vector<U16> indexRecords(GFXPrimitiveBufferHandle& handle)
   {
      auto* buffer = dynamic_cast<GFXD3D9PrimitiveBuffer*>(handle.getPointer());
      auto* recorded = buffer ? dynamic_cast<RecordingIndexBuffer*>(buffer->ib) : nullptr;
      std::vector<U16> out;
      if (!recorded)
      {
         ADD_FAILURE() << "no recorded index buffer";
         return out;
      }
      // Indices are read as 16-bit values, two bytes each.
      out.resize(recorded->store.bytes.size() / 2);
      std::memcpy(out.data(), recorded->store.bytes.data(), out.size() * 2);
      return out;
   }

   // Keyed by register number; a register that was not set before the draw has no entry.
   typedef std::map<U32, std::array<F32, 4>> Registers;

   /// The vertex (or pixel) shader's float registers as they stood at each draw, replayed from the call log.
   inline std::vector<Registers> registersAtDraws(const std::vector<std::string>& calls, bool pixel = false)
   {
      std::vector<Registers> out;
      Registers current;
      const std::string set = pixel ? "SetPixelShaderConstantF(" : "SetVertexShaderConstantF(";
      for (const std::string& call : calls)
      {
         // The snapshot is a copy, so constants set after this draw show up only from the next one
         // on. Values carry over between draws, as they do on the device.
         if (call.rfind("DrawIndexedPrimitive", 0) == 0)
            out.push_back(current);
         if (call.rfind(set, 0) != 0)
            continue;
         // Drops the call name with its opening bracket and the last character, the closing
         // bracket.
         std::string body = call.substr(set.size(), call.size() - set.size() - 1);
         for (char& ch : body)
            if (ch == ',' || ch == '|')
               ch = ' ';
         std::istringstream in(body);
         U32 start = 0, count = 0;
         in >> start >> count;
         // Four values fill one register: a start of 4 and a count of 2 read eight values into
         // registers 4 and 5.
         for (U32 r = 0; r < count; ++r)
            for (U32 k = 0; k < 4; ++k)
            {
               std::string value;
               in >> value;
               current[start + r][k] = std::strtof(value.c_str(), nullptr);
            }
      }
      return out;
   }

   /// The first vertex (or pixel) register of a constant.
   inline U32 registerOf(GFXShaderConstHandle* handle, bool pixel = false)
   {
      auto* d3d = dynamic_cast<GFXD3D9ShaderConstHandle*>(handle);
      // A failed expectation does not stop the function, so the null check below is still needed.
      EXPECT_TRUE(d3d && (pixel ? d3d->mPixelConstant : d3d->mVertexConstant))
         << (handle ? handle->getName().utf8() : "");
      if (!d3d)
         return 0;
      // The offset is in bytes and a register holds four floats, 16 bytes: offset 32 is register
      // 2.
      return (pixel ? d3d->mPixelHandle.offset : d3d->mVertexHandle.offset) / 16;
   }
}
