// The library's HLSL compiler: preprocessing (macros, includes through the caller's callback), the
// vertex position output made explicit, compilation to SPIR-V and the register layout.
#include "hlslCompiler.h"

#include "d3dx9Objects.h"
#include "spirvLayout.h"

#include <glslang/MachineIndependent/localintermediate.h>
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <atomic>
#include <cctype>
#include <map>
#include <mutex>

// Turns Direct3D 9 style HLSL into a SPIR-V module plus messages. compileHlsl runs glslang's
// preprocessor first, with the macros as a preamble and includes served through IncludeBridge,
// then edits the expanded text, and then parses, links and generates code from it. The two text
// edits work on a light token list rather than a syntax tree, so they need text whose macros are
// already expanded. The finished module goes through layOutSpirv and validateSpirv before it
// counts as a success. D3DXCompileShader wraps the result in the library's buffer and constant
// table objects.
#define D3DX9_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
   const EShMessages CompileMessages = EShMessages(EShMsgReadHlsl | EShMsgSpvRules | EShMsgHlslDX9Compatible);

   // Tells the unload hook whether there is anything to finalize.
   std::atomic<bool> sCompilerStarted{false};

   void startCompiler()
   {
      // Shaders may be compiled from several threads; the flag lets one of them initialize glslang
      // while the others wait for it to finish.
      static std::once_flag once;
      std::call_once(once,
                     []
                     {
                        glslang::InitializeProcess();
                        sCompilerStarted = true;
                     });
   }

   // The compiler's built-in symbol tables live in glslang's process-wide pool, which only this library
   // can reach: they are given back when the library is unloaded instead of being lost with it.
   __attribute__((destructor)) void stopCompiler()
   {
      // The exchange clears the flag as it reads it, so finalization can't run twice, and it is
      // skipped when nothing was ever compiled.
      if (sCompilerStarted.exchange(false))
         glslang::FinalizeProcess();
   }

   /// Hands each #include to the caller's callback.
   class IncludeBridge : public glslang::TShader::Includer
   {
   public:
      explicit IncludeBridge(ID3DXInclude* include) : mInclude(include) {}

      IncludeResult* includeLocal(const char* name, const char* from, size_t depth) override
      {
         IncludeResult* result = open(D3DXINC_LOCAL, name);
         // Remembers a failed name for the system look-up that follows. A success clears it, so a
         // later include of another name isn't held back by an old failure.
         mFailedLocal = result ? std::string() : std::string(name);
         return result;
      }
      IncludeResult* includeSystem(const char* name, const char* from, size_t depth) override
      {
         // The front end tries a quoted name as a system one when the local look-up failed; the
         // callback has already looked everywhere it would.
         if (name == mFailedLocal)
            return nullptr;
         return open(D3DXINC_SYSTEM, name);
      }
      void releaseInclude(IncludeResult* result) override
      {
         if (!result)
            return;
         // userData is the very pointer that Open returned, which is what the callback needs to
         // recognize its buffer. A null result, from a failed look-up, has been dealt with above.
         if (mInclude && result->userData)
            mInclude->Close(result->userData);
         delete result;
      }

   private:
      IncludeResult* open(D3DXINCLUDE_TYPE type, const char* name)
      {
         if (!mInclude)
            return nullptr;
         const void* data = nullptr;
         UINT bytes = 0;
         // A callback that reports success but gives no data counts as not found.
         if (FAILED(mInclude->Open(type, name, nullptr, &data, &bytes)) || !data)
            return nullptr;
         // The result points at the callback's buffer without copying it, so the buffer has to
         // stay open until releaseInclude.
         return new IncludeResult(name, static_cast<const char*>(data), bytes, const_cast<void*>(data));
      }

      ID3DXInclude* mInclude;
      std::string mFailedLocal;
   };

   /// A macro value on one line: a line break would end the definition early.
   std::string oneLine(const char* text)
   {
      // A macro without a definition becomes one with an empty value.
      std::string out = text ? text : "";
      for (char& c : out)
         if (c == '\n' || c == '\r')
            c = ' ';
      return out;
   }

   bool isIdentifier(const char* name)
   {
      // The name is pasted into a #define line, so a space or a parenthesis in it would change
      // what is being defined. "MAX_2" passes; "2MAX" and "A B" don't.
      if (!name || !*name || std::isdigit(static_cast<unsigned char>(*name)))
         return false;
      for (const char* p = name; *p; ++p)
         if (!std::isalnum(static_cast<unsigned char>(*p)) && *p != '_')
            return false;
      return true;
   }

   /// The names of the loose constants whose register the source gives (register(cN)).
   std::set<std::string> explicitConstants(const glslang::TIntermediate* intermediate)
   {
      std::set<std::string> names;
      glslang::TIntermAggregate* root =
         intermediate && intermediate->getTreeRoot() ? intermediate->getTreeRoot()->getAsAggregate() : nullptr;
      if (!root)
         return names;
      // glslang lists the global objects under a linker-objects node at the top level of the tree,
      // and the loose constants appear there as the members of one block named $Global.
      for (TIntermNode* node : root->getSequence())
      {
         glslang::TIntermAggregate* objects = node->getAsAggregate();
         if (!objects || objects->getOp() != glslang::EOpLinkerObjects)
            continue;
         for (TIntermNode* object : objects->getSequence())
         {
            glslang::TIntermSymbol* symbol = object->getAsSymbolNode();
            if (!symbol)
               continue;
            const glslang::TType& type = symbol->getType();
            if (type.getBasicType() != glslang::EbtBlock || type.getTypeName() != "$Global" || !type.getStruct())
               continue;
            // A member with an offset at this stage got it from its register. layOutSpirv must
            // know these names, because in the generated module every member of the block carries
            // an offset and the difference can't be seen any more.
            for (const glslang::TTypeLoc& member : *type.getStruct())
               if (member.type->getQualifier().hasOffset())
                  names.insert(member.type->getFieldName().c_str());
         }
      }
      return names;
   }

   std::string trimmedLog(const char* log)
   {
      // Text that isn't empty ends in exactly one line break, so the logs of several steps can be
      // joined directly.
      std::string out = log ? log : "";
      while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
         out.pop_back();
      return out.empty() ? out : out + "\n";
   }

   // --- the output position ---------------------------------------------------------------------------

   struct Token
   {
      // Position and length in characters of the original text, so an edit can be made there
      // without rebuilding the text from tokens.
      size_t at, length;
      std::string text;
   };

   std::vector<Token> tokenize(const std::string& text)
   {
      std::vector<Token> tokens;
      size_t i = 0;
      while (i < text.size())
      {
         const char c = text[i];
         // Directive lines left by the preprocessor are skipped whole; their words would otherwise
         // pass for code.
         if (c == '#' && (i == 0 || text[i - 1] == '\n'))
         {
            while (i < text.size() && text[i] != '\n')
               ++i; // a #line directive
            continue;
         }
         if (std::isspace(static_cast<unsigned char>(c)))
         {
            ++i;
            continue;
         }
         if (c == '"')
         {
            // Strings yield no token, so a brace or a name inside one can't upset the bracket
            // matching. An unfinished string ends at the line break.
            size_t end = i + 1;
            while (end < text.size() && text[end] != '"' && text[end] != '\n')
               ++end;
            i = end + 1;
            continue;
         }
         // A word runs to the end of its letters, digits and underscores; any other character is a
         // token of its own. "float4 p:POSITION0" gives float4, p, : and POSITION0.
         size_t end = i + 1;
         if (std::isalnum(static_cast<unsigned char>(c)) || c == '_')
            while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
               ++end;
         tokens.push_back({i, end - i, text.substr(i, end - i)});
         i = end;
      }
      return tokens;
   }

   bool isPosition(const std::string& semantic)
   {
      // Semantics ignore case. The comparison is exact, so POSITION1 and POSITIONT are left as
      // they are.
      std::string upper;
      for (char c : semantic)
         upper += char(std::toupper(static_cast<unsigned char>(c)));
      return upper == "POSITION" || upper == "POSITION0";
   }

   /// The index of the token closing the bracket opened at `open`, or the token count.
   size_t closing(const std::vector<Token>& tokens, size_t open, const char* opener, const char* closer)
   {
      // `open` must be the index of the opener itself: it raises the depth to 1, and the closer
      // that brings it back to 0 is the match.
      int depth = 0;
      for (size_t i = open; i < tokens.size(); ++i)
      {
         if (tokens[i].text == opener)
            ++depth;
         else if (tokens[i].text == closer && --depth == 0)
            return i;
      }
      return tokens.size();
   }
}

// Collects token indices first and edits the text last, so that the offsets in the tokens stay
// valid during the search. A struct is rewritten when the entry point returns it or has it as an
// out parameter; the same struct used merely as an input keeps its POSITION.
std::string rewriteOutputPosition(const std::string& text, const std::string& entry)
{
   const std::vector<Token> tokens = tokenize(text);

   // Struct bodies by name: [first token, last token).
   std::map<std::string, std::pair<size_t, size_t>> structs;
   // Matches "struct", a name and "{". With "struct" at token 10 the body starts at token 13.
   for (size_t i = 0; i + 2 < tokens.size(); ++i)
      if (tokens[i].text == "struct" && tokens[i + 2].text == "{")
         structs[tokens[i + 1].text] = {i + 3, closing(tokens, i + 2, "{", "}")};

   std::vector<size_t> rewrite; // token indices of semantics to replace
   // A semantic is recognized by the colon before it, so a member that happens to be named
   // position isn't touched.
   auto positionsIn = [&](size_t from, size_t to)
   {
      for (size_t i = from; i + 1 < to; ++i)
         if (tokens[i].text == ":" && isPosition(tokens[i + 1].text))
            rewrite.push_back(i + 1);
   };
   auto structOutputs = [&](const std::string& name)
   {
      auto found = structs.find(name);
      if (found != structs.end())
         positionsIn(found->second.first, found->second.second);
   };

   int depth = 0;
   for (size_t i = 0; i < tokens.size(); ++i)
   {
      if (tokens[i].text == "{")
         ++depth;
      else if (tokens[i].text == "}")
         --depth;
      // Depth 0 leaves out calls made inside function bodies. The token before the name is read as
      // the return type further down, hence no match at index 0.
      if (depth != 0 || tokens[i].text != entry || i + 1 >= tokens.size() || tokens[i + 1].text != "(" || i == 0)
         continue;
      const size_t close = closing(tokens, i + 1, "(", ")");
      if (close >= tokens.size())
         break;
      // Only the definition counts: after the parameters comes a semantic or the body.
      size_t after = close + 1;
      // This is the semantic of the return value itself, as in "float4 main(...) : POSITION". It
      // is marked before it is known whether a body follows.
      if (after + 1 < tokens.size() && tokens[after].text == ":")
      {
         if (isPosition(tokens[after + 1].text))
            rewrite.push_back(after + 1);
         after += 2;
      }
      if (after >= tokens.size() || tokens[after].text != "{")
      {
         // A declaration only: forget what it marked.
         while (!rewrite.empty() && rewrite.back() > i)
            rewrite.pop_back();
         continue;
      }
      // A return type such as float4 isn't in the struct map and adds nothing.
      structOutputs(tokens[i - 1].text);

      // Parameters, split at the commas of the top level.
      size_t start = i + 2;
      int nesting = 0;
      for (size_t p = i + 2; p <= close; ++p)
      {
         // The list's own closing bracket is visited too and ends the last parameter. Commas
         // inside brackets don't split.
         const std::string& t = tokens[p].text;
         if (t == "(" || t == "[")
            ++nesting;
         else if ((t == ")" || t == "]") && p != close)
            --nesting;
         if (p != close && (t != "," || nesting != 0))
            continue;
         bool isOut = false;
         for (size_t q = start; q < p; ++q)
         {
            // The qualifier stands before the semantic, so the search can stop at the colon.
            if (tokens[q].text == "out")
               isOut = true;
            if (tokens[q].text == ":")
               break;
         }
         if (isOut)
         {
            // The semantic may stand on the parameter itself or inside its struct type. Every word
            // of the parameter is tried as a struct name, which saves working out which one is the
            // type.
            positionsIn(start, p);
            for (size_t q = start; q < p; ++q)
               structOutputs(tokens[q].text);
         }
         start = p + 1;
      }
   }

   // A struct that is both returned and used as an out parameter is marked twice. Replacing it
   // twice would apply an old length to text that has already changed.
   std::sort(rewrite.begin(), rewrite.end());
   rewrite.erase(std::unique(rewrite.begin(), rewrite.end()), rewrite.end());
   std::string out = text;
   // Going from the back keeps the offsets of the earlier tokens valid, since SV_Position is
   // longer than the word it replaces.
   for (auto it = rewrite.rbegin(); it != rewrite.rend(); ++it)
      out.replace(tokens[*it].at, tokens[*it].length, "SV_Position");
   return out;
}

std::string dropEmptyStructInputs(const std::string& text, const std::string& entry)
{
   const std::vector<Token> tokens = tokenize(text);
   std::map<std::string, bool> emptyStructs;
   // A struct counts as empty when its closing brace directly follows the opening one. Others are
   // entered as false.
   for (size_t i = 0; i + 3 < tokens.size(); ++i)
      if (tokens[i].text == "struct" && tokens[i + 2].text == "{")
         emptyStructs[tokens[i + 1].text] = tokens[i + 3].text == "}";

   std::vector<std::pair<size_t, size_t>> cuts; // character ranges to remove
   int depth = 0;
   for (size_t i = 0; i < tokens.size(); ++i)
   {
      if (tokens[i].text == "{")
         ++depth;
      else if (tokens[i].text == "}")
         --depth;
      if (depth != 0 || tokens[i].text != entry || i + 1 >= tokens.size() || tokens[i + 1].text != "(")
         continue;
      const size_t close = closing(tokens, i + 1, "(", ")");
      size_t body = close + 1;
      // A body before any semicolon marks a definition; a declaration is passed over.
      while (body < tokens.size() && tokens[body].text != "{" && tokens[body].text != ";")
         ++body;
      if (body >= tokens.size() || tokens[body].text != "{")
         continue;
      const size_t bodyEnd = closing(tokens, body, "{", "}");

      // Parameters [start, end) at the top level of the list.
      std::vector<std::pair<size_t, size_t>> params;
      size_t start = i + 2;
      int nesting = 0;
      for (size_t p = i + 2; p <= close && p < tokens.size(); ++p)
      {
         const std::string& t = tokens[p].text;
         if (t == "(" || t == "[")
            ++nesting;
         else if ((t == ")" || t == "]") && p != close)
            --nesting;
         if (p != close && (t != "," || nesting != 0))
            continue;
         if (p > start)
            params.push_back({start, p});
         start = p + 1;
      }
      for (size_t k = 0; k < params.size(); ++k)
      {
         // Input qualifiers are skipped to reach the type. An out parameter stops at "out", which
         // names no struct, and is therefore kept.
         size_t q = params[k].first;
         while (q < params[k].second && (tokens[q].text == "in" || tokens[q].text == "const"))
            ++q;
         // A type without a name after it can't be checked for use.
         if (q + 1 >= params[k].second)
            continue;
         const auto found = emptyStructs.find(tokens[q].text);
         if (found == emptyStructs.end() || !found->second)
            continue;
         const std::string& name = tokens[q + 1].text;
         // Any token in the body equal to the name counts as a use, even a member or a local of
         // that name. A doubtful parameter therefore stays.
         bool used = false;
         for (size_t b = body; b < bodyEnd && !used; ++b)
            used = tokens[b].text == name;
         if (used)
            continue;
         // The parameter and the comma after it, or before it when it is the last one.
         size_t from = tokens[params[k].first].at;
         size_t to = tokens[params[k].second].at;
         if (params[k].second == close && k > 0)
         {
            from = tokens[params[k].first - 1].at;
            to = tokens[params[k].second - 1].at + tokens[params[k].second - 1].length;
         }
         else if (params[k].second != close)
            to = tokens[params[k].second].at + 1;
         cuts.push_back({from, to});
      }
   }
   std::string out = text;
   for (auto it = cuts.rbegin(); it != cuts.rend(); ++it)
      out.erase(it->first, it->second - it->first);
   return out;
}

// Reports failure through the result: ok stays false and messages holds the reason, while code is
// filled only when the later steps are reached. The profile decides nothing but the stage, so
// "vs_2_0" and "vs_3_0" compile alike.
HlslCompileResult compileHlsl(const char* source, size_t length, const D3DXMACRO* defines, ID3DXInclude* include,
                              const char* entry, const char* profile)
{
   HlslCompileResult result;
   startCompiler();
   const std::string target = profile ? profile : "";
   EShLanguage stage;
   if (target.rfind("vs_", 0) == 0)
      stage = EShLangVertex;
   else if (target.rfind("ps_", 0) == 0)
      stage = EShLangFragment;
   else
   {
      result.messages = "error: unknown target '" + target + "'\n";
      return result;
   }
   const std::string entryName = entry && *entry ? entry : "main";

   std::string preamble;
   // A null list gives an empty preamble; otherwise the entry with a null name ends it.
   for (const D3DXMACRO* macro = defines; macro && macro->Name; ++macro)
   {
      if (!isIdentifier(macro->Name))
      {
         result.messages = std::string("error: invalid macro name '") + macro->Name + "'\n";
         return result;
      }
      preamble += std::string("#define ") + macro->Name + " " + oneLine(macro->Definition) + "\n";
   }

   // Shared by the preprocessing and the parsing shader, so that both see the same stage, entry
   // point and target environment.
   auto prepare = [&](glslang::TShader& shader)
   {
      shader.setEntryPoint(entryName.c_str());
      shader.setSourceEntryPoint(entryName.c_str());
      shader.setEnvInput(glslang::EShSourceHlsl, stage, glslang::EShClientOpenGL, 100);
      shader.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
      shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
      // Lets the generated module carry the semantic strings from which layOutSpirv chooses the
      // locations.
      shader.setEnvTargetHlslFunctionality1();
   };

   // First the preprocessor alone, so that the position outputs can be found in the expanded text.
   std::string expanded;
   {
      // This shader serves the preprocessor alone and is gone before the real parse. The text is
      // copied by its length, since the caller's source need not end in a zero.
      glslang::TShader shader(stage);
      const std::string text(source ? source : "", source ? length : 0);
      const char* strings[] = {text.c_str()};
      const int lengths[] = {int(text.size())};
      shader.setStringsWithLengths(strings, lengths, 1);
      shader.setPreamble(preamble.c_str());
      prepare(shader);
      IncludeBridge includer(include);
      if (!shader.preprocess(GetDefaultResources(), 100, ENoProfile, false, false, CompileMessages, &expanded,
                             includer))
      {
         result.messages = trimmedLog(shader.getInfoLog());
         return result;
      }
   }
   // Pixel shaders are left out: their POSITION semantics aren't the position output.
   if (stage == EShLangVertex)
      expanded = rewriteOutputPosition(expanded, entryName);
   expanded = dropEmptyStructInputs(expanded, entryName);

   glslang::TShader shader(stage);
   // glslang keeps these pointers instead of copying the text, so `expanded` mustn't change until
   // the parse is done.
   const char* strings[] = {expanded.c_str()};
   const int lengths[] = {int(expanded.size())};
   shader.setStringsWithLengths(strings, lengths, 1);
   prepare(shader);
   // The includes were resolved by the first pass, and its macros are expanded, so neither the
   // callback nor the preamble is needed again.
   glslang::TShader::ForbidIncluder noIncludes;
   const bool parsed = shader.parse(GetDefaultResources(), 100, false, CompileMessages, noIncludes);
   // The log is kept after a successful parse too; that is how warnings reach the caller.
   result.messages = trimmedLog(shader.getInfoLog());
   if (!parsed)
      return result;
   // Declared after the shader and so destroyed before it, as glslang requires of a linked
   // program.
   glslang::TProgram program;
   program.addShader(&shader);
   if (!program.link(CompileMessages))
   {
      result.messages += trimmedLog(program.getInfoLog());
      return result;
   }

   glslang::SpvOptions options;
   options.disableOptimizer = true;
   spv::SpvBuildLogger logger;
   glslang::GlslangToSpv(*program.getIntermediate(stage), result.code, &logger, &options);
   const std::string spirvMessages = logger.getAllMessages();
   if (!spirvMessages.empty())
      result.messages += trimmedLog(spirvMessages.c_str());

   SpirvLayoutRequest request;
   request.vertexStage = stage == EShLangVertex;
   // Read from the syntax tree while the program still exists; the module alone no longer shows
   // which registers the source asked for.
   request.explicitConstants = explicitConstants(program.getIntermediate(stage));
   std::string error;
   // Validation comes second because the layout adds and changes decorations. On failure the code
   // is cleared, since it may have been changed halfway.
   if (!layOutSpirv(result.code, request, &error) || !validateSpirv(result.code.data(), result.code.size(), &error))
   {
      result.messages += "error: " + error + "\n";
      result.code.clear();
      return result;
   }
   result.ok = true;
   return result;
}

D3DX9_EXPORT HRESULT D3DXCompileShader(const char* source, UINT sourceLength, const D3DXMACRO* defines,
                                       ID3DXInclude* include, const char* functionName, const char* profile,
                                       DWORD flags, ID3DXBuffer** shader, ID3DXBuffer** errorMessages,
                                       ID3DXConstantTable** constantTable)
{
   // The outputs are cleared before anything can fail, so a caller never finds an old pointer
   // after an error.
   if (shader)
      *shader = nullptr;
   if (errorMessages)
      *errorMessages = nullptr;
   if (constantTable)
      *constantTable = nullptr;
   if (!source || !shader)
      return D3DERR_INVALIDCALL;

   const HlslCompileResult compiled = compileHlsl(source, sourceLength, defines, include, functionName, profile);
   // Messages are handed out on success as well, where they are warnings; the pointer stays null
   // when there is nothing to say.
   if (errorMessages && !compiled.messages.empty())
      *errorMessages = makeTextBuffer(compiled.messages);
   if (!compiled.ok)
      return E_FAIL;

   *shader = new D3DXBuffer(compiled.code.data(), compiled.code.size() * sizeof(U32));
   // The size passed to the buffer above is in bytes, while the reflection takes the module's
   // length in words.
   if (constantTable)
   {
      std::string error;
      *constantTable = reflectConstantTable(compiled.code.data(), compiled.code.size(), &error);
   }
   return D3D_OK;
}
