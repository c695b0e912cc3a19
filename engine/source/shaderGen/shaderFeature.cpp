// Shader feature base: the operations every feature shares
#include "shaderGen/shaderFeature.h"

#include "shaderGen/shaderDependency.h"

void ShaderFeature::processVert(Vector<ShaderComponent*>&, const FeatureData&)
{
   output = nullptr;
}

void ShaderFeature::processPix(Vector<ShaderComponent*>&, const FeatureData&)
{
   output = nullptr;
}

void ShaderFeature::addDependency(const ShaderDependency* dependency)
{
   if (!dependency)
      return;
   for (const ShaderDependency* present : mDependencies)
      if (present->equals(*dependency))
         return;
   mDependencies.push_back(dependency);
}

void ShaderFeature::reset()
{
   output = nullptr;
   processIndex = 0;
}
