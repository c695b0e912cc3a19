// The helper library's reference-counted objects: a plain byte buffer and a constant table read from
// SPIR-V byte code.
#pragma once

#include "gfx/D3D9/d3dx9.h"

#include <atomic>
#include <string>
#include <vector>

/// Reference counting for the library's objects: the last Release deletes.
template <class Interface>
class D3DXObject : public Interface
{
public:
   ULONG AddRef() override { return ++mRefs; }
   ULONG Release() override
   {
      const ULONG left = --mRefs;
      if (left == 0)
         delete this;
      return left;
   }

protected:
   virtual ~D3DXObject() = default;

private:
   std::atomic<ULONG> mRefs{1};
};

class D3DXBuffer final : public D3DXObject<ID3DXBuffer>
{
public:
   explicit D3DXBuffer(size_t size) : mBytes(size) {}
   D3DXBuffer(const void* data, size_t size)
      : mBytes(static_cast<const U8*>(data), static_cast<const U8*>(data) + size)
   {
   }
   void* GetBufferPointer() override { return mBytes.empty() ? nullptr : mBytes.data(); }
   DWORD GetBufferSize() override { return DWORD(mBytes.size()); }

private:
   std::vector<U8> mBytes;
};

/// A text buffer: the characters and a terminating zero (not counted in the size).
ID3DXBuffer* makeTextBuffer(const std::string& text);

class D3DXConstantTable final : public D3DXObject<ID3DXConstantTable>
{
public:
   struct Constant
   {
      std::string name;
      D3DXCONSTANT_DESC desc;
   };

   explicit D3DXConstantTable(std::vector<Constant> constants);
   HRESULT GetDesc(D3DXCONSTANTTABLE_DESC* desc) override;
   D3DXHANDLE GetConstant(D3DXHANDLE parent, UINT index) override;
   HRESULT GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, UINT* count) override;

private:
   std::vector<Constant> mConstants;
};

/// Reads the constants of SPIR-V byte code laid out as d3dx9.h describes; null when it is not a valid module.
D3DXConstantTable* reflectConstantTable(const U32* words, size_t wordCount, std::string* error);
/// The byte code as GLSL text; false (with the reason) when it cannot be translated.
bool disassembleToGLSL(const U32* words, size_t wordCount, std::string* text, std::string* error);
/// Whether the words are a valid SPIR-V module (checked before anything reads its instructions).
bool validateSpirv(const U32* words, size_t wordCount, std::string* error);
