// Where the engine library's constant text lies, for the declaration interns.
#include "console/declarationInterns.h"

#include <link.h>

namespace
{
   // A function of this library: its address tells which loaded object the library is.
   int anchor()
   {
      return 0;
   }
}

void DeclarationInterns::findConstantText()
{
   mConstantCount = 0;
   dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) -> int {
         auto* self = static_cast<DeclarationInterns*>(data);
         const uintptr_t code = reinterpret_cast<uintptr_t>(&anchor);
         bool holdsCode = false;
         for (U32 i = 0; i < info->dlpi_phnum; ++i)
         {
            const ElfW(Phdr)& segment = info->dlpi_phdr[i];
            const uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
            if (segment.p_type == PT_LOAD && code >= begin && code < begin + segment.p_memsz)
               holdsCode = true;
         }
         if (!holdsCode)
            return 0;
         for (U32 i = 0; i < info->dlpi_phnum && self->mConstantCount < MaxConstantRanges; ++i)
         {
            const ElfW(Phdr)& segment = info->dlpi_phdr[i];
            if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W))
               continue;
            const uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
            self->mConstant[self->mConstantCount++] = {begin, begin + segment.p_memsz};
         }
         return 1;
      },
      this);
}
