// Shader constant values and their upload as dirty register ranges.
#include "gfx/D3D9/gfxD3D9ShaderConstBuffer.h"

#include "gfx/D3D9/gfxD3D9Device.h"
#include "platform/profiler.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
   // Size of a whole 4x4 value, 16 floats of 4 bytes = 64 bytes. Matrix sets pass this much per
   // matrix even when the constant is 3x3 or 2x2, because the layout picks the rows it needs.
   const U32 MatrixBytes = 16 * sizeof(F32);

   /// Transposed matrices for array sets; it grows as needed and is kept for the next set (hot path).
   std::vector<MatrixF>& matrixScratch()
   {
      // One vector serves all constant buffers, so its contents hold only until the next array
      // set. The data must be handed to setValue before anything else fills it.
      static std::vector<MatrixF> scratch;
      return scratch;
   }
}

// The layouts are borrowed from the shader: only the buffers built over them are deleted here. The
// four parameters share one type, so a swapped argument would still compile. The order is vertex
// float, vertex integer, pixel float, pixel integer.
GFXD3D9ShaderConstBuffer::GFXD3D9ShaderConstBuffer(GFXD3D9Shader* shader, GFXD3D9ShaderBufferLayout* vertexLayoutF,
                                                   GFXD3D9ShaderBufferLayout* vertexLayoutI,
                                                   GFXD3D9ShaderBufferLayout* pixelLayoutF,
                                                   GFXD3D9ShaderBufferLayout* pixelLayoutI)
   : mShader(shader), mVertexConstBufferLayoutF(vertexLayoutF), mVertexConstBufferLayoutI(vertexLayoutI),
     mPixelConstBufferLayoutF(pixelLayoutF), mPixelConstBufferLayoutI(pixelLayoutI)
{
   makeBuffers();
}

GFXD3D9ShaderConstBuffer::~GFXD3D9ShaderConstBuffer()
{
   // The body runs before the members are destroyed, so the strong reference still keeps the
   // shader alive for this call.
   if (mShader)
      mShader->removeConstBuffer(this);
   freeBuffers();
}

// Overwrites the four pointers without deleting what they held, so freeBuffers must run first
// whenever buffers already exist.
void GFXD3D9ShaderConstBuffer::makeBuffers()
{
   mVertexConstBufferF = new GenericConstBuffer(mVertexConstBufferLayoutF);
   mVertexConstBufferI = new GenericConstBuffer(mVertexConstBufferLayoutI);
   mPixelConstBufferF = new GenericConstBuffer(mPixelConstBufferLayoutF);
   mPixelConstBufferI = new GenericConstBuffer(mPixelConstBufferLayoutI);
}

// Nulls the pointers after deleting, so a repeated call does no harm.
void GFXD3D9ShaderConstBuffer::freeBuffers()
{
   delete mVertexConstBufferF;
   delete mPixelConstBufferF;
   delete mVertexConstBufferI;
   delete mPixelConstBufferI;
   mVertexConstBufferF = mPixelConstBufferF = mVertexConstBufferI = mPixelConstBufferI = nullptr;
}

String GFXD3D9ShaderConstBuffer::describeSelf() const
{
   String text = "   GFXD3D9ShaderConstBuffer\n";
   // The layout is tested before its count is read, so a null layout yields just the title line.
   for (U32 i = 0; mVertexConstBufferLayoutF && i < mVertexConstBufferLayoutF->getParameterCount(); ++i)
   {
      GenericConstBufferLayout::ParamDesc desc;
      mVertexConstBufferLayoutF->getDesc(i, desc);
      text += String::ToString("      Constant name: %s", desc.name.utf8());
   }
   return text;
}

GFXShader* GFXD3D9ShaderConstBuffer::getShader()
{
   return mShader;
}

// All the set overloads end here. The handle's records, not constType, choose the buffer: an
// integer set on a constant of the float layout still goes to the float buffer. The cast is
// unchecked, so handles must come from a Direct3D 9 shader.
void GFXD3D9ShaderConstBuffer::setValue(GFXShaderConstHandle* handle, U32 constType, U32 size, const void* data)
{
   auto* h = static_cast<GFXD3D9ShaderConstHandle*>(handle);
   // A handle made for an unknown name is invalid, so setting a constant the shader lacks does
   // nothing.
   if (!h || !h->isValid() || h->isSampler())
      return;
   // Each record goes to the buffer of the layout it came from, and never past its own bytes, so that a
   // value of another size or kind cannot spill into the constants beside it. (2x2 and 3x3 matrices
   // arrive as whole 4x4 values; the layout keeps each element inside the constant.)
   const bool partialMatrix = constType == GFXSCT_Float2x2 || constType == GFXSCT_Float3x3;
   auto bytesFor = [&](const GenericConstBufferLayout::ParamDesc& param) {
      // For example, a 16-byte Point4F set on a record of 12 bytes passes 12, while a 4-byte float
      // on a 16-byte record passes 4.
      return partialMatrix ? size : std::min(size, param.size);
   };
   // The two stages are tested independently, since a name used by both has a record in each and
   // both buffers need the value.
   if (h->mVertexConstant)
      (h->mVertexInteger ? mVertexConstBufferI : mVertexConstBufferF)
         ->set(h->mVertexHandle, constType, bytesFor(h->mVertexHandle), data);
   if (h->mPixelConstant)
      (h->mPixelInteger ? mPixelConstBufferI : mPixelConstBufferF)
         ->set(h->mPixelHandle, constType, bytesFor(h->mPixelHandle), data);
}

void GFXD3D9ShaderConstBuffer::set(GFXShaderConstHandle* handle, F32 value)
{
   setValue(handle, GFXSCT_Float, sizeof(F32), &value);
}

void GFXD3D9ShaderConstBuffer::set(GFXShaderConstHandle* handle, const Point2F& value)
{
   const F32 data[2] = {value.x, value.y};
   setValue(handle, GFXSCT_Float2, sizeof(data), data);
}

void GFXD3D9ShaderConstBuffer::set(GFXShaderConstHandle* handle, const Point3F& value)
{
   const F32 data[3] = {value.x, value.y, value.z};
   setValue(handle, GFXSCT_Float3, sizeof(data), data);
}

void GFXD3D9ShaderConstBuffer::set(GFXShaderConstHandle* handle, const Point4F& value)
{
   const F32 data[4] = {value.x, value.y, value.z, value.w};
   setValue(handle, GFXSCT_Float4, sizeof(data), data);
}

void GFXD3D9ShaderConstBuffer::set(GFXShaderConstHandle* handle, const PlaneF& value)
{
   // The plane's normal fills x, y and z of the register, and its distance term fills w.
   const F32 data[4] = {value.x, value.y, value.z, value.d};
   setValue(handle, GFXSCT_Float4, sizeof(data), data);
}

void GFXD3D9ShaderConstBuffer::set(GFXShaderConstHandle* handle, const ColorF& value)
{
   const F32 data[4] = {value.red, value.green, value.blue, value.alpha};
   setValue(handle, GFXSCT_Float4, sizeof(data), data);
}

void GFXD3D9ShaderConstBuffer::set(GFXShaderConstHandle* handle, S32 value)
{
   setValue(handle, GFXSCT_Int, sizeof(S32), &value);
}

void GFXD3D9ShaderConstBuffer::set(GFXShaderConstHandle* handle, const Point2I& value)
{
   const S32 data[2] = {value.x, value.y};
   setValue(handle, GFXSCT_Int2, sizeof(data), data);
}

void GFXD3D9ShaderConstBuffer::set(GFXShaderConstHandle* handle, const Point3I& value)
{
   const S32 data[3] = {value.x, value.y, value.z};
   setValue(handle, GFXSCT_Int3, sizeof(data), data);
}

void GFXD3D9ShaderConstBuffer::set(GFXShaderConstHandle* handle, const Point4I& value)
{
   const S32 data[4] = {value.x, value.y, value.z, value.w};
   setValue(handle, GFXSCT_Int4, sizeof(data), data);
}

// Arrays go as they are laid out: count elements at their stride, which matches the registers' 16 bytes.
#define D3D9_SET_ARRAY(ElementType, constType)                                                                 \
   void GFXD3D9ShaderConstBuffer::set(GFXShaderConstHandle* handle, const AlignedArray<ElementType>& values)   \
   {                                                                                                           \
      setValue(handle, constType, values.getBufferSize(), values.getBuffer());                                 \
   }
// setValue trims an array longer than its constant: ten elements at a 16-byte stride are 160
// bytes, and a 64-byte record takes the first four.
D3D9_SET_ARRAY(F32, GFXSCT_Float)
D3D9_SET_ARRAY(Point2F, GFXSCT_Float2)
D3D9_SET_ARRAY(Point3F, GFXSCT_Float3)
D3D9_SET_ARRAY(Point4F, GFXSCT_Float4)
D3D9_SET_ARRAY(S32, GFXSCT_Int)
D3D9_SET_ARRAY(Point2I, GFXSCT_Int2)
D3D9_SET_ARRAY(Point3I, GFXSCT_Int3)
D3D9_SET_ARRAY(Point4I, GFXSCT_Int4)
#undef D3D9_SET_ARRAY

void GFXD3D9ShaderConstBuffer::set(GFXShaderConstHandle* handle, const MatrixF& matrix, GFXShaderConstType matrixType)
{
   // The registers hold the matrix's columns.
   MatrixF transposed;
   matrix.transposeTo(transposed);
   setValue(handle, matrixType, MatrixBytes, static_cast<const F32*>(transposed));
}

void GFXD3D9ShaderConstBuffer::setMatrixArray(GFXShaderConstHandle* handle, const MatrixF* matrices, U32 count,
                                              GFXShaderConstType matrixType)
{
   // Besides skipping useless work, this keeps scratch[0] below from being read in an empty
   // vector.
   if (!matrices || count == 0)
      return;
   std::vector<MatrixF>& scratch = matrixScratch();
   // The vector never shrinks, so it may hold more matrices than this call uses. The size passed
   // on therefore comes from count: 3 matrices give 192 bytes.
   if (scratch.size() < count)
      scratch.resize(count);
   for (U32 i = 0; i < count; ++i)
      matrices[i].transposeTo(scratch[i]);
   // Passing one pointer for the whole array relies on the matrices lying back to back, 64 bytes
   // each.
   setValue(handle, matrixType, count * MatrixBytes, static_cast<const F32*>(scratch[0]));
}

void GFXD3D9ShaderConstBuffer::activate(GFXD3D9ShaderConstBuffer* prevShaderBuffer)
{
   PROFILE_SCOPE(GFXD3D9ShaderConstBuffer_activate);

   // The index in this array also selects the upload call in the switch below, and previous[] is
   // compared slot by slot, so all three must keep the same order.
   GenericConstBuffer* mine[4] = {mVertexConstBufferF, mPixelConstBufferF, mVertexConstBufferI, mPixelConstBufferI};
   // When the same buffer is activated again, its own dirty marks already say what changed since
   // its last upload, so no comparison is needed.
   if (prevShaderBuffer != this)
   {
      GenericConstBuffer* previous[4] = {};
      if (prevShaderBuffer)
      {
         previous[0] = prevShaderBuffer->mVertexConstBufferF;
         previous[1] = prevShaderBuffer->mPixelConstBufferF;
         previous[2] = prevShaderBuffer->mVertexConstBufferI;
         previous[3] = prevShaderBuffer->mPixelConstBufferI;
      }
      // The null test comes first and short-circuits, so the empty previous[] slots are never
      // dereferenced.
      const bool previousDirty = !prevShaderBuffer || previous[0]->isDirty() || previous[1]->isDirty() ||
                                 previous[2]->isDirty() || previous[3]->isDirty();
      if (previousDirty)
      {
         // What the previous buffer holds never reached the device: nothing can be assumed of it.
         PROFILE_SCOPE(GFXD3D9ShaderConstBuffer_activate_dirty_check_2);
         for (GenericConstBuffer* buffer : mine)
            buffer->setDirty(true);
      }
      else
      {
         PROFILE_SCOPE(GFXD3D9ShaderConstBuffer_activate_dirty_check_1);
         // A clean previous buffer mirrors the device registers, so equality with it decides,
         // replacing this buffer's own marks. If just the vertex floats differ, slot 0 alone is
         // uploaded.
         for (U32 i = 0; i < 4; ++i)
            mine[i]->setDirty(!mine[i]->isEqual(previous[i]));
      }
   }

   // Stays null when the shader or its owning device is gone, and the loop then makes no device
   // calls.
   IDirect3DDevice9* device = nullptr;
   if (mShader && mShader->getOwningDevice())
      device = static_cast<GFXD3D9Device*>(mShader->getOwningDevice())->getDevice();
   for (U32 i = 0; i < 4; ++i)
   {
      GenericConstBuffer* buffer = mine[i];
      if (!buffer->isDirty())
         continue;
      U32 start = 0, size = 0;
      const U8* data = buffer->getDirtyBuffer(&start, &size);
      if (size != 0 && device)
      {
         // A register is four 4-byte values, 16 bytes, and the calls count whole registers. A
         // dirty range starting at byte 32 and 48 bytes long becomes register 2, count 3. The
         // range must begin and end on 16-byte bounds, as the divisions drop any remainder.
         const UINT reg = start / 16, registers = size / 16;
         switch (i)
         {
         case 0: device->SetVertexShaderConstantF(reg, reinterpret_cast<const F32*>(data), registers); break;
         case 1: device->SetPixelShaderConstantF(reg, reinterpret_cast<const F32*>(data), registers); break;
         case 2: device->SetVertexShaderConstantI(reg, reinterpret_cast<const S32*>(data), registers); break;
         default: device->SetPixelShaderConstantI(reg, reinterpret_cast<const S32*>(data), registers); break;
         }
      }
      buffer->setDirty(false);
   }
}

// The shader must already have its new layouts in place when it calls this. The old buffers go
// first, since they were built over the former layouts.
void GFXD3D9ShaderConstBuffer::onShaderReload(GFXD3D9Shader* shader)
{
   freeBuffers();
   mVertexConstBufferLayoutF = shader->getVertexConstBufferLayoutF();
   mVertexConstBufferLayoutI = shader->getVertexConstBufferLayoutI();
   mPixelConstBufferLayoutF = shader->getPixelConstBufferLayoutF();
   mPixelConstBufferLayoutI = shader->getPixelConstBufferLayoutI();
   makeBuffers();
}
