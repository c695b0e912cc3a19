// HLSL connectors and main-function signatures
#include "shaderGen/HLSL/shaderCompHLSL.h"

#include "console/console.h"
#include "core/stream/stream.h"
#include "gfx/gfxDevice.h"
#include "shaderGen/langElement.h"

#include <cstring>
#include <string>

namespace
{
   // Writes exactly the string's own bytes, without the terminating zero, so the pieces of a
   // declaration join up in the stream.
   void writeText(Stream& stream, const String& text)
   {
      stream.writeBytes(text.length(), text.utf8());
   }

   // Decides by the semantic text, which `createElement` sets. None of the other semantics it
   // hands out contains "TEX", so a substring test is enough.
   bool isTexCoord(const Var* var)
   {
      return std::strstr(var->semantic.utf8(), "TEX") != nullptr;
   }

   /// Constant registers a uniform takes.
   U32 registerCount(const Var* var)
   {
      // A plain variable may carry an array size of 0 or 1; both count as one element.
      const U32 count = var->arraySize > 1 ? U32(var->arraySize) : 1;
      // A matrix takes one register per row or column, so a float4x4 array of 3 needs 12
      // registers. Types not named here take one register per element, even a single float.
      if (var->type == "float4x4")
         return 4 * count;
      if (var->type == "float3x3")
         return 3 * count;
      return count;
   }

   /// Registers are given per shader, from C0, group by group, oldest uniform first.
   void assignConstantRegisters()
   {
      // Numbering restarts at 0 on each call, so repeated calls give the same registers as long as
      // the element list has not changed. A float4x4 in group 1 and a float3 in group 3 get C0 to
      // C3 and C4, whichever was created first.
      U32 nextRegister = 0;
      for (U32 group = 1; group <= 3; ++group)
      {
         for (LangElement* element : LangElement::getElementList())
         {
            Var* var = dynamic_cast<Var*>(element);
            // Samplers are left out because their index is a texture unit, which must not be
            // overwritten by a constant register.
            if (var && var->isUniform && !var->isSampler && var->constantGroup == group)
            {
               var->registerIndex = nextRegister;
               nextRegister += registerCount(var);
            }
         }
      }

      // A uniform outside the three groups would keep register 0 and overlap whatever holds it: it goes
      // after the groups instead.
      for (LangElement* element : LangElement::getElementList())
      {
         Var* var = dynamic_cast<Var*>(element);
         if (var && var->isUniform && !var->isSampler && (var->constantGroup < 1 || var->constantGroup > 3))
         {
            Con::warnf("ParamsDef::assignConstantNumbers - uniform '%s' has constant group %u, not 1 to 3",
                       var->name.utf8(), var->constantGroup);
            var->registerIndex = nextRegister;
            nextRegister += registerCount(var);
         }
      }
   }
}

// Creates the element at the next free TEXCOORD number and then moves the counter past the
// registers it occupies. With `numRegisters` at -1 that is `numElements`; a float3x3 asked for as
// one element with 3 registers at TEXCOORD0 makes the next one start at TEXCOORD3. Other kinds
// leave the counter alone.
Var* ShaderConnectorHLSL::getElement(ElementKind kind, U32 numElements, S32 numRegisters)
{
   Var* var = createElement(mCurTexElem, kind, numElements, numRegisters);
   if (var && kind == ElementKind::TexCoord)
      mCurTexElem += numRegisters == -1 ? numElements : U32(numRegisters);
   return var;
}

// Uses the given register number without touching the counter; only `getElement` advances that.
// Name and type are left for the caller to fill in, and a kind without a semantic here gives null
// before anything is added to the list.
Var* ShaderConnectorHLSL::createElement(U32 registerNumber, ElementKind kind, U32 numElements, S32 numRegisters)
{
   const char* semantic = nullptr;
   switch (kind)
   {
      case ElementKind::Position: semantic = "POSITION"; break;
      case ElementKind::Normal: semantic = "NORMAL"; break;
      case ElementKind::Binormal: semantic = "BINORMAL"; break;
      case ElementKind::Tangent: semantic = "TANGENT"; break;
      case ElementKind::Color: semantic = "COLOR"; break;
      case ElementKind::TexCoord: break;
      default: return nullptr;
   }

   Var* var = new Var;
   mElementList.push_back(var);
   if (kind == ElementKind::TexCoord)
   {
      var->setSemantic(String::ToString("TEXCOORD%u", registerNumber).utf8());
      var->registerIndex = registerNumber;
      var->arraySize = S32(numElements);
   }
   else
      var->setSemantic(semantic);
   return var;
}

// Empties the list and restarts the TEXCOORD numbers. The list holds plain pointers, so the
// variables themselves are not deleted here.
void ShaderConnectorHLSL::reset()
{
   mElementList.clear();
   mCurTexElem = 0;
}

void ShaderConnectorHLSL::sortVars()
{
   // Without a device the version counts as 0, so the sorting takes place.
   const F32 pixVersion = GFX ? GFX->getPixelShaderVersion() : 0.0f;
   if (pixVersion >= 2.0f)
      return;

   // Only elements that already are texture coordinates move, so the new order fills exactly the slots
   // the old one held.
   Vector<Var*> order;
   // Two passes, sampler coordinates first, keep the relative order inside each group. With A (no
   // sampler) at TEXCOORD0 and B (sampler) at TEXCOORD1, B becomes TEXCOORD0 and A TEXCOORD1.
   for (Var* var : mElementList)
      if (var->mapsToSampler && isTexCoord(var))
         order.push_back(var);
   for (Var* var : mElementList)
      if (!var->mapsToSampler && isTexCoord(var))
         order.push_back(var);

   // `order` has one entry for each texture coordinate in the list, so `next` cannot run past its
   // end, and positions, colours and the like stay where they are.
   U32 next = 0;
   for (U32 i = 0; i < mElementList.size(); ++i)
      if (isTexCoord(mElementList[i]))
         mElementList[i] = order[next++];
   for (U32 i = 0; i < order.size(); ++i)
      order[i]->setSemantic(String::ToString("TEXCOORD%u", i).utf8());
}

// Prints the semantics as they stand at this moment, so sorting has to be done before.
void ShaderConnectorHLSL::print(Stream& stream) const
{
   writeText(stream, String("struct ") + mName + "\r\n{\r\n");
   for (const Var* var : mElementList)
   {
      if (var->arraySize > 1)
         writeText(stream, String::ToString("   %s %s[%d] : %s;\r\n", var->type.utf8(), var->name.utf8(),
                                            var->arraySize, var->semantic.utf8()));
      else
         writeText(stream,
                   String::ToString("   %s %-15s : %s;\r\n", var->type.utf8(), var->name.utf8(), var->semantic.utf8()));
   }
   writeText(stream, "};\r\n\r\n\r\n");
}

void ParamsDefHLSL::assignConstantNumbers()
{
   assignConstantRegisters();
}

// Although const, this changes the register indices of the variables in the shared element list.
void ParamsDefHLSL::printParams(Stream& stream, const Style& style) const
{
   assignConstantRegisters();

   writeText(stream, style.opening);
   const String separator = String(",\r\n") + String(std::string(style.indent, ' ').c_str());
   // Uniforms print in creation order, not register order: a group 3 float3 created before a group
   // 1 float4x4 is listed first, with C4 ahead of C0.
   for (const LangElement* element : LangElement::getElementList())
   {
      const Var* var = dynamic_cast<const Var*>(element);
      if (!var || !var->isUniform)
         continue;
      const String reg =
         String::ToString("register(%c%u)", var->isSampler ? style.samplerRegister : 'C', var->registerIndex);
      // The opening text ends without a comma, so each uniform brings its separator along and a
      // signature without uniforms stays valid.
      writeText(stream, separator);
      if (var->arraySize > 1)
         writeText(stream, String::ToString("uniform %-*s %s[%d] : %s", style.typeWidth, var->type.utf8(),
                                            var->name.utf8(), var->arraySize, reg.utf8()));
      else
         writeText(stream, String::ToString("uniform %-*s %-15s : %s", style.typeWidth, var->type.utf8(),
                                            var->name.utf8(), reg.utf8()));
   }
   writeText(stream, style.closing);
}

void VertexParamsDefHLSL::print(Stream& stream) const
{
   // The indent of 18 is the length of "ConnectData main( ", which lines the uniforms up under the
   // first parameter. The closing text also declares the `OUT` structure that features write their
   // outputs to.
   static const Style style = {"ConnectData main( VertData IN", 18, 8, 'C',
                               "\r\n)\r\n{\r\n   ConnectData OUT;\r\n\r\n"};
   printParams(stream, style);
}

void PixelParamsDefHLSL::print(Stream& stream) const
{
   // Here the indent is 14, the length of "Fragout main( ". A sampler on texture unit 2 prints as
   // register(S2), while constants keep the letter C.
   static const Style style = {"Fragout main( ConnectData IN", 14, 9, 'S', "\r\n)\r\n{\r\n   Fragout OUT;\r\n\r\n"};
   printParams(stream, style);
}
