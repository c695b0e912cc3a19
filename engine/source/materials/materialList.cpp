// Material lists: their entries, texture loading and the two stream forms.
#include "materials/materialList.h"

#include "console/console.h"
#include "core/stream/stream.h"
#include "gfx/gfxTextureProfile.h"
#include "materials/baseMatInstance.h"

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

U32 MaterialList::push_back(const String& name)
{
   mMaterialNames.push_back(name);
   mDiffuseTextures.push_back(GFXTexHandle());
   mMatInstList.push_back(nullptr);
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

bool MaterialList::write(Stream& stream)
{
   for (U32 i = 0; i < mMaterialNames.size(); ++i)
   {
      const U32 length = mMaterialNames[i].length();
      if (length == 0 || length > 255)
      {
         Con::errorf("MaterialList::write - name %u is %u bytes long; a stored name holds 1 to 255", i, length);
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
      if (stream.getStatus() != Stream::Ok || !name[0])
         return false;
      push_back(fileNamePart(name));
   }
   return true;
}

bool MaterialList::readText(Stream& stream, U8 firstByte)
{
   // The first byte was not a version: it begins the first name. Lines end at LF; CRs are dropped; an
   // empty line or the end of the stream ends the list.
   Vector<char> line;
   U8 c = firstByte;
   bool more = true;
   while (more)
   {
      if (c == '\n')
      {
         if (line.empty())
            break;
         push_back(fileNamePart(String(line.address(), line.size())));
         line.clear();
      }
      else if (c != '\r')
         line.push_back(char(c));
      more = stream.read(&c);
   }
   if (!more && !line.empty())
      push_back(fileNamePart(String(line.address(), line.size())));
   return stream.getStatus() == Stream::Ok || stream.getStatus() == Stream::EOS;
}
