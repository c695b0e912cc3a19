// Shader components: the parts of a generated shader that are not statements of a feature. Connectors are
// the structures that carry values from the vertex stream to the vertex shader and on to the pixel shader;
// parameter definitions are the main functions' signatures with the uniforms' constant registers.
// The generator makes them per shader pair and deletes them; the elements they hold belong to the element
// list.
#pragma once

#include "core/util/str.h"
#include "core/util/tVector.h"

class Stream;
class Var;

/// What a connector element carries; it decides the element's semantic.
enum class ElementKind : U32
{
   Position = 0,
   Normal = 1,
   Binormal = 2,
   Tangent = 3,
   Color = 4,
   TexCoord = 5,
};

class ShaderComponent
{
public:
   virtual ~ShaderComponent() = default;
   /// The base prints nothing.
   virtual void print(Stream& stream) const {}
};

class ShaderConnector : public ShaderComponent
{
public:
   /// A new element at the running register number; numRegisters -1 means one register per element.
   /// Texture coordinates move the running number on by the registers they take.
   virtual Var* getElement(ElementKind kind, U32 numElements = 1, S32 numRegisters = -1) = 0;
   virtual void setName(const char* newName) = 0;
   /// Forgets the elements (they stay in the element list) and starts the registers at 0 again.
   virtual void reset() = 0;
   /// Gives the texture coordinates their final registers once every feature has added its elements.
   virtual void sortVars() = 0;
   /// A new element at the given register number, or null for an unknown kind.
   virtual Var* createElement(U32 registerNumber, ElementKind kind, U32 numElements, S32 numRegisters) = 0;

   const Vector<Var*>& getElements() const { return mElementList; }
   const String& getName() const { return mName; }

protected:
   Vector<Var*> mElementList; ///< not owned
   U32 mCurTexElem = 0;       ///< the running TEXCOORD number
   String mName;
};

class ParamsDef : public ShaderComponent
{
public:
   /// Gives every uniform constant of the element list its register, group 1, then 2, then 3.
   virtual void assignConstantNumbers() = 0;
};
