// Vertex formats: element lists, their derived description and the preset formats.
#include "gfx/gfxVertexLayout.h"

#include "platform/profiler.h"

// Elements keep the order of the calls, which becomes part of the description. Derived values are
// only marked stale here and are rebuilt at the next query.
void GFXVertexLayout::addElement(const String& semantic, U32 type, U32 index)
{
   Element element;
   element.semantic = semantic;
   element.index = index;
   element.type = type;
   mElements.push_back(element);
   mDirty = true;
}

void GFXVertexLayout::clear()
{
   mElements.clear();
   mDirty = true;
}

// Rebuilds the cached description, flags and coordinate count in one pass, so even a const getter
// may write to the object. Code that changes mElements has to set mDirty, or the getters go on
// returning old values.
void GFXVertexLayout::updateDirty() const
{
   if (!mDirty)
      return;
   PROFILE_SCOPE(FeatureSet_UpdateDirty);
   bool hasNormal = false, hasTangent = false;
   // The results are reset first because the loop only appends, counts up or sets to true.
   mHasColor = false;
   mTexCoordCount = 0;
   mDescription = String();
   for (const Element& e : mElements)
   {
      mDescription += String::ToString("%s,%d,%d\n", e.semantic.utf8(), e.index, e.type);
      if (e.semantic == "NORMAL")
         hasNormal = true;
      else if (e.semantic == "TANGENT")
         hasTangent = true;
      else if (e.semantic == "COLOR")
         mHasColor = true;
      else if (e.semantic == "TEXCOORD")
         ++mTexCoordCount;
   }
   // Both elements are required; a BINORMAL has no influence.
   mHasNormalAndTangent = hasNormal && hasTangent;
   mDirty = false;
}

// The reference is to the cached member, so its text changes when a later query rebuilds it.
const String& GFXVertexLayout::getDescription() const
{
   updateDirty();
   return mDescription;
}

bool GFXVertexLayout::hasNormalAndTangent() const
{
   updateDirty();
   return mHasNormalAndTangent;
}

bool GFXVertexLayout::hasColor() const
{
   updateDirty();
   return mHasColor;
}

U32 GFXVertexLayout::getTexCoordCount() const
{
   updateDirty();
   return mTexCoordCount;
}

// Compares semantics, indices, types and element order through the text, ignoring case; the same
// elements in another order are unequal.
bool GFXVertexLayout::isEqual(const GFXVertexLayout& other) const
{
   return getDescription().equal(other.getDescription(), String::NoCase);
}

// Sums the elements without padding: initPNTBT gives 4 * 12 + 8 = 56 bytes. It reads mElements
// directly and needs no refresh.
U32 GFXVertexLayout::getSizeInBytes() const
{
   U32 size = 0;
   for (const Element& e : mElements)
      size += getElementSize(e.type);
   return size;
}

// A type not listed counts as 0 bytes, so a new declaration type needs a case here.
U32 GFXVertexLayout::getElementSize(U32 type)
{
   switch (type)
   {
      case GFXDeclType_Float: return 4;
      case GFXDeclType_Float2: return 8;
      case GFXDeclType_Float3: return 12;
      case GFXDeclType_Float4: return 16;
      case GFXDeclType_Color: return 4;
      default: return 0;
   }
}

// Like the other presets, it appends without clearing, so a layout already filled needs clear
// first.
void GFXVertexLayout::initPT()
{
   addElement("POSITION", GFXDeclType_Float3);
   addElement("TEXCOORD", GFXDeclType_Float2);
}

void GFXVertexLayout::initPC()
{
   addElement("POSITION", GFXDeclType_Float3);
   addElement("COLOR", GFXDeclType_Color);
}

void GFXVertexLayout::initPNC()
{
   addElement("POSITION", GFXDeclType_Float3);
   addElement("NORMAL", GFXDeclType_Float3);
   addElement("COLOR", GFXDeclType_Color);
}

void GFXVertexLayout::initPCT()
{
   addElement("POSITION", GFXDeclType_Float3);
   addElement("COLOR", GFXDeclType_Color);
   addElement("TEXCOORD", GFXDeclType_Float2);
}

void GFXVertexLayout::initPNT()
{
   addElement("POSITION", GFXDeclType_Float3);
   addElement("NORMAL", GFXDeclType_Float3);
   addElement("TEXCOORD", GFXDeclType_Float2);
}

void GFXVertexLayout::initPNTT()
{
   addElement("POSITION", GFXDeclType_Float3);
   addElement("NORMAL", GFXDeclType_Float3);
   addElement("TANGENT", GFXDeclType_Float3);
   addElement("TEXCOORD", GFXDeclType_Float2);
}

void GFXVertexLayout::initPNTBT()
{
   addElement("POSITION", GFXDeclType_Float3);
   addElement("NORMAL", GFXDeclType_Float3);
   addElement("TANGENT", GFXDeclType_Float3);
   addElement("BINORMAL", GFXDeclType_Float3);
   addElement("TEXCOORD", GFXDeclType_Float2);
}

// Index 1 tells the second coordinate set from the first; the size grows from 56 to 64 bytes.
void GFXVertexLayout::initPNTBTT()
{
   initPNTBT();
   addElement("TEXCOORD", GFXDeclType_Float2, 1);
}
