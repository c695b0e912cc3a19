// HLSL shader components: the connecting structures and the main functions' signatures.
#pragma once

#include "shaderGen/shaderComp.h"

class ShaderConnectorHLSL : public ShaderConnector
{
public:
   Var* getElement(ElementKind kind, U32 numElements = 1, S32 numRegisters = -1) override;
   Var* createElement(U32 registerNumber, ElementKind kind, U32 numElements, S32 numRegisters) override;
   void setName(const char* newName) override { mName = newName; }
   void reset() override;
   /// Below pixel shader 2.0 the texture coordinates that feed samplers take the lowest TEXCOORD numbers,
   /// as 1.x pixel shaders require; from 2.0 on nothing moves.
   void sortVars() override;
   /// "struct <name>" with one line per element.
   void print(Stream& stream) const override;
};

/// What the vertex and the pixel shader's signatures share: the uniforms' registers and their printing.
class ParamsDefHLSL : public ParamsDef
{
public:
   void assignConstantNumbers() override;

protected:
   struct Style
   {
      const char* opening;  ///< up to and including the input structure parameter
      U32 indent;           ///< blanks before each uniform
      S32 typeWidth;        ///< the uniforms' type column
      char samplerRegister; ///< register letter of samplers
      const char* closing;
   };
   /// Gives the registers first, as the signature shows them.
   void printParams(Stream& stream, const Style& style) const;
};

class VertexParamsDefHLSL : public ParamsDefHLSL
{
public:
   /// "ConnectData main( VertData IN" with every uniform of the element list.
   void print(Stream& stream) const override;
};

class PixelParamsDefHLSL : public ParamsDefHLSL
{
public:
   /// "Fragout main( ConnectData IN" with every uniform of the element list; samplers in S registers.
   void print(Stream& stream) const override;
};
