// Decoration rewriting over a SPIR-V module: instructions are read in place, values of existing
// decorations are changed where they stand, and missing ones are added at the end of the annotations.
#include "spirvLayout.h"

#include "gfx/D3D9/d3dx9.h"

#include <glslang/SPIRV/spirv.hpp>

#include <algorithm>
#include <cctype>
#include <map>

namespace
{
   // Gives a SPIR-V module fixed registers, bindings and locations by editing its decorations.
   // Module::parse walks the instructions once and records types, constants, variables and names
   // as word indices and ids, which the later queries use. layOutSpirv then places the loose
   // constants, the samplers and the stage inputs and outputs, in that order. Existing values are
   // overwritten where they stand, and missing decorations are gathered and inserted at the very
   // end, because an insertion would make the recorded indices wrong.
   const U32 HeaderWords = 5;
   const U32 FloatRegisterCount = 256;
   const U32 SamplerRegisterCount = 16;
   const U32 DecorationUserSemantic = 5635;

   struct Instruction
   {
      U32 at;    ///< index of its first word
      U32 op;
      U32 count; ///< words
   };

   std::string literalString(const std::vector<U32>& words, U32 from, U32 end)
   {
      std::string out;
      for (U32 w = from; w < end; ++w)
         for (U32 b = 0; b < 4; ++b)
         {
            // SPIR-V packs strings four characters to a word, lowest byte first, and ends them
            // with a zero: the word 0x00434241 reads "ABC".
            const char c = char((words[w] >> (8 * b)) & 0xFF);
            if (!c)
               return out;
            out += c;
         }
      return out;
   }

   struct Module
   {
      // A reference to the caller's vector, so edits show up there at once. The word indices
      // stored below hold as long as nothing is inserted or removed.
      std::vector<U32>& words;
      std::vector<Instruction> instructions;
      std::map<U32, std::string> names;
      std::map<U32, Instruction> types;         ///< by result id
      std::map<U32, U32> constants;             ///< 32-bit integer constants by id
      std::map<U32, U32> pointerTarget;         ///< pointer type -> pointee type
      // `type` is the id of a pointer type; the type of the value is found through pointerTarget.
      struct Variable
      {
         U32 id, type, storage;
      };
      std::vector<Variable> variables;
      U32 annotationEnd = 0;                    ///< word index after the last decoration

      explicit Module(std::vector<U32>& w) : words(w) {}

      bool parse(std::string* error)
      {
         if (words.size() < HeaderWords || words[0] != spv::MagicNumber)
         {
            *error = "not a SPIR-V module";
            return false;
         }
         U32 at = HeaderWords;
         // Zero can mean "none yet" because no instruction starts inside the header. annotationEnd
         // and decorationValue rely on the same fact.
         U32 firstType = 0;
         while (at < words.size())
         {
            // The first word packs the length in words above the opcode: 0x00040047 is opcode 71
            // with four words.
            const U32 count = words[at] >> 16, op = words[at] & 0xFFFF;
            // A zero length would keep the loop on the same word forever, and a length past the
            // end would let the reads below leave the module.
            if (count == 0 || at + count > words.size())
            {
               *error = "truncated SPIR-V instruction";
               return false;
            }
            instructions.push_back({at, op, count});
            switch (op)
            {
            case spv::OpName:
               if (count >= 3)
                  names[words[at + 1]] = literalString(words, at + 2, at + count);
               break;
            case spv::OpDecorate:
            case spv::OpMemberDecorate:
            case spv::OpDecorateString:
            case spv::OpMemberDecorateString:
            case spv::OpDecorationGroup:
            case spv::OpGroupDecorate:
            case spv::OpGroupMemberDecorate:
               // Overwritten by each decoration in turn, so the last one decides.
               annotationEnd = at + count;
               break;
            case spv::OpTypeBool:
            case spv::OpTypeInt:
            case spv::OpTypeFloat:
            case spv::OpTypeVector:
            case spv::OpTypeMatrix:
            case spv::OpTypeImage:
            case spv::OpTypeSampler:
            case spv::OpTypeSampledImage:
            case spv::OpTypeArray:
            case spv::OpTypeStruct:
               if (!firstType)
                  firstType = at;
               if (count >= 2)
                  types[words[at + 1]] = {at, op, count};
               break;
            case spv::OpTypePointer:
               if (!firstType)
                  firstType = at;
               if (count >= 4)
                  pointerTarget[words[at + 1]] = words[at + 3];
               break;
            case spv::OpConstant:
               // Keeps the first word of the value, which is the whole value for the 32-bit
               // integers that give array lengths.
               if (count >= 4)
                  constants[words[at + 2]] = words[at + 3];
               break;
            case spv::OpVariable:
               if (count >= 4)
                  variables.push_back({words[at + 2], words[at + 1], words[at + 3]});
               break;
            default:
               break;
            }
            at += count;
         }
         // Without any decoration new ones go before the first type, since SPIR-V's instruction
         // order puts annotations ahead of the types.
         if (!annotationEnd)
            annotationEnd = firstType ? firstType : U32(words.size());
         return true;
      }

      /// The word holding the value of a decoration (member < 0: of the id itself), or 0 when absent.
      U32 decorationValue(U32 id, S32 member, U32 decoration) const
      {
         // Returns an index into the words rather than the value, so the caller can overwrite it.
         // A value of 0 is therefore not mistaken for a missing decoration.
         for (const Instruction& in : instructions)
         {
            if (member < 0 && in.op == spv::OpDecorate && in.count >= 4 && words[in.at + 1] == id &&
                words[in.at + 2] == decoration)
               return in.at + 3;
            if (member >= 0 && in.op == spv::OpMemberDecorate && in.count >= 5 && words[in.at + 1] == id &&
                words[in.at + 2] == U32(member) && words[in.at + 3] == decoration)
               return in.at + 4;
         }
         return 0;
      }

      bool hasDecoration(U32 id, S32 member, U32 decoration) const
      {
         // Accepts instructions one word shorter than decorationValue does, because decorations
         // such as RowMajor and Block carry no value.
         for (const Instruction& in : instructions)
         {
            if (member < 0 && in.op == spv::OpDecorate && in.count >= 3 && words[in.at + 1] == id &&
                words[in.at + 2] == decoration)
               return true;
            if (member >= 0 && in.op == spv::OpMemberDecorate && in.count >= 4 && words[in.at + 1] == id &&
                words[in.at + 2] == U32(member) && words[in.at + 3] == decoration)
               return true;
         }
         return false;
      }

      std::string semanticOf(U32 id) const
      {
         // An id without a semantic gives an empty string, which usageOf doesn't know.
         for (const Instruction& in : instructions)
            if (in.op == spv::OpDecorateString && in.count >= 4 && words[in.at + 1] == id &&
                words[in.at + 2] == DecorationUserSemantic)
               return literalString(words, in.at + 3, in.at + in.count);
         return std::string();
      }

      /// Float registers a value of the type takes (matrix rows as HLSL packs them, one per array element).
      U32 registersOf(U32 type, bool rowMajor) const
      {
         auto found = types.find(type);
         if (found == types.end())
            return 1;
         const Instruction& in = found->second;
         switch (in.op)
         {
         case spv::OpTypeMatrix:
         {
            // A matrix of 4 columns, each a vector of 3, takes 3 registers when row-major and 4
            // otherwise.
            const U32 columns = words[in.at + 3];
            U32 vecsize = 1;
            auto column = types.find(words[in.at + 2]);
            if (column != types.end() && column->second.op == spv::OpTypeVector)
               vecsize = words[column->second.at + 3];
            return rowMajor ? vecsize : columns;
         }
         case spv::OpTypeArray:
         {
            // The length operand is the id of a constant, not a number. An array of 3 matrices of
            // 4 registers each takes 12; an unknown length counts as one element.
            auto length = constants.find(words[in.at + 3]);
            const U32 n = length == constants.end() ? 1 : length->second;
            return n * registersOf(words[in.at + 2], rowMajor);
         }
         case spv::OpTypeStruct:
         {
            U32 total = 0;
            // Each member's own RowMajor decoration applies, not the flag passed in, because the
            // layout is declared on the struct that holds the matrix.
            for (U32 m = 0; m + 2 < in.count; ++m)
               total += registersOf(words[in.at + 2 + m], hasDecoration(words[in.at + 1], S32(m), spv::DecorationRowMajor));
            return std::max<U32>(total, 1);
         }
         default:
            return 1;
         }
      }

      bool isSamplerType(U32 type) const
      {
         auto found = types.find(type);
         if (found == types.end())
            return false;
         // An array of samplers counts as a sampler; samplerCount then tells how many registers it
         // needs.
         if (found->second.op == spv::OpTypeArray)
            return isSamplerType(words[found->second.at + 2]);
         return found->second.op == spv::OpTypeSampledImage || found->second.op == spv::OpTypeImage ||
                found->second.op == spv::OpTypeSampler;
      }

      U32 samplerCount(U32 type) const
      {
         auto found = types.find(type);
         if (found != types.end() && found->second.op == spv::OpTypeArray)
         {
            // Nested arrays multiply: 2 arrays of 3 samplers need 6 registers.
            auto length = constants.find(words[found->second.at + 3]);
            return (length == constants.end() ? 1 : length->second) * samplerCount(words[found->second.at + 2]);
         }
         return 1;
      }
   };

   /// Finds the first run of `count` free registers.
   S32 allocate(std::vector<bool>& used, U32 count)
   {
      // With registers 0, 1 and 4 taken, a run of 3 starts at 5, as the gap at 2 and 3 is too
      // short. A count larger than the whole set never enters the loop and gives -1.
      for (U32 start = 0; start + count <= used.size(); ++start)
      {
         bool free = true;
         for (U32 r = start; r < start + count && free; ++r)
            free = !used[r];
         if (free)
         {
            for (U32 r = start; r < start + count; ++r)
               used[r] = true;
            return S32(start);
         }
      }
      return -1;
   }

   // Expects the name in capitals and without its index, as splitSemantic delivers it. The usage
   // returned for an unknown name is a filler, so `known` has to be checked first.
   D3DDECLUSAGE usageOf(const std::string& name, bool* known)
   {
      static const struct
      {
         const char* name;
         D3DDECLUSAGE usage;
      } table[] = {{"POSITION", D3DDECLUSAGE_POSITION},   {"BLENDWEIGHT", D3DDECLUSAGE_BLENDWEIGHT},
                   {"BLENDINDICES", D3DDECLUSAGE_BLENDINDICES}, {"NORMAL", D3DDECLUSAGE_NORMAL},
                   {"PSIZE", D3DDECLUSAGE_PSIZE},         {"TEXCOORD", D3DDECLUSAGE_TEXCOORD},
                   {"TANGENT", D3DDECLUSAGE_TANGENT},     {"BINORMAL", D3DDECLUSAGE_BINORMAL},
                   {"TESSFACTOR", D3DDECLUSAGE_TESSFACTOR}, {"POSITIONT", D3DDECLUSAGE_POSITIONT},
                   {"COLOR", D3DDECLUSAGE_COLOR},         {"FOG", D3DDECLUSAGE_FOG},
                   {"DEPTH", D3DDECLUSAGE_DEPTH},         {"SAMPLE", D3DDECLUSAGE_SAMPLE}};
      for (const auto& entry : table)
         if (name == entry.name)
         {
            *known = true;
            return entry.usage;
         }
      *known = false;
      return D3DDECLUSAGE_POSITION;
   }
}

void splitSemantic(const std::string& semantic, std::string* name, U32* index)
{
   // "TexCoord12" becomes TEXCOORD and 12, and "Color" becomes COLOR and 0.
   size_t digits = semantic.size();
   while (digits > 0 && std::isdigit(static_cast<unsigned char>(semantic[digits - 1])))
      --digits;
   name->clear();
   for (size_t i = 0; i < digits; ++i)
      *name += char(std::toupper(static_cast<unsigned char>(semantic[i])));
   *index = 0;
   // Numbers of six or more digits leave the index at 0; the limit also keeps stoul from throwing
   // on a value out of range.
   const std::string number = semantic.substr(digits);
   if (!number.empty() && number.size() < 6)
      *index = U32(std::stoul(number));
}

// Edits the words in place as it goes, so after a failure they may be partly changed and shouldn't
// be used. compileHlsl clears them in that case.
bool layOutSpirv(std::vector<U32>& words, const SpirvLayoutRequest& request, std::string* error)
{
   Module module(words);
   if (!module.parse(error))
      return false;

   std::vector<U32> added; // decorations to add, as whole instructions
   auto decorate = [&](U32 id, U32 decoration, U32 value) {
      // Zero means the decoration is absent. A new one is four words long: the opcode with its
      // length, the id, the decoration and the value.
      if (const U32 at = module.decorationValue(id, -1, decoration))
         words[at] = value;
      else
         added.insert(added.end(), {(4u << 16) | spv::OpDecorate, id, decoration, value});
   };

   // The loose constants: explicit registers first, then the rest in declaration order.
   for (const Module::Variable& var : module.variables)
   {
      if (var.storage != spv::StorageClassUniform)
         continue;
      // Uniform blocks other than $Global keep the layout they came with.
      auto pointee = module.pointerTarget.find(var.type);
      if (pointee == module.pointerTarget.end() || module.names[pointee->second] != "$Global")
         continue;
      const U32 block = pointee->second;
      auto type = module.types.find(block);
      if (type == module.types.end() || type->second.op != spv::OpTypeStruct)
         continue;
      const Instruction& in = type->second;
      // A struct instruction is its opcode word, its result id and then one word per member type.
      const U32 memberCount = in.count - 2;
      // Member names are collected here because parse keeps names of whole ids alone; they link a
      // member to the explicit list and appear in the errors.
      std::map<U32, std::string> memberNames;
      for (const Instruction& name : module.instructions)
         if (name.op == spv::OpMemberName && name.count >= 4 && words[name.at + 1] == block)
            memberNames[words[name.at + 2]] = literalString(words, name.at + 3, name.at + name.count);

      std::vector<bool> used(FloatRegisterCount, false);
      std::vector<bool> placed(memberCount, false);
      // The first pass takes the members with a given register, the second the rest. In a single
      // pass an automatic constant could occupy a register that a later member asks for by number.
      for (int pass = 0; pass < 2; ++pass)
         for (U32 m = 0; m < memberCount; ++m)
         {
            const bool isExplicit = request.explicitConstants.count(memberNames[m]) != 0;
            if ((pass == 0) != isExplicit || placed[m])
               continue;
            const U32 offsetWord = module.decorationValue(block, S32(m), spv::DecorationOffset);
            // A member without an offset has no word to rewrite and takes no registers.
            if (!offsetWord)
               continue;
            const U32 regs = module.registersOf(words[in.at + 2 + m],
                                                module.hasDecoration(block, S32(m), spv::DecorationRowMajor));
            S32 start;
            if (isExplicit)
            {
               // A register is 16 bytes, so offset 64 is register 4, and a constant of 4 registers
               // there takes 4 to 7.
               start = S32(words[offsetWord] / 16);
               // A run that passes the end is refused: 4 registers from 254 would need 258.
               if (U32(start) + regs > FloatRegisterCount)
                  start = -1;
               // Two explicit constants may not share a register, even if they would use different
               // components of it.
               for (U32 r = 0; start >= 0 && r < regs; ++r)
               {
                  if (used[U32(start) + r])
                  {
                     *error = "constant '" + memberNames[m] + "' overlaps another constant's registers";
                     return false;
                  }
                  used[U32(start) + r] = true;
               }
            }
            else
               start = allocate(used, regs);
            if (start < 0)
            {
               *error = "constant '" + memberNames[m] + "' does not fit in the float registers";
               return false;
            }
            // Each constant starts at a register of its own. Two floats that the front end packed
            // at offsets 0 and 4 end up at 0 and 16.
            words[offsetWord] = U32(start) * 16;
            placed[m] = true;
         }
      // The two stages use different bindings, so their constant blocks don't collide when both
      // are in use.
      decorate(var.id, spv::DecorationBinding, request.vertexStage ? 0 : 1);
   }

   // Samplers: bound ones keep their register, the rest take the free ones in declaration order.
   std::vector<bool> samplerUsed(SamplerRegisterCount, false);
   // Held back until all bound samplers have marked their registers. These pointers stay valid
   // because the variable list doesn't change after parse.
   std::vector<const Module::Variable*> unbound;
   for (const Module::Variable& var : module.variables)
   {
      auto pointee = module.pointerTarget.find(var.type);
      if (var.storage != spv::StorageClassUniformConstant || pointee == module.pointerTarget.end() ||
          !module.isSamplerType(pointee->second))
         continue;
      if (const U32 at = module.decorationValue(var.id, -1, spv::DecorationBinding))
      {
         const U32 count = module.samplerCount(pointee->second);
         // An array covers consecutive registers from its binding on. The second limit keeps the
         // marking inside the table.
         for (U32 r = words[at]; r < words[at] + count && r < SamplerRegisterCount; ++r)
            samplerUsed[r] = true;
      }
      else
         unbound.push_back(&var);
   }
   for (const Module::Variable* var : unbound)
   {
      // With registers 0 and 2 bound, a single sampler gets 1 and an array of two gets 3 and 4,
      // wherever they were declared.
      const S32 reg = allocate(samplerUsed, module.samplerCount(module.pointerTarget[var->type]));
      if (reg < 0)
      {
         *error = "sampler '" + module.names[var->id] + "' does not fit in the sampler registers";
         return false;
      }
      decorate(var->id, spv::DecorationBinding, U32(reg));
      decorate(var->id, spv::DecorationDescriptorSet, 0);
   }

   // Inputs and outputs meet at the location of their semantic; pixel outputs keep their target number.
   for (const Module::Variable& var : module.variables)
   {
      const bool input = var.storage == spv::StorageClassInput, output = var.storage == spv::StorageClassOutput;
      if ((!input && !output) || (output && !request.vertexStage))
         continue;
      // Built-ins have no location. The vertex position is among them, because
      // rewriteOutputPosition turned its semantic into SV_Position; otherwise it would get an
      // ordinary location here.
      if (module.hasDecoration(var.id, -1, spv::DecorationBuiltIn))
         continue;
      const std::string semantic = module.semanticOf(var.id);
      std::string name;
      U32 index;
      splitSemantic(semantic, &name, &index);
      bool known;
      const D3DDECLUSAGE usage = usageOf(name, &known);
      // The location depends on the semantic and its index alone, so a vertex output and a pixel
      // input with the same semantic agree although the stages are compiled separately.
      const S32 location = known ? D3DXSemanticLocation(usage, index) : -1;
      // A vertex input without a usable semantic passes both branches and keeps the location it
      // has. A vertex output or a pixel input in that state is an error.
      if (location >= 0)
         decorate(var.id, spv::DecorationLocation, U32(location));
      else if (output || !request.vertexStage)
      {
         // Between the stages a value travels in a register of its semantic; one without kept the
         // compiler's own location, which the other stage numbers differently and others may share.
         auto varName = module.names.find(var.id);
         *error = "'" + (varName == module.names.end() ? std::string("?") : varName->second) + "' has the semantic '" +
                  semantic + "', which names no register a value passes between the stages in";
         return false;
      }
   }

   // Done last and in one go: from here on the indices stored in the module no longer fit the
   // words.
   if (!added.empty())
      words.insert(words.begin() + module.annotationEnd, added.begin(), added.end());
   return true;
}
