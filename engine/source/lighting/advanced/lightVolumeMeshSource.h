// LightVolumeMeshSource: what the deferred light bin asks of the light manager that feeds it: the unit
// sphere and the unit cone it draws point and spot lights with, built once and shared by every light.
#pragma once

#include "platform/types.h"

class GFXPrimitiveBufferHandle;
class GFXVertexBufferHandleBase;

class LightVolumeMeshSource
{
public:
   virtual ~LightVolumeMeshSource() = default;

   /// The sphere's vertices (three per triangle) and triangle count; it has no primitive buffer.
   virtual void getSphereMesh(GFXVertexBufferHandleBase& vertexBuffer, U32& triangleCount,
                              GFXPrimitiveBufferHandle& primitiveBuffer) = 0;
   /// The cone's vertices, triangle count and index buffer.
   virtual void getConeMesh(GFXVertexBufferHandleBase& vertexBuffer, U32& triangleCount,
                            GFXPrimitiveBufferHandle& primitiveBuffer) = 0;
};
