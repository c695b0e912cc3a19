// Stubs for the entry points of winLazyImportList.h, which load their library at the first call. Each stub
// jumps through its own slot; the slot first holds a resolver that loads the library (once), looks the
// entry up, puts it in the slot and continues into it with the caller's arguments untouched, so every
// later call costs one indirect jump. A library or entry that cannot be found ends the
// process with the loader's own words and status, as it did when these libraries were linked.
#include "platformWin32/winLazyImportList.h"

#include <dlfcn.h>
#include <errno.h>
#include <mutex>
#include <cstdio>
#include <unistd.h>

#if !defined(__x86_64__)
#error "the lazy import stubs are written for x86-64"
#endif

namespace
{
   enum LazyLibraryTag : unsigned
   {
#define SKELMORE_LAZY_TAG(tag, file, entries) Library##tag,
      SKELMORE_LAZY_IMPORT_LIBRARIES(SKELMORE_LAZY_TAG)
#undef SKELMORE_LAZY_TAG
      LibraryCount
   };

   const char* const sLibraryFiles[LibraryCount] = {
#define SKELMORE_LAZY_FILE(tag, file, entries) file,
      SKELMORE_LAZY_IMPORT_LIBRARIES(SKELMORE_LAZY_FILE)
#undef SKELMORE_LAZY_FILE
   };

   void* sLibraryHandles[LibraryCount] = {};

   [[noreturn]] void failLikeTheLoader(const char* kind, const char* why)
   {
      std::fflush(nullptr);
      std::fprintf(stderr, "%s: %s: %s\n", program_invocation_name, kind, why);
      _exit(127);
   }
}

extern "C"
{
   /// One entry point: the slot its stub jumps through comes first (the stubs read it at offset 0).
   struct SkelmoreLazyImport
   {
      void* target;
      const char* name;
      unsigned library;
      bool resolved;
   };

   __attribute__((visibility("hidden"))) void* skelmoreLazyImportResolve(SkelmoreLazyImport* import)
   {
      static std::mutex lock;
      std::lock_guard<std::mutex> guard(lock);
      if (import->resolved)
         return import->target;
      void*& handle = sLibraryHandles[import->library];
      if (!handle)
      {
         handle = dlopen(sLibraryFiles[import->library], RTLD_NOW | RTLD_LOCAL);
         if (!handle)
            failLikeTheLoader("error while loading shared libraries", dlerror());
      }
      dlerror();
      void* address = dlsym(handle, import->name);
      if (!address)
      {
         const char* why = dlerror();
         failLikeTheLoader("symbol lookup error", why ? why : import->name);
      }
      __atomic_store_n(&import->target, address, __ATOMIC_RELEASE);
      import->resolved = true;
      return address;
   }
}

// The resolver's entry: a stub's first call arrives here with its record in r11 and the caller's
// arguments still in their registers (al holds the vector count of a variadic call). They are kept across
// the lookup and the call continues into the real entry as if it had been made there.
asm(R"(
   .section .text.skelmoreLazyImports,"ax",@progbits
   .p2align 4
   .type skelmoreLazyImportEnter,@function
skelmoreLazyImportEnter:
   push %rbp
   mov %rsp, %rbp
   sub $192, %rsp
   mov %rdi, 0(%rsp)
   mov %rsi, 8(%rsp)
   mov %rdx, 16(%rsp)
   mov %rcx, 24(%rsp)
   mov %r8, 32(%rsp)
   mov %r9, 40(%rsp)
   mov %rax, 48(%rsp)
   movdqu %xmm0, 64(%rsp)
   movdqu %xmm1, 80(%rsp)
   movdqu %xmm2, 96(%rsp)
   movdqu %xmm3, 112(%rsp)
   movdqu %xmm4, 128(%rsp)
   movdqu %xmm5, 144(%rsp)
   movdqu %xmm6, 160(%rsp)
   movdqu %xmm7, 176(%rsp)
   mov %r11, %rdi
   call skelmoreLazyImportResolve
   mov %rax, %r11
   mov 0(%rsp), %rdi
   mov 8(%rsp), %rsi
   mov 16(%rsp), %rdx
   mov 24(%rsp), %rcx
   mov 32(%rsp), %r8
   mov 40(%rsp), %r9
   mov 48(%rsp), %rax
   movdqu 64(%rsp), %xmm0
   movdqu 80(%rsp), %xmm1
   movdqu 96(%rsp), %xmm2
   movdqu 112(%rsp), %xmm3
   movdqu 128(%rsp), %xmm4
   movdqu 144(%rsp), %xmm5
   movdqu 160(%rsp), %xmm6
   movdqu 176(%rsp), %xmm7
   leave
   jmp *%r11
   .size skelmoreLazyImportEnter, .-skelmoreLazyImportEnter
   .text
)");

// Per entry: the stub under the entry's own name (hidden, so only this library's calls reach it), the
// first-call path that hands the record to the resolver, and the record with the slot.
#define SKELMORE_LAZY_STUB(name)                                                                            \
   asm(".section .text.skelmoreLazyImports,\"ax\",@progbits\n"                                              \
       ".globl " #name "\n.hidden " #name "\n.type " #name ",@function\n" #name ":\n"                       \
       "   jmp *" #name "__lazyImport(%rip)\n.size " #name ", .-" #name "\n"                               \
       ".type " #name "__lazyResolve,@function\n" #name "__lazyResolve:\n"                                 \
       "   lea " #name "__lazyImport(%rip), %r11\n   jmp skelmoreLazyImportEnter\n"                        \
       ".size " #name "__lazyResolve, .-" #name "__lazyResolve\n.text\n");                                 \
   extern "C" __attribute__((visibility("hidden"))) void name##__lazyResolve();                          \
   extern "C" __attribute__((visibility("hidden"))) SkelmoreLazyImport name##__lazyImport;               \
   SkelmoreLazyImport name##__lazyImport = {reinterpret_cast<void*>(&name##__lazyResolve), #name,           \
                                            sCurrentLibrary, false};

#define SKELMORE_LAZY_LIBRARY(tag, file, entries)                                                          \
   namespace tag##LazyImports                                                                               \
   {                                                                                                        \
      constexpr unsigned sCurrentLibrary = Library##tag;                                                    \
      entries(SKELMORE_LAZY_STUB)                                                                           \
   }

SKELMORE_LAZY_IMPORT_LIBRARIES(SKELMORE_LAZY_LIBRARY)
