// HLSL generation: printer and component factory
#include "shaderGen/HLSL/shaderGenHLSL.h"

#include "core/stream/stream.h"
#include "gfx/gfxVertexLayout.h"
#include "shaderGen/HLSL/shaderCompHLSL.h"
#include "shaderGen/HLSL/shaderFeatureHLSL.h"
#include "shaderGen/langElement.h"

#include <cstring>
#include <string>

namespace
{
   // Writes the fixed text of a generated HLSL file and builds the components that shader features
   // fill in. The printer methods send their text straight to the stream through writeText and
   // writeRule, without a terminating null, so their call order is the order in the file. The
   // factory turns a vertex format into named, typed inputs and makes the connector and the
   // parameter definitions, while createDefaultPosition supplies a position output where none
   // exists. The variable names given here are a contract, since features look their inputs up by
   // name.
   void writeText(Stream& stream, const char* text)
   {
      stream.writeBytes(U32(std::strlen(text)), text);
   }

   // Gives 79 visible characters, two slashes and 77 times c, and with the line end writes 81
   // bytes.
   void writeRule(Stream& stream, char c)
   {
      const std::string line = "//" + std::string(77, c) + "\r\n";
      stream.writeBytes(U32(line.size()), line.data());
   }

   // Types not listed fall back to a single float. A colour shares the float4 case because the
   // shader sees its four channels.
   const char* typeOf(U32 declType)
   {
      switch (declType)
      {
         case GFXDeclType_Float2: return "float2";
         case GFXDeclType_Float3: return "float3";
         case GFXDeclType_Float4:
         case GFXDeclType_Color: return "float4";
         default: return "float";
      }
   }
}

void ShaderGenPrinterHLSL::printHeader(Stream& stream)
{
   writeRule(stream, '*');
   writeText(stream, "// Varnok -- HLSL procedural shader\r\n");
   writeRule(stream, '*');
   writeText(stream, "\r\n");
}

void ShaderGenPrinterHLSL::printMainComment(Stream& stream)
{
   writeRule(stream, '-');
   writeText(stream, "// Main\r\n");
   writeRule(stream, '-');
}

// Closes the body of the vertex main, so it has to follow the last statement of that body and
// relies on OUT being in scope there.
void ShaderGenPrinterHLSL::printVertexFooter(Stream& stream)
{
   writeText(stream, "   return OUT;\r\n}\r\n");
}

void ShaderGenPrinterHLSL::printPixelOutputStruct(Stream& stream, U32 outputTargetMask)
{
   writeText(stream, "struct Fragout\r\n");
   writeText(stream, "{\r\n");
   writeText(stream, "   float4 col : COLOR0;\r\n");
   // Starts at 1 because col is written for target 0 whatever bit 0 of the mask says. A mask of 10
   // has bits 1 and 3 set and adds col1 and col3; bits above 3 are ignored.
   for (U32 target = 1; target <= 3; ++target)
      if (outputTargetMask & (1u << target))
      {
         const String line = String::ToString("   float4 col%u : COLOR%u;\r\n", target, target);
         stream.writeBytes(line.length(), line.utf8());
      }
   writeText(stream, "};\r\n");
   writeText(stream, "\r\n");
   writeText(stream, "\r\n");
}

void ShaderGenPrinterHLSL::printPixelFooter(Stream& stream)
{
   writeText(stream, "\r\n   return OUT;\r\n}\r\n");
}

void ShaderGenPrinterHLSL::printLine(Stream& stream, const char* text)
{
   // Null is allowed and gives an empty line.
   if (text)
      writeText(stream, text);
   writeText(stream, "\r\n");
}

// The branches choose only the element kind and the name; structure and type are set once after
// them, so every branch must leave var assigned. The caller receives a new connector that nothing
// here keeps.
ShaderConnector* ShaderGenComponentFactoryHLSL::createVertexInputConnector(const GFXVertexLayout& vertexFormat)
{
   ShaderConnectorHLSL* connector = new ShaderConnectorHLSL;
   connector->setName("VertData");

   for (U32 i = 0; i < vertexFormat.getElementCount(); ++i)
   {
      const GFXVertexLayout::Element& element = vertexFormat.getElement(i);
      const String& semantic = element.semantic;
      Var* var = nullptr;
      if (semantic == "POSITION")
      {
         var = connector->getElement(ElementKind::Position, 1, -1);
         var->setName("position");
      }
      else if (semantic == "NORMAL")
      {
         var = connector->getElement(ElementKind::Normal, 1, -1);
         var->setName("normal");
      }
      else if (semantic == "TANGENT")
      {
         var = connector->getElement(ElementKind::Tangent, 1, -1);
         var->setName("T");
      }
      else if (semantic == "TANGENTW")
      {
         // HLSL has no such semantic, so the value travels as a texture coordinate under the index
         // the format gives it.
         var = connector->createElement(element.index, ElementKind::TexCoord, 1, -1);
         var->setName("tangentW");
      }
      else if (semantic == "BINORMAL")
      {
         var = connector->getElement(ElementKind::Binormal, 1, -1);
         var->setName("B");
      }
      else if (semantic == "COLOR")
      {
         var = connector->getElement(ElementKind::Color, 1, -1);
         var->setName("diffuse");
      }
      else if (semantic == "TEXCOORD")
      {
         var = connector->createElement(element.index, ElementKind::TexCoord, 1, -1);
         // The first set has no number and the rest count from 2: index 1 becomes "texCoord2", the
         // name OverlayTexFeatHLSL looks up.
         if (element.index == 0)
            var->setName("texCoord");
         else
            var->setName(String::ToString("texCoord%u", element.index + 1).utf8());
      }
      else
      {
         // An unknown semantic also travels as a texture coordinate and stays recognisable by
         // name: FOO would become "tcFOO".
         var = connector->createElement(element.index, ElementKind::TexCoord, 1, -1);
         var->setName((String("tc") + semantic).utf8());
      }
      var->setStructName("IN");
      var->setType(typeOf(element.type));
   }
   return connector;
}

ShaderConnector* ShaderGenComponentFactoryHLSL::createConnector()
{
   ShaderConnectorHLSL* connector = new ShaderConnectorHLSL;
   connector->setName("ConnectData");
   return connector;
}

ParamsDef* ShaderGenComponentFactoryHLSL::createVertexParamsDef()
{
   return new VertexParamsDefHLSL;
}

ParamsDef* ShaderGenComponentFactoryHLSL::createPixelParamsDef()
{
   return new PixelParamsDefHLSL;
}

// Expects the vertex-to-pixel connector at index 1 of the list. It has to run after the features,
// because it fills in only what they left out, and the caller must accept null as "nothing to
// add".
LangElement* ShaderGenComponentFactoryHLSL::createDefaultPosition(Vector<ShaderComponent*>& components)
{
   ShaderConnector* connector = components.size() > 1 ? dynamic_cast<ShaderConnector*>(components[1]) : nullptr;
   Var* position = ShaderFeatureHLSL::getInputPosition();
   if (!connector || !position)
      return nullptr;
   // A position made by a feature such as VertPositionHLSL wins; a second element would give the
   // output structure two POSITION semantics. The test comes before the new element is made, or it
   // would find that one.
   for (const Var* element : connector->getElements())
      if (element->semantic == "POSITION")
         return nullptr;
   Var* hpos = ShaderFeatureHLSL::newConnectorElement(components, ElementKind::Position, "hpos", "OUT", "float4");
   return hpos ? new GenOp("   @ = float4(@.xyz, 1);\r\n", hpos, position) : nullptr;
}
