// Shader dependencies: what a generated shader needs besides its own text (so far, files it includes).
// The generator gathers them from the features and prints each distinct one once.
#pragma once

#include "core/util/path.h"

class Stream;

class ShaderDependency
{
public:
   virtual ~ShaderDependency() = default;
   /// Whether other stands for the same dependency; the base: the same object.
   virtual bool equals(const ShaderDependency& other) const { return this == &other; }
   virtual void print(Stream& stream) const = 0;
};

/// A file included by path: #include "<path>".
class ShaderIncludeDependency : public ShaderDependency
{
public:
   explicit ShaderIncludeDependency(const Varnok::Path& pathToInclude) : mIncludePath(pathToInclude) {}

   /// The same object, or another include of an equal path.
   bool equals(const ShaderDependency& other) const override;
   void print(Stream& stream) const override;

   const Varnok::Path& getPath() const { return mIncludePath; }

private:
   Varnok::Path mIncludePath;
};
