// Material parameters: named shader constants that the holder of a material instance sets for itself
// (a light material's light colour, a shadow material's depth range). A handle names one constant across
// every pass of a material; a parameter set holds values for them.
//
// Get handles once and keep them: they stay valid when the instance rebuilds its shaders, and looking
// one up walks a list. Setting through a handle no pass uses does nothing.
#pragma once

#include "core/color.h"
#include "core/util/str.h"
#include "core/util/tAlignedArray.h"
#include "core/util/tVector.h"
#include "gfx/gfxEnums.h"
#include "gfx/gfxShader.h"
#include "math/mMatrix.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mPoint4.h"

class MaterialParameterHandle
{
public:
   virtual ~MaterialParameterHandle() = default;
   virtual const String& getName() const = 0;
   /// Whether any pass's shader has the constant.
   virtual bool isValid() const = 0;
   /// The sampler register of the constant in that pass's shader; -1 when it is not a sampler there.
   virtual S32 getSamplerRegister(U32 pass) const = 0;
};

/// A set of constant values. The base set holds no values: every set operation does nothing, which is
/// what a material without shaders hands out.
class MaterialParameters
{
public:
   MaterialParameters() = default;
   virtual ~MaterialParameters() = default;
   MaterialParameters(const MaterialParameters&) = delete;
   MaterialParameters& operator=(const MaterialParameters&) = delete;

   /// The constants the material's shaders declare.
   virtual const Vector<GFXShaderConstDesc>& getShaderConstDesc() const { return mShaderConstDesc; }

   virtual void set(MaterialParameterHandle* handle, const MatrixF* matrices, U32 count,
                    GFXShaderConstType matrixType = GFXSCT_Float4x4)
   {
   }
   virtual void set(MaterialParameterHandle* handle, const MatrixF& matrix,
                    GFXShaderConstType matrixType = GFXSCT_Float4x4)
   {
   }
   virtual void set(MaterialParameterHandle* handle, const AlignedArray<Point4I>& values) {}
   virtual void set(MaterialParameterHandle* handle, const AlignedArray<Point3I>& values) {}
   virtual void set(MaterialParameterHandle* handle, const AlignedArray<Point2I>& values) {}
   virtual void set(MaterialParameterHandle* handle, const AlignedArray<S32>& values) {}
   virtual void set(MaterialParameterHandle* handle, const AlignedArray<Point4F>& values) {}
   virtual void set(MaterialParameterHandle* handle, const AlignedArray<Point3F>& values) {}
   virtual void set(MaterialParameterHandle* handle, const AlignedArray<Point2F>& values) {}
   virtual void set(MaterialParameterHandle* handle, const AlignedArray<F32>& values) {}
   virtual void set(MaterialParameterHandle* handle, const Point4I& value) {}
   virtual void set(MaterialParameterHandle* handle, const Point3I& value) {}
   virtual void set(MaterialParameterHandle* handle, const Point2I& value) {}
   virtual void set(MaterialParameterHandle* handle, S32 value) {}
   virtual void set(MaterialParameterHandle* handle, const ColorF& value) {}
   virtual void set(MaterialParameterHandle* handle, const Point4F& value) {}
   virtual void set(MaterialParameterHandle* handle, const Point3F& value) {}
   virtual void set(MaterialParameterHandle* handle, const Point2F& value) {}
   virtual void set(MaterialParameterHandle* handle, F32 value) {}

   /// Bytes per element of a constant type in the shaders' constant layout; 0 without shaders.
   virtual U32 getAlignmentValue(GFXShaderConstType constType) const { return 0; }

protected:
   Vector<GFXShaderConstDesc> mShaderConstDesc;
};
