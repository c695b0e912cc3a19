// Shader dependencies (include files)
#include "shaderGen/shaderDependency.h"

#include "core/stream/stream.h"

bool ShaderIncludeDependency::equals(const ShaderDependency& other) const
{
   if (this == &other)
      return true;
   // A dependency of another class casts to null and so compares unequal; for two includes the
   // path decides, so separate objects made from one path match.
   const ShaderIncludeDependency* include = dynamic_cast<const ShaderIncludeDependency*>(&other);
   return include && include->mIncludePath == mIncludePath;
}

void ShaderIncludeDependency::print(Stream& stream) const
{
   const String line = String("#include \"") + mIncludePath.getFullPath() + "\"\r\n";
   stream.writeBytes(line.length(), line.utf8());
}
