// MaterialList: the ordered texture names of a shape, interior or terrain, each with its loaded texture and
// the material instance that draws it. The list is stored inside shape files and other streams: a version
// byte 1, a U32 count and the names as short strings; lists from older files are plain text lines.
#pragma once

#include "core/util/str.h"
#include "core/util/tVector.h"
#include "gfx/gfxTextureHandle.h"
#include "shaderGen/featureSet.h"

class BaseMatInstance;
class BaseMaterialDefinition;
class GFXVertexLayout;
class Material;
class Stream;

class MaterialList
{
public:
   /// The version byte of the current stream form.
   static constexpr U8 BinaryVersion = 1;

   MaterialList() = default;
   /// Copies the names and shares the textures; every entry that has an instance in other gets a new,
   /// uninitialised instance of the same material.
   MaterialList(const MaterialList& other);
   MaterialList& operator=(const MaterialList&) = delete;
   virtual ~MaterialList();

   /// Empties the list: names, textures and instances (an instance several entries share is deleted
   /// once).
   virtual void free();
   /// Gives an entry without an instance the instance of the material its name maps to (directly or as
   /// "polyMat_" + name). An unmapped entry with a texture gets a material made for that texture, unless
   /// "$Materials::createMissing" is false; otherwise it gets a warning instance. The instances are not
   /// initialised: the owner calls initMatInstances afterwards.
   virtual void mapMaterials(U32 index);

   U32 size() const { return mMaterialNames.size(); }
   bool empty() const { return mMaterialNames.empty(); }

   /// Appends an entry with no texture; with a material, the entry gets a new, uninitialised instance of
   /// it. Returns the entry's index.
   U32 push_back(const String& name, BaseMaterialDefinition* material = nullptr);

   const Vector<String>& getMaterialNameList() const { return mMaterialNames; }
   /// The name of an entry; empty outside the list.
   const String& getMaterialName(U32 index) const;
   /// Replaces an entry's name; an index outside the list is ignored.
   void setMaterialName(U32 index, const String& name);

   /// The instance of an entry; null when it has none or the index is outside the list.
   BaseMatInstance* getMaterialInst(U32 index) const;
   /// Gives the list an entry's instance. The instance it replaces is deleted unless another entry still
   /// holds it; an instance for an index outside the list is deleted at once.
   void setMaterialInst(BaseMatInstance* instance, U32 index);

   /// The texture of an entry; an empty handle outside the list.
   GFXTexHandle getDiffuseTexture(U32 index) const;

   /// Loads an entry's texture unless it has one or an empty name: the name alone when path is empty,
   /// else path + "/" + name.
   void load(U32 index, const String& path);
   /// Loads every entry's texture; true when every entry with a name has one.
   bool loadTextures(const String& path);

   /// mapMaterials for every entry.
   void mapAllMaterials();
   /// Initialises every instance with the features and vertex format, and keeps both.
   void initMatInstances(const FeatureSet& features, const GFXVertexLayout* vertexFormat);
   const FeatureSet& getFeatures() const { return mFeatures; }
   const GFXVertexLayout* getVertexFormat() const { return mVertexFormat; }

   /// Writes the current form. Fails, writing nothing, when a name is longer than the 255 bytes a short
   /// string holds, or empty in a list that does not take empty names: either would not read back as
   /// the same list.
   bool write(Stream& stream);
   /// Replaces the list with the one in the stream, in either form; names keep their file-name part
   /// only. A text name holding a NUL byte fails the read. A failed read leaves the list empty.
   bool read(Stream& stream);

protected:
   /// Lists whose entries may stand for nothing (a shape's placeholders of animated materials) store and
   /// read empty names; other lists refuse them.
   bool mEmptyNamesAllowed = false;

   /// Whether an entry other than index holds the instance.
   bool isHeldElsewhere(const BaseMatInstance* instance, U32 index) const;

   /// Owned; one instance may sit in several entries. Always as long as the name list.
   Vector<BaseMatInstance*> mMatInstList;
   Vector<String> mMaterialNames;
   Vector<GFXTexHandle> mDiffuseTextures;
   /// What the instances were last initialised with.
   FeatureSet mFeatures;
   const GFXVertexLayout* mVertexFormat = nullptr;

private:
   /// A material made for an unmapped entry's texture; null when it could not be registered.
   Material* createMissingMaterial(U32 index);
   bool readBinary(Stream& stream);
   bool readText(Stream& stream, U8 firstByte);
};
