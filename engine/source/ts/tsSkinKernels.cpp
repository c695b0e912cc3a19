// Skinning kernels: zeroing the skinned half of the vertex records and adding one bone's weighted
// influences, portable and with SSE, chosen when the processor is identified. Hot path of skinned drawing.
#include "ts/tsSkinMesh.h"

#include "platform/platformCPU.h"

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define TS_SKIN_SSE 1
#endif

// Byte offsets in a vertex record of the two fields skinning writes.
static constexpr U32 PositionOffset = 0;
static constexpr U32 NormalOffset = 16;

void TSSkinMesh::zeroVerticesC(U32 count, U8* vertices, U32 stride)
{
   for (U32 i = 0; i < count; ++i)
   {
      F32* position = reinterpret_cast<F32*>(vertices + size_t(i) * stride + PositionOffset);
      F32* normal = reinterpret_cast<F32*>(vertices + size_t(i) * stride + NormalOffset);
      position[0] = position[1] = position[2] = 0.0f;
      normal[0] = normal[1] = normal[2] = 0.0f;
   }
}

void TSSkinMesh::accumulateVerticesC(const MatrixF& bone, U32 count, const BatchData::WeightedVertex* records,
                                     U8* vertices, U32 stride)
{
   const F32* m = bone.m;
   for (U32 i = 0; i < count; ++i)
   {
      const BatchData::WeightedVertex& r = records[i];
      U8* vertex = vertices + size_t(r.vertexIndex) * stride;
      F32* position = reinterpret_cast<F32*>(vertex + PositionOffset);
      F32* normal = reinterpret_cast<F32*>(vertex + NormalOffset);
      const Point3F& p = r.vert;
      const Point3F& n = r.normal;
      const F32 w = r.weight;
      position[0] += w * (m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3]);
      position[1] += w * (m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7]);
      position[2] += w * (m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]);
      normal[0] += w * (m[0] * n.x + m[1] * n.y + m[2] * n.z);
      normal[1] += w * (m[4] * n.x + m[5] * n.y + m[6] * n.z);
      normal[2] += w * (m[8] * n.x + m[9] * n.y + m[10] * n.z);
   }
}

#ifdef TS_SKIN_SSE
namespace
{
   /// Keeps the fourth lane of a record's 16-byte half (the tangent word after position or normal).
   inline __m128 fourthLaneMask()
   {
      return _mm_castsi128_ps(_mm_set_epi32(-1, 0, 0, 0));
   }

   // Vertex records sit 16-byte aligned at strides of 48 or 64, and batch records are 16-byte aligned
   // 32-byte pairs of halves: every load and store below is aligned.
   void zeroVerticesSSE(U32 count, U8* vertices, U32 stride)
   {
      const __m128 keep = fourthLaneMask();
      for (U32 i = 0; i < count; ++i)
      {
         F32* record = reinterpret_cast<F32*>(vertices + size_t(i) * stride);
         _mm_store_ps(record, _mm_and_ps(_mm_load_ps(record), keep));
         _mm_store_ps(record + 4, _mm_and_ps(_mm_load_ps(record + 4), keep));
      }
   }

   void accumulateVerticesSSE(const MatrixF& bone, U32 count, const TSSkinMesh::BatchData::WeightedVertex* records,
                              U8* vertices, U32 stride)
   {
      // The matrix by columns: M p = x c0 + y c1 + z c2 (+ c3 for a point).
      __m128 c0 = _mm_loadu_ps(bone.m);
      __m128 c1 = _mm_loadu_ps(bone.m + 4);
      __m128 c2 = _mm_loadu_ps(bone.m + 8);
      __m128 c3 = _mm_loadu_ps(bone.m + 12);
      _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
      const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
      constexpr U32 PrefetchAhead = 8;
      for (U32 i = 0; i < count; ++i)
      {
         if (i + PrefetchAhead < count)
            _mm_prefetch(reinterpret_cast<const char*>(records + i + PrefetchAhead), _MM_HINT_T0);
         const F32* r = reinterpret_cast<const F32*>(records + i);
         const __m128 first = _mm_load_ps(r);   // position, weight
         const __m128 second = _mm_load_ps(r + 4); // normal, vertex index
         const __m128 w = _mm_shuffle_ps(first, first, _MM_SHUFFLE(3, 3, 3, 3));
         const __m128 px = _mm_shuffle_ps(first, first, _MM_SHUFFLE(0, 0, 0, 0));
         const __m128 py = _mm_shuffle_ps(first, first, _MM_SHUFFLE(1, 1, 1, 1));
         const __m128 pz = _mm_shuffle_ps(first, first, _MM_SHUFFLE(2, 2, 2, 2));
         const __m128 nx = _mm_shuffle_ps(second, second, _MM_SHUFFLE(0, 0, 0, 0));
         const __m128 ny = _mm_shuffle_ps(second, second, _MM_SHUFFLE(1, 1, 1, 1));
         const __m128 nz = _mm_shuffle_ps(second, second, _MM_SHUFFLE(2, 2, 2, 2));
         __m128 position = _mm_add_ps(_mm_add_ps(_mm_mul_ps(px, c0), _mm_mul_ps(py, c1)),
                                      _mm_add_ps(_mm_mul_ps(pz, c2), c3));
         __m128 normal = _mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, c0), _mm_mul_ps(ny, c1)), _mm_mul_ps(nz, c2));
         position = _mm_and_ps(_mm_mul_ps(position, w), xyz);
         normal = _mm_and_ps(_mm_mul_ps(normal, w), xyz);

         F32* vertex = reinterpret_cast<F32*>(vertices + size_t(records[i].vertexIndex) * stride);
         _mm_store_ps(vertex, _mm_add_ps(_mm_load_ps(vertex), position));
         _mm_store_ps(vertex + 4, _mm_add_ps(_mm_load_ps(vertex + 4), normal));
      }
   }
}

const TSSkinMesh::ZeroVerticesFunc TSSkinMesh::zeroVerticesSSE = &::zeroVerticesSSE;
const TSSkinMesh::AccumulateVerticesFunc TSSkinMesh::accumulateVerticesSSE = &::accumulateVerticesSSE;
#else
const TSSkinMesh::ZeroVerticesFunc TSSkinMesh::zeroVerticesSSE = nullptr;
const TSSkinMesh::AccumulateVerticesFunc TSSkinMesh::accumulateVerticesSSE = nullptr;
#endif

TSSkinMesh::ZeroVerticesFunc TSSkinMesh::zeroVertices = &TSSkinMesh::zeroVerticesC;
TSSkinMesh::AccumulateVerticesFunc TSSkinMesh::accumulateVertices = &TSSkinMesh::accumulateVerticesC;

namespace
{
   void chooseKernels()
   {
#ifdef TS_SKIN_SSE
      if (Platform::SystemInfo.processor.properties & CPU_PROP_SSE)
      {
         TSSkinMesh::zeroVertices = TSSkinMesh::zeroVerticesSSE;
         TSSkinMesh::accumulateVertices = TSSkinMesh::accumulateVerticesSSE;
      }
#endif
   }

   // Listening from the start: identification happens once, at the main loop's start-up.
   const bool gListening = (ProcessorDetection::getDetectedSignal().notify(&chooseKernels, 0.5f), true);
}
