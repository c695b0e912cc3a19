// The device's listings of its live resources, by kind.
#include "gfx/gfxDevice.h"

#include "console/console.h"
#include "gfx/gfxFence.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxTextOutput.h"

#include <cinttypes>
#include <cstring>

namespace
{
   // Walks the device's linked list of resources to count, flag, collect and describe them. The
   // walks start at mResourceListHead and follow getNextResource, and kindOf sorts what they meet
   // by its runtime class. describeResources builds on getResourcesByType, which fills one list
   // per kind, while listResources just counts. The flags set by flagCurrentResources stay on the
   // resources until cleared, and the unflaggedOnly arguments use them to skip those resources.
   enum Kind
   {
      KindTexture,
      KindShader,
      KindTextureTarget,
      KindWindowTarget,
      KindCubemap,
      KindVertexBuffer,
      KindPrimitiveBuffer,
      KindFence,
      KindStateBlock,
      KindCount,
      // Shares its value with KindCount, one past the last valid index, so it must be tested for
      // before a kind is used to index an array.
      KindUnknown = KindCount
   };

   // Tries the classes in turn and returns the first that matches. A resource of a further class
   // comes out as KindUnknown until a test for it is added here.
   Kind kindOf(GFXResource* resource)
   {
      if (dynamic_cast<GFXTextureObject*>(resource))
         return KindTexture;
      if (dynamic_cast<GFXShader*>(resource))
         return KindShader;
      if (dynamic_cast<GFXTextureTarget*>(resource))
         return KindTextureTarget;
      if (dynamic_cast<GFXWindowTarget*>(resource))
         return KindWindowTarget;
      if (dynamic_cast<GFXCubemap*>(resource))
         return KindCubemap;
      if (dynamic_cast<GFXVertexBuffer*>(resource))
         return KindVertexBuffer;
      if (dynamic_cast<GFXPrimitiveBuffer*>(resource))
         return KindPrimitiveBuffer;
      if (dynamic_cast<GFXFence*>(resource))
         return KindFence;
      if (dynamic_cast<GFXStateBlock*>(resource))
         return KindStateBlock;
      return KindUnknown;
   }
}

void GFXDevice::listResources(bool unflaggedOnly)
{
   U32 counts[KindCount] = {};
   for (GFXResource* walk = mResourceListHead; walk; walk = walk->getNextResource())
   {
      if (unflaggedOnly && walk->isFlagged())
         continue;
      const Kind kind = kindOf(walk);
      // An unknown kind would write past the end of counts, so it is reported by address and left
      // out of the totals.
      if (kind == KindUnknown)
         Con::warnf("Unknown resource: %" PRIxPTR, uintptr_t(walk));
      else
         ++counts[kind];
   }

   const char* word = unflaggedOnly ? "unflagged" : "allocated";
   // Indexed by Kind, so the words must stay in the order of the enum.
   const char* names[KindCount] = {"textures",     "shaders",        "texture targets",
                                   "window targets", "cubemaps",     "vertex buffers",
                                   "primitive buffers", "fences",    "state blocks"};
   Con::printf("GFX currently has:");
   for (U32 i = 0; i < KindCount; ++i)
      Con::printf("   %i %s %s", S32(counts[i]), word, names[i]);
}

void GFXDevice::flagCurrentResources()
{
   for (GFXResource* walk = mResourceListHead; walk; walk = walk->getNextResource())
      walk->setFlag();
}

void GFXDevice::clearResourceFlags()
{
   for (GFXResource* walk = mResourceListHead; walk; walk = walk->getNextResource())
      walk->clearFlag();
}

// Appends the matching resources to the caller's lists without clearing them first. The lists hold
// plain pointers, so a caller that keeps them must also keep the resources alive.
void GFXDevice::getResourcesByType(const char* resourceNames, bool unflaggedOnly, Vector<GFXResource*>& textures,
                                   Vector<GFXResource*>& textureTargets, Vector<GFXResource*>& windowTargets,
                                   Vector<GFXResource*>& vertexBuffers, Vector<GFXResource*>& primitiveBuffers,
                                   Vector<GFXResource*>& fences, Vector<GFXResource*>& cubemaps,
                                   Vector<GFXResource*>& shaders, Vector<GFXResource*>& stateBlocks)
{
   // A null or empty name string selects every kind.
   const bool all = !resourceNames || !resourceNames[0];
   // The class name is searched for as a substring, so one string can name several kinds with any
   // separator: "GFXShader GFXFence" selects shaders and fences.
   auto wanted = [&](const char* className) { return all || std::strstr(resourceNames, className) != nullptr; };

   struct Slot
   {
      Kind kind;
      const char* className;
      Vector<GFXResource*>* list;
   };
   // Ties each kind to the name a caller uses for it and to its output list. Rows are matched by
   // their kind field, so their order is free.
   const Slot slots[] = {
      {KindTexture, "GFXTextureObject", &textures},
      {KindShader, "GFXShader", &shaders},
      {KindVertexBuffer, "GFXVertexBuffer", &vertexBuffers},
      {KindPrimitiveBuffer, "GFXPrimitiveBuffer", &primitiveBuffers},
      {KindTextureTarget, "GFXTextureTarget", &textureTargets},
      {KindWindowTarget, "GFXWindowTarget", &windowTargets},
      {KindCubemap, "GFXCubemap", &cubemaps},
      {KindFence, "GFXFence", &fences},
      {KindStateBlock, "GFXStateBlock", &stateBlocks},
   };

   for (GFXResource* walk = mResourceListHead; walk; walk = walk->getNextResource())
   {
      if (unflaggedOnly && walk->isFlagged())
         continue;
      const Kind kind = kindOf(walk);
      // An unknown kind matches no slot and is silently passed over, unlike in listResources,
      // which warns.
      for (const Slot& slot : slots)
         if (slot.kind == kind && wanted(slot.className))
            slot.list->push_back(walk);
   }
}

void GFXDevice::describeResources(const char* resourceNames, const char* filePath, bool unflaggedOnly)
{
   // The index of each list follows the parameter order of getResourcesByType: 0 is textures, 1
   // texture targets, up to 8 for state blocks.
   Vector<GFXResource*> lists[9];
   getResourcesByType(resourceNames, unflaggedOnly, lists[0], lists[1], lists[2], lists[3], lists[4], lists[5],
                      lists[6], lists[7], lists[8]);

   // Strong references keep every counted resource alive while the listing runs.
   Vector<StrongRefPtr<StrongRefBase>> held;
   // The cast picks out the resources that are reference counted; others are still listed but not
   // held.
   for (const Vector<GFXResource*>& list : lists)
      for (GFXResource* resource : list)
         if (StrongRefBase* counted = dynamic_cast<StrongRefBase*>(resource))
            held.push_back(counted);

   // Must match the order of lists above, which differs from the order of Kind.
   const char* titles[9] = {"texture", "texture target", "window target", "vertex buffers", "primitive buffers",
                            "fences",  "cubemaps",       "shaders",       "stateblocks"};
   GFXTextOutput out(filePath);
   for (U32 i = 0; i < 9; ++i)
   {
      // Kinds with nothing to show get no heading, so a filtered call prints just the sections it
      // asked for.
      if (lists[i].empty())
         continue;
      out.line(String::ToString("--------Dumping GFX %s descriptions...----------", titles[i]).utf8());
      for (GFXResource* resource : lists[i])
         out.line(String::ToString("Addr: %" PRIxPTR " %s", uintptr_t(resource), resource->describeSelf().utf8())
                     .utf8());
      out.line("--------------------Done---------------------");
      out.line("");
   }
}
