// Shader feature base: the operations every feature shares
#include "shaderGen/shaderFeature.h"

#include "materials/renderPassData.h"
#include "shaderGen/shaderDependency.h"

#include <typeinfo>

void ShaderFeature::processVert(Vector<ShaderComponent*>&, const FeatureData&)
{
   // With a null output the generator still writes the feature's name line into the shader, but
   // adds no code under it.
   output = nullptr;
}

void ShaderFeature::processPix(Vector<ShaderComponent*>&, const FeatureData&)
{
   output = nullptr;
}

String ShaderFeature::getCacheKey(const FeatureData&)
{
   // typeid on the object gives its most derived class, so two feature classes that share a name
   // still get different keys.
   return String(typeid(*this).name()) + " " + getName();
}

void ShaderFeature::addDependency(const ShaderDependency* dependency)
{
   if (!dependency)
      return;
   // Compared by equals(), not by pointer: a second include object of a path already present is
   // dropped and the first stays.
   for (const ShaderDependency* present : mDependencies)
      if (present->equals(*dependency))
         return;
   mDependencies.push_back(dependency);
}

void ShaderFeature::removeDependency(const ShaderDependency* dependency)
{
   // Compared by pointer, so an equal dependency held in another object stays.
   for (U32 i = 0; i < mDependencies.size(); ++i)
      if (mDependencies[i] == dependency)
      {
         mDependencies.erase(i);
         return;
      }
}

void ShaderFeature::reset()
{
   output = nullptr;
   processIndex = 0;
}

void ShaderFeature::bindStageTexture(const MaterialStageData& stageData, const MaterialFeatureType& type,
                                     RenderPassData& pass, U32& texIndex, U32 typeCode)
{
   if (GFXTextureObject* texture = stageData.getTex(type))
      pass.bindTexture(&texIndex, texture, typeCode);
}
