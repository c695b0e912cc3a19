// ColladaExtension: the base of the readers of an element's profile extras, the parameters of a
// <technique profile="..."> inside one of its <extra> children.
#pragma once

#include "core/util/str.h"
#include "ts/collada/colladaDom.h"

class ColladaExtension
{
public:
   /// The technique of the profile, or null when the element has none.
   ColladaDom::Element* technique = nullptr;

   virtual ~ColladaExtension() = default;

   /// The first <technique> with that profile (case-sensitive) among the element's <extra> children, in
   /// document order; null for a null element or when there is none.
   static ColladaDom::Element* findProfileTechnique(ColladaDom::Element* element, const char* profile);
   /// The first free-content child of the technique with that element name, or null.
   ColladaDom::Element* findProfileParam(const char* name) const;

protected:
   // Each sets the field to its default, then to the parameter's converted text when it is there.
   void readParam(const char* name, bool& field, bool defaultValue) const;
   void readParam(const char* name, S32& field, S32 defaultValue) const;
   void readParam(const char* name, F32& field, F32 defaultValue) const;
   void readParam(const char* name, String& field, const char* defaultValue) const;
};
