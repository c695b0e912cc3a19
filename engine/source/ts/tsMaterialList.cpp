// A shape's material list: its stored layouts by file version, entries, translucency and animated frames.
#include "ts/tsMaterialList.h"

#include "core/stream/stream.h"
#include "gfx/gfxTextureProfile.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "ts/tsShape.h"

namespace
{
   // The element count is not in the stream, so the caller sizes the vector first. Reading stops
   // at the first element that fails, and the elements after it keep what they held.
   template <class T>
   bool readAll(Stream& stream, Vector<T>& values)
   {
      for (T& value : values)
         if (!stream.read(&value))
            return false;
      return true;
   }

   template <class T>
   bool writeAll(Stream& stream, const Vector<T>& values)
   {
      for (const T& value : values)
         if (!stream.write(value))
            return false;
      return true;
   }
}

TSMaterialList::TSMaterialList()
{
   mEmptyNamesAllowed = true;
}

TSMaterialList::TSMaterialList(const TSMaterialList& other)
   : Parent(other), mFlags(other.mFlags), mAuxMapIndicesA(other.mAuxMapIndicesA),
     mAuxMapIndicesB(other.mAuxMapIndicesB), mAuxMapIndicesC(other.mAuxMapIndicesC), mAuxFactorsA(other.mAuxFactorsA),
     mAuxFactorsB(other.mAuxFactorsB)
{
   mEmptyNamesAllowed = true;
}

TSMaterialList::~TSMaterialList()
{
   // Called here while the flag array still exists. Inside a destructor the virtual call resolves
   // to this class's free, which ends by calling the base list's.
   free();
}

// The order matters: the flags tell which names to blank, so they are cleared after that loop, and
// the base list goes last. The loop is bounded by both arrays because a read that fails in the
// base list can leave names without flags.
void TSMaterialList::free()
{
   // A placeholder may hold a copied frame's name; it stands for no material of its own.
   for (U32 i = 0; i < mFlags.size() && i < mMaterialNames.size(); ++i)
      if (mFlags[i] & IflPlaceholder)
         mMaterialNames[i] = String();
   mFlags.clear();
   mAuxMapIndicesA.clear();
   mAuxMapIndicesB.clear();
   mAuxMapIndicesC.clear();
   mAuxFactorsA.clear();
   mAuxFactorsB.clear();
   Parent::free();
}

void TSMaterialList::resize(U32 count)
{
   mFlags.setSize(count);
   mAuxMapIndicesA.setSize(count);
   mAuxMapIndicesB.setSize(count);
   mAuxMapIndicesC.setSize(count);
   mAuxFactorsA.setSize(count);
   mAuxFactorsB.setSize(count);
}

bool TSMaterialList::read(Stream& stream)
{
   // Shape files hold the binary form only: the older text form would take whatever follows as names.
   const U32 start = stream.getPosition();
   // The form byte is only peeked at: the stream goes back to start because the base list reads
   // that byte again itself.
   U8 form = 0;
   if (!stream.read(&form) || form != BinaryVersion || !stream.setPosition(start))
   {
      Parent::free();
      return false;
   }
   // The names bound the count: the base list grows entry by entry as names arrive.
   if (!Parent::read(stream))
      return false;
   const U32 count = size();
   resize(count);
   const S32 version = TSShape::readingVersion;
   bool ok = readAll(stream, mFlags) && readAll(stream, mAuxMapIndicesA) && readAll(stream, mAuxMapIndicesB) &&
             readAll(stream, mAuxMapIndicesC);
   // Version 25 has one extra word per material between the index arrays and the factors. It has
   // to be consumed though its value is dropped: with 3 materials, skipping this step would start
   // the factors 12 bytes early.
   for (U32 i = 0; ok && version == 25 && i < count; ++i)
   {
      U32 unused;
      ok = stream.read(&unused);
   }
   ok = ok && readAll(stream, mAuxFactorsA);
   // Versions up to 20 store no second factor, so each entry gets the neutral 1.0, the same
   // default push_back has.
   if (version > 20)
      ok = ok && readAll(stream, mAuxFactorsB);
   else
      for (F32& factor : mAuxFactorsB)
         factor = 1.0f;

   for (U32 i = 0; i < count; ++i)
      if (mFlags[i] & IflPlaceholder)
         mMaterialNames[i] = String();
   return ok;
}

// Always writes the second factors and never the extra word of version 25, so the result must be
// read back under a version above 20 other than 25. The array order has to match read.
bool TSMaterialList::write(Stream& stream)
{
   return Parent::write(stream) && writeAll(stream, mFlags) && writeAll(stream, mAuxMapIndicesA) &&
          writeAll(stream, mAuxMapIndicesB) && writeAll(stream, mAuxMapIndicesC) && writeAll(stream, mAuxFactorsA) &&
          writeAll(stream, mAuxFactorsB);
}

void TSMaterialList::push_back(const String& name, U32 flags, S32 a, S32 b, S32 c, F32 factorA, F32 factorB)
{
   // The base list returns the new entry's index, which replaces an a of -1: the fourth material
   // pushed gets 3. The values b and c stay -1 when they are left out.
   const U32 index = Parent::push_back(name);
   mFlags.push_back(flags);
   mAuxMapIndicesA.push_back(a == -1 ? S32(index) : a);
   mAuxMapIndicesB.push_back(b);
   mAuxMapIndicesC.push_back(c);
   mAuxFactorsA.push_back(factorA);
   mAuxFactorsB.push_back(factorB);
}

void TSMaterialList::setFlags(U32 index, U32 flags)
{
   if (index < mFlags.size())
      mFlags[index] = flags;
}

void TSMaterialList::mapMaterials(U32 index)
{
   Parent::mapMaterials(index);
   BaseMatInstance* instance = getMaterialInst(index);
   Material* material = instance ? instance->getMaterial() : nullptr;
   // The bit is only added here, never taken away, so a Translucent flag that came from the file
   // stays even when the mapped material is opaque.
   if (material && material->isTranslucent() && index < mFlags.size())
      mFlags[index] |= Translucent;
}

bool TSMaterialList::setMaterial(U32 index, const Varnok::Path& path)
{
   if (index >= size())
      return false;
   const String& name = path.getFullFileName();
   if (name.isEmpty())
      return false;
   if (mDiffuseTextures[index] && mMaterialNames[index].equal(name, String::NoCase))
      return true;

   // Loaded into a local handle first, so that a texture that fails to load leaves the entry's
   // texture, name and instance as they were.
   GFXTexHandle texture;
   if (!texture.set(path.getFullPath(), &GFXDefaultStaticDiffuseProfile,
                    String::ToString("%s() - tex (line %d)", "TSMaterialList::setMaterial", 303)))
      return false;
   mDiffuseTextures[index] = texture;
   mMaterialNames[index] = name;
   // Other entries (frames of the same animated material) may share the instance: it goes only with its
   // last holder.
   setMaterialInst(nullptr, index);
   // Comes after the new name is stored and the old instance is let go. Through this class's
   // override it also brings the translucent flag up to date.
   mapMaterials(index);
   return true;
}

void TSMaterialList::copyEntry(U32 dst, U32 src)
{
   if (dst >= size() || src >= size() || dst == src)
      return;
   mDiffuseTextures[dst] = mDiffuseTextures[src];
   mMaterialNames[dst] = mMaterialNames[src];
   // Shared, not copied: the old instance goes unless another entry still holds it.
   BaseMatInstance* old = mMatInstList[dst];
   // The new pointer is stored before the old one is judged. If dst already shared the instance of
   // src, old equals the new pointer and must stay alive, as both entries still use it.
   mMatInstList[dst] = mMatInstList[src];
   if (old && old != mMatInstList[dst] && !isHeldElsewhere(old, dst))
      delete old;
}
