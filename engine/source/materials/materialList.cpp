// Material lists: their entries, texture loading and the two stream forms.
#include "materials/materialList.h"

#include "console/console.h"
#include "core/stream/stream.h"
#include "gfx/gfxTextureProfile.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "materials/materialManager.h"
#include "shaderGen/featureType.h"

#include <cstring>
#include <unordered_set>

namespace
{
   const String gNoName;

   /// The text after the last "/" or "\" (all of it when there is neither).
   String fileNamePart(const String& name)
   {
      const char* text = name.utf8();
      U32 start = 0;
      for (U32 i = 0; i < name.length(); ++i)
         if (text[i] == '/' || text[i] == '\\')
            start = i + 1;
      return start == 0 ? name : String(text + start, name.length() - start);
   }
}

MaterialList::MaterialList(const MaterialList& other)
   : mMaterialNames(other.mMaterialNames), mDiffuseTextures(other.mDiffuseTextures)
{
   mMatInstList.setSize(other.mMatInstList.size());
   for (U32 i = 0; i < mMatInstList.size(); ++i)
   {
      BaseMatInstance* source = other.mMatInstList[i];
      Material* material = source ? source->getMaterial() : nullptr;
      mMatInstList[i] = material ? material->createMatInstance() : nullptr;
   }
}

MaterialList::~MaterialList()
{
   free();
}

void MaterialList::free()
{
   std::unordered_set<BaseMatInstance*> deleted;
   for (BaseMatInstance* instance : mMatInstList)
      if (instance && deleted.insert(instance).second)
         delete instance;
   mMatInstList.clear();
   mMaterialNames.clear();
   mDiffuseTextures.clear();
}

U32 MaterialList::push_back(const String& name, BaseMaterialDefinition* material)
{
   mMaterialNames.push_back(name);
   mDiffuseTextures.push_back(GFXTexHandle());
   mMatInstList.push_back(material ? material->createMatInstance() : nullptr);
   return mMaterialNames.size() - 1;
}

const String& MaterialList::getMaterialName(U32 index) const
{
   return index < mMaterialNames.size() ? mMaterialNames[index] : gNoName;
}

void MaterialList::setMaterialName(U32 index, const String& name)
{
   if (index < mMaterialNames.size())
      mMaterialNames[index] = name;
}

BaseMatInstance* MaterialList::getMaterialInst(U32 index) const
{
   return index < mMatInstList.size() ? mMatInstList[index] : nullptr;
}

bool MaterialList::isHeldElsewhere(const BaseMatInstance* instance, U32 index) const
{
   for (U32 i = 0; i < mMatInstList.size(); ++i)
      if (i != index && mMatInstList[i] == instance)
         return true;
   return false;
}

void MaterialList::setMaterialInst(BaseMatInstance* instance, U32 index)
{
   // The list owns what it is handed: an instance with nowhere to go would be lost.
   if (index >= mMatInstList.size())
   {
      if (!isHeldElsewhere(instance, index))
         delete instance;
      return;
   }
   BaseMatInstance* old = mMatInstList[index];
   mMatInstList[index] = instance;
   if (old && old != instance && !isHeldElsewhere(old, index))
      delete old;
}

GFXTexHandle MaterialList::getDiffuseTexture(U32 index) const
{
   return index < mDiffuseTextures.size() ? mDiffuseTextures[index] : GFXTexHandle();
}

void MaterialList::load(U32 index, const String& path)
{
   if (index >= mMaterialNames.size() || mDiffuseTextures[index] || mMaterialNames[index].isEmpty())
      return;
   const String& name = mMaterialNames[index];
   const String file = path.isEmpty() ? name : String::ToString("%s/%s", path.utf8(), name.utf8());
   mDiffuseTextures[index].set(file, &GFXDefaultStaticDiffuseProfile,
                               String::ToString("%s() - handle (line %d)", "MaterialList::load", __LINE__));
}

bool MaterialList::loadTextures(const String& path)
{
   bool all = true;
   for (U32 i = 0; i < mMaterialNames.size(); ++i)
   {
      load(i, path);
      if (!mMaterialNames[i].isEmpty() && !mDiffuseTextures[i])
         all = false;
   }
   return all;
}

void MaterialList::mapAllMaterials()
{
   mMatInstList.setSize(mMaterialNames.size());
   for (U32 i = 0; i < mMaterialNames.size(); ++i)
      mapMaterials(i);
}

void MaterialList::initMatInstances(const FeatureSet& features, const GFXVertexLayout* vertexFormat)
{
   mFeatures = features;
   mVertexFormat = vertexFormat;
   // An instance several entries share is set up once.
   std::unordered_set<BaseMatInstance*> done;
   for (BaseMatInstance* instance : mMatInstList)
      if (instance && done.insert(instance).second)
         instance->init(mFeatures, mVertexFormat);
}

void MaterialList::mapMaterials(U32 index)
{
   if (index >= mMaterialNames.size() || mMatInstList[index])
      return;
   const String& name = mMaterialNames[index];
   if (name.isEmpty())
      return;

   MaterialManager* manager = MaterialManager::get();
   String mapped = manager->getMapEntry(name);
   if (mapped.isEmpty())
      mapped = manager->getMapEntry(String::ToString("polyMat_%s", name.utf8()));

   if (!mapped.isEmpty())
   {
      Material* material = manager->getMaterialDefinitionByName(mapped);
      mMatInstList[index] = material ? material->createMatInstance() : manager->createWarningMatInstance();
      return;
   }

   const GFXTexHandle& texture = mDiffuseTextures[index];
   if (texture && Con::getBoolVariable("$Materials::createMissing", true))
   {
      if (Material* material = createMissingMaterial(index))
      {
         mMatInstList[index] = material->createMatInstance();
         Con::warnf("[MaterialList::mapMaterials] Creating missing material for texture: %s", texture->mPath.utf8());
         return;
      }
   }
   else if (texture)
      Con::errorf("[MaterialList::mapMaterials] Unable to find material for texture: %s", texture->mPath.utf8());
   mMatInstList[index] = manager->createWarningMatInstance();
}

Material* MaterialList::createMissingMaterial(U32 index)
{
   const GFXTexHandle& texture = mDiffuseTextures[index];
   Material* material = new Material;
   // Registering maps the entry's name to the new material, so that later entries of the same texture
   // find it instead of making another.
   material->mMapTo = mMaterialNames[index];
   // Without a unique name (the names ran out) the material would be registered unnamed and unmapped,
   // and every later entry of the texture would make another.
   const String name = Sim::getUniqueName("DefaultMaterial");
   if (name.isEmpty() || !material->registerObjectNamed(name.utf8()))
   {
      Con::errorf("[MaterialList::mapMaterials] Could not register a material for texture: %s",
                  texture->mPath.utf8());
      delete material;
      return nullptr;
   }
   Sim::getRootGroup()->addObject(material);

   material->setAutoGenerated(true);
   material->setStageTexture(0, MFT_DiffuseMap.getName(), texture);
   material->mDiffuseMapFilename[0] = texture->mPath;
   if (texture->mHasTransparency)
   {
      material->mTranslucent = true;
      material->mTranslucentBlendOp = Material::LerpAlpha;
      material->mTranslucentZWrite = true;
      material->mAlphaRef = 20;
   }
   return material;
}

bool MaterialList::write(Stream& stream)
{
   for (U32 i = 0; i < mMaterialNames.size(); ++i)
   {
      const U32 length = mMaterialNames[i].length();
      if ((length == 0 && !mEmptyNamesAllowed) || length > 255)
      {
         Con::errorf("MaterialList::write - name %u is %u bytes long; a stored name holds %u to 255", i, length,
                     mEmptyNamesAllowed ? 0u : 1u);
         return false;
      }
   }

   // Each write's own result decides: a memory stream that a write fills to its end reports the end of
   // the stream, not a failure.
   bool ok = stream.write(BinaryVersion) && stream.write(U32(mMaterialNames.size()));
   for (U32 i = 0; ok && i < mMaterialNames.size(); ++i)
      ok = stream.write(U8(mMaterialNames[i].length())) &&
           stream.writeBytes(mMaterialNames[i].length(), mMaterialNames[i].utf8());
   return ok;
}

bool MaterialList::read(Stream& stream)
{
   free();
   U8 first = 0;
   const bool ok = stream.read(&first) && (first == BinaryVersion ? readBinary(stream) : readText(stream, first));
   if (!ok)
      free();
   return ok;
}

bool MaterialList::readBinary(Stream& stream)
{
   // The count comes from the file: the entries grow as names arrive, and a count the stream cannot
   // back ends the read when the names run out.
   U32 count = 0;
   if (!stream.read(&count))
      return false;
   for (U32 i = 0; i < count; ++i)
   {
      char name[256];
      stream.readString(name);
      if (stream.getStatus() != Stream::Ok || (!name[0] && !mEmptyNamesAllowed))
         return false;
      push_back(fileNamePart(name));
   }
   return true;
}

bool MaterialList::readText(Stream& stream, U8 firstByte)
{
   // The first byte was not a version: it begins the first name. Lines end at LF; CRs are dropped; an
   // empty line or the end of the stream ends the list. A NUL inside a name refuses the list: the stored
   // form ends names there, so such a name would not read back as itself.
   Vector<char> line;
   U32 lineNumber = 1;
   U8 c = firstByte;
   bool more = true;
   auto take = [&] {
      if (std::memchr(line.address(), 0, line.size()))
      {
         Con::errorf("MaterialList::read - the name on line %u holds a NUL byte", lineNumber);
         return false;
      }
      push_back(fileNamePart(String(line.address(), line.size())));
      line.clear();
      return true;
   };
   while (more)
   {
      if (c == '\n')
      {
         if (line.empty())
            break;
         if (!take())
            return false;
         lineNumber++;
      }
      else if (c != '\r')
         line.push_back(char(c));
      more = stream.read(&c);
   }
   if (!more && !line.empty() && !take())
      return false;
   return stream.getStatus() == Stream::Ok || stream.getStatus() == Stream::EOS;
}
