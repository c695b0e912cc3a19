// BaseMatInstance: a material bound to the features and vertex format of what draws it. Collision and
// export code only carry instances and ask which material stands behind one.
#pragma once

class Material;

class BaseMatInstance
{
public:
   virtual ~BaseMatInstance() = default;

   /// The material this instance was made from; null when no Material stands behind it.
   virtual Material* getMaterial() = 0;
};
