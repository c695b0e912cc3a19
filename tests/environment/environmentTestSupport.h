// What the environment tests share: the python references beside them, bytes as hexadecimal, a render pass
// that keeps the object instances offered to it, and an object's update bits.
#pragma once

#include "support/runTool.h"

#include "core/stream/bitStream.h"
#include "core/util/str.h"
#include "sceneGraph/renderInstance/renderBinManager.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sim/netObject.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace envtest
{
   inline std::string script(const char* name) { return std::string(SKELMORE_TEST_SOURCE_DIR) + "/environment/" + name; }

   /// The answer lines of the python script beside the tests to the request lines.
   inline std::vector<std::string> referenceLines(const char* scriptName, const std::string& requests)
   {
      const ToolResult result = runTool({"/usr/bin/python3", script(scriptName)}, requests);
      EXPECT_EQ(result.exitCode, 0) << result.output;
      std::vector<std::string> lines;
      std::istringstream in(result.output);
      for (std::string line; std::getline(in, line);)
         lines.push_back(line);
      return lines;
   }

   inline std::string hex(const std::vector<U8>& bytes)
   {
      static const char digits[] = "0123456789abcdef";
      std::string out;
      for (U8 b : bytes)
      {
         out += digits[b >> 4];
         out += digits[b & 15];
      }
      return out;
   }

   /// A bin that keeps a copy of every object instance offered to it.
   class ObjectBin : public RenderBinManager
   {
   public:
      explicit ObjectBin(const String& renderInstType) : RenderBinManager(renderInstType, 1.0f, 1.0f) {}
      S32 addElement(RenderInst* inst) override
      {
         if (inst->kind == RenderInstKind::Object)
            taken.push_back(*static_cast<ObjectRenderInst*>(inst));
         return NotTaken;
      }
      std::vector<ObjectRenderInst> taken;
   };

   /// A render pass with an ObjectBin on top of the client scene graph's stack while it lives.
   class CapturingPass
   {
   public:
      explicit CapturingPass(const String& renderInstType) : pass(new RenderPassManager), bin(new ObjectBin(renderInstType))
      {
         pass->addManager(bin);
         gClientSceneGraph->pushRenderPass(pass);
      }
      ~CapturingPass()
      {
         gClientSceneGraph->popRenderPass();
         pass->deleteObject();
      }
      CapturingPass(const CapturingPass&) = delete;
      CapturingPass& operator=(const CapturingPass&) = delete;
      const std::vector<ObjectRenderInst>& taken() const { return bin->taken; }

   private:
      RenderPassManager* pass;
      ObjectBin* bin;
   };

   /// The object's update of the mask, in a buffer of the capacity.
   inline std::vector<U8> packUpdate(NetObject* object, U32 mask, size_t capacity = 4096)
   {
      std::vector<U8> buffer(capacity, 0);
      BitStream out(buffer.data(), S32(buffer.size()));
      object->packUpdate(nullptr, mask, &out);
      buffer.resize(out.getPosition());
      return buffer;
   }

   /// Reads update bits into a ghost; reading past their end is a stream error.
   inline void unpackUpdate(NetObject* ghost, std::vector<U8> bits, NetConnection* conn = nullptr)
   {
      const S32 size = S32(bits.size());
      bits.resize(bits.size() + 16, 0);
      BitStream in(bits.data(), size);
      ghost->unpackUpdate(conn, &in);
   }
}
