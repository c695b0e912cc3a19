// GFXD3D9ShaderConstBuffer: the constant values of one use of a shader, set through its handles. It keeps
// four buffers (vertex float, pixel float, vertex integer, pixel integer) and, when activated before a
// draw, uploads only the registers that changed, and nothing when the buffer active before holds the same
// values.
#pragma once

#include "gfx/D3D9/gfxD3D9Shader.h"

class GFXD3D9ShaderConstBuffer : public GFXShaderConstBuffer
{
public:
   GFXD3D9ShaderConstBuffer(GFXD3D9Shader* shader, GFXD3D9ShaderBufferLayout* vertexLayoutF,
                            GFXD3D9ShaderBufferLayout* vertexLayoutI, GFXD3D9ShaderBufferLayout* pixelLayoutF,
                            GFXD3D9ShaderBufferLayout* pixelLayoutI);
   ~GFXD3D9ShaderConstBuffer() override;

   String describeSelf() const override;
   GFXShader* getShader() override;

   void setMatrixArray(GFXShaderConstHandle* handle, const MatrixF* matrices, U32 count,
                       GFXShaderConstType matrixType = GFXSCT_Float4x4) override;
   void set(GFXShaderConstHandle* handle, const MatrixF& matrix, GFXShaderConstType matrixType = GFXSCT_Float4x4) override;
   void set(GFXShaderConstHandle* handle, F32 value) override;
   void set(GFXShaderConstHandle* handle, const Point2F& value) override;
   void set(GFXShaderConstHandle* handle, const Point3F& value) override;
   void set(GFXShaderConstHandle* handle, const Point4F& value) override;
   void set(GFXShaderConstHandle* handle, const PlaneF& value) override;
   void set(GFXShaderConstHandle* handle, const ColorF& value) override;
   void set(GFXShaderConstHandle* handle, S32 value) override;
   void set(GFXShaderConstHandle* handle, const Point2I& value) override;
   void set(GFXShaderConstHandle* handle, const Point3I& value) override;
   void set(GFXShaderConstHandle* handle, const Point4I& value) override;
   void set(GFXShaderConstHandle* handle, const AlignedArray<F32>& values) override;
   void set(GFXShaderConstHandle* handle, const AlignedArray<Point2F>& values) override;
   void set(GFXShaderConstHandle* handle, const AlignedArray<Point3F>& values) override;
   void set(GFXShaderConstHandle* handle, const AlignedArray<Point4F>& values) override;
   void set(GFXShaderConstHandle* handle, const AlignedArray<S32>& values) override;
   void set(GFXShaderConstHandle* handle, const AlignedArray<Point2I>& values) override;
   void set(GFXShaderConstHandle* handle, const AlignedArray<Point3I>& values) override;
   void set(GFXShaderConstHandle* handle, const AlignedArray<Point4I>& values) override;

   /// Uploads what differs from the buffer active before (null: none) and clears the dirty marks.
   void activate(GFXD3D9ShaderConstBuffer* prevShaderBuffer);
   /// New buffers over the shader's rebuilt layouts (the values set so far are dropped).
   void onShaderReload(GFXD3D9Shader* shader);

   GenericConstBuffer* getVertexBufferF() const { return mVertexConstBufferF; }
   GenericConstBuffer* getPixelBufferF() const { return mPixelConstBufferF; }
   GenericConstBuffer* getVertexBufferI() const { return mVertexConstBufferI; }
   GenericConstBuffer* getPixelBufferI() const { return mPixelConstBufferI; }

private:
   /// Stores size bytes of data (of the engine type) for the stages the handle is in.
   void setValue(GFXShaderConstHandle* handle, U32 constType, U32 size, const void* data);
   void makeBuffers();
   void freeBuffers();

   StrongRefPtr<GFXD3D9Shader> mShader;
   GFXD3D9ShaderBufferLayout* mVertexConstBufferLayoutF;
   GFXD3D9ShaderBufferLayout* mVertexConstBufferLayoutI;
   GFXD3D9ShaderBufferLayout* mPixelConstBufferLayoutF;
   GFXD3D9ShaderBufferLayout* mPixelConstBufferLayoutI;
   GenericConstBuffer* mVertexConstBufferF = nullptr;
   GenericConstBuffer* mPixelConstBufferF = nullptr;
   GenericConstBuffer* mVertexConstBufferI = nullptr;
   GenericConstBuffer* mPixelConstBufferI = nullptr;
};
