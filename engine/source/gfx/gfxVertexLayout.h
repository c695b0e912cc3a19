// GFXVertexLayout: the description of one vertex as an ordered list of elements (semantic, index, type).
// Its description text is the identity of the format: two layouts whose texts agree (ignoring case) are
// the same format, and the back end caches one vertex declaration per text.
#pragma once

#include "core/util/str.h"
#include "core/util/tVector.h"
#include "gfx/gfxEnums.h"

class GFXVertexLayout
{
public:
   struct Element
   {
      String semantic;
      U32 index = 0;
      U32 type = GFXDeclType_Float4;
   };

   /// Appends an element.
   void addElement(const String& semantic, U32 type, U32 index = 0);
   void clear();

   const String& getDescription() const;
   bool hasNormalAndTangent() const;
   bool hasColor() const;
   U32 getTexCoordCount() const;
   /// Equal description texts, ignoring case.
   bool isEqual(const GFXVertexLayout& other) const;

   U32 getElementCount() const { return mElements.size(); }
   const Element& getElement(U32 i) const { return mElements[i]; }
   /// Bytes of one vertex: the element sizes added up.
   U32 getSizeInBytes() const;

   /// Bytes of one element type (0 for values outside the table).
   static U32 getElementSize(U32 type);

   // Preset formats; each appends its elements.
   void initPT();
   void initPC();
   void initPNC();
   void initPCT();
   void initPNT();
   void initPNTT();
   void initPNTBT();
   void initPNTBTT();

private:
   void updateDirty() const;

   Vector<Element> mElements;
   // Derived from the elements when they changed.
   mutable bool mDirty = true;
   mutable bool mHasNormalAndTangent = false;
   mutable bool mHasColor = false;
   mutable U32 mTexCoordCount = 0;
   mutable String mDescription;
};
