// TSMaterialList: a shape's material list: the engine's list of names, textures and material instances,
// with the flags and auxiliary values the shape file keeps per material, and the entries of animated
// (".ifl") materials.
#pragma once

#include "core/util/path.h"
#include "materials/materialList.h"

class TSMaterialList : public MaterialList
{
   typedef MaterialList Parent;

public:
   enum : U32
   {
      Translucent = 0x4,
      Additive = 0x8,
      Subtractive = 0x10,
      IflPlaceholder = 0x08000000, ///< stands for an ".ifl" material; its frames follow later in the list
      IflFrame = 0x10000000,       ///< one frame of an ".ifl" material
   };

   TSMaterialList();
   /// The names and textures copied as the base list copies them, and every per-material array.
   TSMaterialList(const TSMaterialList& other);
   ~TSMaterialList() override;

   /// Reads the stored list (the base list's binary form, then the per-material arrays) in the layout of
   /// TSShape::readingVersion (19 to 26; 25 has one more word per material). True when every field was
   /// there.
   bool read(Stream& stream);
   /// Writes the current layout.
   bool write(Stream& stream);

   /// Appends an entry; an auxiliary index a of -1 becomes the new entry's own index.
   void push_back(const String& name, U32 flags, S32 a = -1, S32 b = -1, S32 c = -1, F32 factorA = 1.0f,
                  F32 factorB = 1.0f);
   /// Sets the length of every per-material array.
   void resize(U32 count);
   /// The flags of an entry; 0 outside the list.
   U32 getFlags(U32 index) const { return index < mFlags.size() ? mFlags[index] : 0; }
   void setFlags(U32 index, U32 flags);

   /// Maps the entry as the base list does, then marks it translucent when its material is.
   void mapMaterials(U32 index) override;
   void free() override;
   /// Shows the texture at path in the entry: true when it shows it afterwards; false, changing nothing,
   /// for an index outside the list, an empty file name or a texture that does not load.
   bool setMaterial(U32 index, const Varnok::Path& path);
   /// The entry dst shows what src shows: its texture, name and (shared) material instance; dst keeps its
   /// flags and auxiliary values.
   void copyEntry(U32 dst, U32 src);

   S32 getAuxMapIndexA(U32 i) const { return mAuxMapIndicesA[i]; }
   S32 getAuxMapIndexB(U32 i) const { return mAuxMapIndicesB[i]; }
   S32 getAuxMapIndexC(U32 i) const { return mAuxMapIndicesC[i]; }
   F32 getAuxFactorA(U32 i) const { return mAuxFactorsA[i]; }
   F32 getAuxFactorB(U32 i) const { return mAuxFactorsB[i]; }

private:
   Vector<U32> mFlags;
   Vector<S32> mAuxMapIndicesA;
   Vector<S32> mAuxMapIndicesB;
   Vector<S32> mAuxMapIndicesC;
   Vector<F32> mAuxFactorsA;
   Vector<F32> mAuxFactorsB;
};
