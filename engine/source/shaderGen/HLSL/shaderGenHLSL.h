// HLSL generation: the printer of a shader file's fixed parts and the factory of its components.
#pragma once

#include "shaderGen/shaderGenPrinter.h"

class ShaderGenPrinterHLSL : public ShaderGenPrinter
{
public:
   void printHeader(Stream& stream) override;
   void printMainComment(Stream& stream) override;
   void printVertexFooter(Stream& stream) override;
   /// "struct Fragout" with col at COLOR0 and col<n> at COLOR<n> for each of targets 1 to 3 in the mask.
   void printPixelOutputStruct(Stream& stream, U32 outputTargetMask) override;
   void printPixelFooter(Stream& stream) override;
   void printLine(Stream& stream, const char* text) override;
};

class ShaderGenComponentFactoryHLSL : public ShaderGenComponentFactory
{
public:
   /// "VertData": each element of the format keeps its own semantic index, named as the shader
   /// features expect ("position", "normal", "texCoord", "texCoord2" ...).
   ShaderConnector* createVertexInputConnector(const GFXVertexLayout& vertexFormat) override;
   /// An empty "ConnectData".
   ShaderConnector* createConnector() override;
   ParamsDef* createVertexParamsDef() override;
   ParamsDef* createPixelParamsDef() override;
   /// "hpos" of "OUT", written from the input position with w = 1.
   LangElement* createDefaultPosition(Vector<ShaderComponent*>& components) override;
};
