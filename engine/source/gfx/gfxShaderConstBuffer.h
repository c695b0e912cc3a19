// Shader constants as the engine sets them: a handle names one constant of a shader, and a constant
// buffer holds the values set through handles until the back end uploads them before a draw.
#pragma once

#include "core/color.h"
#include "core/util/refBase.h"
#include "core/util/str.h"
#include "core/util/tAlignedArray.h"
#include "gfx/gfxEnums.h"
#include "gfx/gfxResource.h"
#include "math/mMatrix.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mPlane.h"
#include "math/mPoint4.h"

class GFXShader;

class GFXShaderConstHandle
{
public:
   virtual ~GFXShaderConstHandle() = default;
   virtual const String& getName() const = 0;
   virtual GFXShaderConstType getType() const = 0;
   virtual U32 getArraySize() const = 0;
   /// The sampler register of a sampler constant; -1 for every other handle.
   virtual S32 getSamplerRegister() const = 0;

   /// A handle no compiled stage uses: every set through it is ignored.
   bool isValid() const { return mValid; }
   void setValid(bool valid) { mValid = valid; }

protected:
   bool mValid = false;
};

class GFXShaderConstBuffer : public StrongRefBase, public GFXResource
{
public:
   virtual GFXShader* getShader() = 0;

   // Values set through a handle that no compiled stage uses, or through a sampler's handle, are ignored.
   virtual void set(GFXShaderConstHandle* handle, F32 value) = 0;
   virtual void set(GFXShaderConstHandle* handle, const Point2F& value) = 0;
   virtual void set(GFXShaderConstHandle* handle, const Point3F& value) = 0;
   virtual void set(GFXShaderConstHandle* handle, const Point4F& value) = 0;
   virtual void set(GFXShaderConstHandle* handle, const PlaneF& value) = 0;
   virtual void set(GFXShaderConstHandle* handle, const ColorF& value) = 0;
   virtual void set(GFXShaderConstHandle* handle, S32 value) = 0;
   virtual void set(GFXShaderConstHandle* handle, const Point2I& value) = 0;
   virtual void set(GFXShaderConstHandle* handle, const Point3I& value) = 0;
   virtual void set(GFXShaderConstHandle* handle, const Point4I& value) = 0;
   virtual void set(GFXShaderConstHandle* handle, const AlignedArray<F32>& values) = 0;
   virtual void set(GFXShaderConstHandle* handle, const AlignedArray<Point2F>& values) = 0;
   virtual void set(GFXShaderConstHandle* handle, const AlignedArray<Point3F>& values) = 0;
   virtual void set(GFXShaderConstHandle* handle, const AlignedArray<Point4F>& values) = 0;
   virtual void set(GFXShaderConstHandle* handle, const AlignedArray<S32>& values) = 0;
   virtual void set(GFXShaderConstHandle* handle, const AlignedArray<Point2I>& values) = 0;
   virtual void set(GFXShaderConstHandle* handle, const AlignedArray<Point3I>& values) = 0;
   virtual void set(GFXShaderConstHandle* handle, const AlignedArray<Point4I>& values) = 0;
   /// A matrix stored as the given matrix type.
   virtual void set(GFXShaderConstHandle* handle, const MatrixF& matrix,
                    GFXShaderConstType matrixType = GFXSCT_Float4x4) = 0;
   virtual void setMatrixArray(GFXShaderConstHandle* handle, const MatrixF* matrices, U32 count,
                               GFXShaderConstType matrixType = GFXSCT_Float4x4) = 0;

   // Constant buffers hold nothing a reset loses.
   void zombify() override {}
   void resurrect() override {}
};

typedef StrongRefPtr<GFXShaderConstBuffer> GFXShaderConstBufferRef;
