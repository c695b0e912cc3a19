// Shader language elements: the variables, declarations, statements and blocks that features build into
// trees and the generator prints as shader text.
//
// Every element joins one process-wide list when it is made, and the list owns it: nothing that holds an
// element deletes it. LangElement::deleteElements deletes them all, after each shader file is printed.
// Elements are made and printed on the main thread only.
#pragma once

#include "core/util/str.h"
#include "core/util/tVector.h"

#include <initializer_list>

class Stream;

class LangElement
{
public:
   LangElement();
   virtual ~LangElement() = default;
   LangElement(const LangElement&) = delete;
   LangElement& operator=(const LangElement&) = delete;

   /// Writes the element's text; the base writes nothing.
   virtual void print(Stream& stream) const;

   /// The oldest element of the list named exactly name, or null.
   static LangElement* find(const char* name);
   /// Deletes every element of the list and empties it.
   static void deleteElements();
   /// The elements alive now, oldest first.
   static const Vector<LangElement*>& getElementList();

protected:
   /// Writes text without its terminator.
   static void writeText(Stream& stream, const char* text);
   static void writeText(Stream& stream, const String& text);

public:
   /// Any length: names and types are owned texts, so a long one can never run past a field.
   String name;
};

/// One shader variable: a uniform, a member of a connecting structure, or a local.
class Var : public LangElement
{
public:
   /// Named "tempName<n>", of type "float4".
   Var();
   Var(const char* name, const char* type);

   /// The structure name and "." when there is one, then the name: a member prints as OUT.hpos.
   void print(Stream& stream) const override;

   void setName(const char* text) { name = text; }
   void setType(const char* text) { type = text; }
   void setStructName(const char* name) { structName = name; }
   void setSemantic(const char* text) { semantic = text; }

   /// Texture units for samplers: the current unit, then the counter moves on by count.
   static U32 takeTextureUnits(U32 count);
   /// Starts the units at 0 again; once per shader pair, so the pair's two shaders share the numbering.
   static void resetTextureUnits();

   String type = "float4";
   String structName; ///< "IN" or "OUT" for members of the connecting structures
   String semantic;   ///< of a connector element, e.g. "POSITION"
   /// The TEXCOORD number of a texture-coordinate element, the unit of a sampler, or the constant register
   /// of a uniform (given when the parameters are printed).
   U32 registerIndex = 0;
   U32 constantGroup = 0; ///< 1, 2 or 3 for uniform constants: registers are given group by group
   bool isUniform = false;
   bool isSampler = false;
   bool mapsToSampler = false;
   S32 arraySize = 1;
};

/// A block of statements printed in order.
class MultiLine : public LangElement
{
public:
   void addStatement(LangElement* statement) { mStatementList.push_back(statement); }
   void print(Stream& stream) const override;

private:
   Vector<LangElement*> mStatementList;
};

class ShaderOp : public LangElement
{
};

/// A declaration: the variable's type, a blank, then the variable.
class DecOp : public ShaderOp
{
public:
   explicit DecOp(Var* var) : mVar(var) {}
   void print(Stream& stream) const override;

private:
   Var* mVar;
};

/// Literal text of a statement.
class EchoOp : public ShaderOp
{
public:
   explicit EchoOp(const char* text) : mText(text) {}
   void print(Stream& stream) const override;

private:
   String mText;
};

/// A statement made from a format whose "@" placeholders take the argument elements in order; "@" has no
/// escape. A null argument prints nothing. A placeholder without an argument stays in the text as "@" and
/// arguments beyond the placeholders are not printed; both are reported as errors, and the "@" makes the
/// shader fail to compile rather than print something it was not asked to.
class GenOp : public ShaderOp
{
public:
   template <class... Elements>
   explicit GenOp(const char* format, Elements... elements)
      : GenOp(format, std::initializer_list<LangElement*>{static_cast<LangElement*>(elements)...})
   {
   }
   GenOp(const char* format, std::initializer_list<LangElement*> elements);

   void print(Stream& stream) const override;

private:
   Vector<LangElement*> mElemList;
};
