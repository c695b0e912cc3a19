// ConditionerFeature: one way of packing values into a render target's texture format. It generates two
// HLSL functions, Condition (pack before writing to the target) and Uncondition (unpack a sample read from
// it), with names unique to the conditioner, and offers them to generated shaders as dependencies and to
// hand-written shaders through the include "shadergen:/autogenConditioners.h".
//
// The base class packs nothing; subclasses override the two bodies. Every live conditioner is on one
// process-wide list in construction order; adding or removing one marks the include out of date, and the
// include is written again before the next shader compiles. Main thread only.
#pragma once

#include "shaderGen/shaderDependency.h"
#include "shaderGen/shaderFeature.h"

class ConditionerMethodDependency;

class ConditionerFeature : public ShaderFeature
{
public:
   enum ConditionMethod
   {
      ConditionMethod = 0,
      UnconditionMethod = 1,
   };

   explicit ConditionerFeature(S32 bufferFormat);
   ~ConditionerFeature() override;

   // No HLSL building blocks of its own.
   Var* findInputVar(const char*) override { return nullptr; }
   LangElement* buildObjToTangent(Vector<ShaderComponent*>&, Var**) override { return nullptr; }
   LangElement* decodeNormalSample(LangElement*, LangElement*, Var*, const FeatureData&) override
   {
      return nullptr;
   }
   LangElement* writeColor(LangElement*, BlendOp, LangElement*, S32) override { return nullptr; }
   BlendOp getPassBlendOp() override { return None; }

   virtual S32 getBufferFormat() const { return mBufferFormat; }
   /// The class, the name and the buffer format, which decide the packing code.
   String getCacheKey(const FeatureData& featureData) override;
   /// Stores the format; true when it equals the one held before.
   virtual bool setBufferFormat(S32 format);
   /// A block that names the buffer format in a comment and writes the conditioned input into the
   /// target's output variable ("col" or "col1" of "OUT").
   virtual LangElement* buildOutputBlock(LangElement* input, S32 target);
   /// "autogenCondition_%08x" or "autogenUncondition_%08x" with the case-insensitive hash of the name;
   /// both names are made on the first request. Any kind but Uncondition gives the Condition name.
   virtual const String& getMethodName(S32 method);
   /// The same dependency object on every call; null for a kind other than 0 or 1.
   virtual ConditionerMethodDependency* getMethodDependency(S32 method);

protected:
   /// Returns the conditioned value; the base passes the input through.
   virtual LangElement* buildConditionBody(Var* input, MultiLine* block);
   /// Returns the unconditioned value; the base passes the input through.
   virtual LangElement* buildUnconditionBody(Var* input, MultiLine* block);
   /// Declares the function and opens its body; returns the parameter.
   virtual Var* printMethodHeader(S32 method, const String& methodName, Stream& stream, MultiLine* block);
   virtual void printMethodFooter(S32 method, LangElement* result, Stream& stream, MultiLine* block);
   virtual void printHeaderComment(S32 method, const String& methodName, Stream& stream, MultiLine* block);
   virtual void printFooterComment(S32 method, const String& methodName, Stream& stream, MultiLine* block);

public:
   /// Prints the whole function: comment, header, body, footer.
   virtual void printMethod(S32 method, const String& methodName, Stream& stream);

   /// Writes every conditioner's two functions to "shadergen:/autogenConditioners.h" and clears the
   /// changed flag. An unwritable file is skipped: shaders that include it fail and are reported there.
   static void writeConditionerFile();
   static bool isChanged();
   static const Vector<ConditionerFeature*>& getConditioners();

private:
   ConditionerMethodDependency* mMethodDependency[2] = {nullptr, nullptr};
   S32 mBufferFormat;
   String mUnconditionMethodName;
   String mConditionMethodName;
};

/// One generated function of a conditioner as a dependency of a generated shader.
class ConditionerMethodDependency : public ShaderDependency
{
public:
   ConditionerMethodDependency(ConditionerFeature* conditioner, S32 method)
      : mConditioner(conditioner), mMethod(method)
   {
   }

   void print(Stream& stream) const override;
   /// Appends a macro named macroName whose value is the method's name, so that hand-written shaders can
   /// call the function by a fixed name.
   virtual void addMethodMacro(const String& macroName, Vector<GFXShaderMacro>& macros);

private:
   ConditionerFeature* mConditioner; ///< not owned
   S32 mMethod;
};
