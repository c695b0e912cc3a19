// The bytes a buffer made on the recording back end holds, as the device keeps them after unlock.
#pragma once

#include "gfx/D3D9/gfxD3D9Buffers.h"
#include "gfx/D3D9/recording/recordingResources.h"

#include <vector>

namespace recordingStores
{
   /// The vertex buffer's bytes; none for a buffer of another back end.
   inline const std::vector<U8>& storeOf(const GFXVertexBufferHandleBase& buffer)
   {
      auto* recording =
         dynamic_cast<RecordingVertexBuffer*>(static_cast<GFXD3D9VertexBuffer*>(buffer.getPointer())->vb);
      static const std::vector<U8> none;
      return recording ? recording->store.bytes : none;
   }

   /// The index buffer's bytes.
   inline const std::vector<U8>& storeOf(const GFXPrimitiveBufferHandle& buffer)
   {
      auto* recording =
         dynamic_cast<RecordingIndexBuffer*>(static_cast<GFXD3D9PrimitiveBuffer*>(buffer.getPointer())->ib);
      static const std::vector<U8> none;
      return recording ? recording->store.bytes : none;
   }
}
