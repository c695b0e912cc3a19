// What a shading language contributes to generation: the printer of the fixed parts of a shader file and
// the factory of its components. One implementation exists per language (HLSL).
#pragma once

#include "platform/platform.h"

#include "core/util/tVector.h"

class GFXVertexLayout;
class LangElement;
class ParamsDef;
class ShaderComponent;
class ShaderConnector;
class Stream;

class ShaderGenPrinter
{
public:
   virtual ~ShaderGenPrinter() = default;
   virtual void printHeader(Stream& stream) = 0;
   virtual void printMainComment(Stream& stream) = 0;
   virtual void printVertexFooter(Stream& stream) = 0;
   /// The pixel shader's output structure. outputTargetMask holds bit (1 << n) for each colour target n
   /// that some feature of the shader writes (the features' output-target masks ORed together); target 0
   /// is always declared.
   virtual void printPixelOutputStruct(Stream& stream, U32 outputTargetMask) = 0;
   virtual void printPixelFooter(Stream& stream) = 0;
   /// The text, then a line end.
   virtual void printLine(Stream& stream, const char* text) = 0;
};

/// Makes the components of one shader pair; the caller owns and deletes them.
class ShaderGenComponentFactory
{
public:
   virtual ~ShaderGenComponentFactory() = default;
   /// The vertex shader's input structure, one element per element of the vertex format.
   virtual ShaderConnector* createVertexInputConnector(const GFXVertexLayout& vertexFormat) = 0;
   /// An empty structure from the vertex to the pixel shader.
   virtual ShaderConnector* createConnector() = 0;
   virtual ParamsDef* createVertexParamsDef() = 0;
   virtual ParamsDef* createPixelParamsDef() = 0;
   /// When no feature of a vertex half placed the vertex: its position element added to the connector and
   /// the statement that writes the input position there untransformed, so that the half still outputs a
   /// position; null when a position is there already or nothing can be written.
   virtual LangElement* createDefaultPosition(Vector<ShaderComponent*>& components) = 0;
};
