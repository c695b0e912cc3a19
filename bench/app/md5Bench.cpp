// MD5 throughput of the engine's digest and OpenSSL's on the same buffers (64 bytes to 1 MB).
#include "app/net/md5.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <vector>

namespace
{
   std::vector<U8> buffer(size_t size)
   {
      std::vector<U8> bytes(size);
      // The multiplier is odd, so the bytes run through all 256 values before repeating: 7, 138,
      // 13 and so on.
      for (size_t i = 0; i < size; ++i)
         bytes[i] = U8(i * 131 + 7);
      return bytes;
   }

   void setSizes(benchmark::internal::Benchmark* b)
   {
      b->Arg(64)->Arg(4096)->Arg(1 << 20);
   }
}

static void BM_MD5_Engine(benchmark::State& state)
{
   const std::vector<U8> bytes = buffer(size_t(state.range(0)));
   U8 digest[MD5::DigestSize];
   for (auto _ : state)
   {
      // A digest object serves one message, so building and finishing it are timed too, which
      // weighs most at 64 bytes.
      MD5 md5;
      md5.update(bytes.data(), U32(bytes.size()));
      md5.final(digest);
      benchmark::DoNotOptimize(digest);
   }
   state.SetBytesProcessed(S64(state.iterations()) * S64(bytes.size()));
}
BENCHMARK(BM_MD5_Engine)->Apply(setSizes);

static void BM_MD5_OpenSSL(benchmark::State& state)
{
   const std::vector<U8> bytes = buffer(size_t(state.range(0)));
   // Room for the largest digest OpenSSL has; MD5 fills the first 16 bytes.
   unsigned char digest[EVP_MAX_MD_SIZE];
   unsigned int length = 0;
   const EVP_MD* md5 = EVP_md5();
   for (auto _ : state)
   {
      // One call sets up, hashes and finishes, matching the engine's three steps above.
      EVP_Digest(bytes.data(), bytes.size(), digest, &length, md5, nullptr);
      benchmark::DoNotOptimize(digest);
   }
   state.SetBytesProcessed(S64(state.iterations()) * S64(bytes.size()));
}
BENCHMARK(BM_MD5_OpenSSL)->Apply(setSizes);
