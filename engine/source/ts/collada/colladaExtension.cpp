// Finding profile techniques and their parameters, and reading parameter texts into fields (booleans with
// the console's stringToBool).
#include "ts/collada/colladaExtension.h"

#include "console/console.h"

#include <cstdlib>
#include <cstring>

// Looks exactly two levels down, at the element's direct children and then at those of each extra,
// so a technique nested deeper is not found.
ColladaDom::Element* ColladaExtension::findProfileTechnique(ColladaDom::Element* element, const char* profile)
{
   if (!element)
      return nullptr;
   Vector<ColladaDom::Element*> extras;
   ColladaDom::children(element, extras);
   for (ColladaDom::Element* extra : extras)
   {
      if (!ColladaDom::isNamed(extra, "extra"))
         continue;
      Vector<ColladaDom::Element*> techniques;
      ColladaDom::children(extra, techniques);
      for (ColladaDom::Element* candidate : techniques)
      {
         String name;
         // A technique on which the document does not set a profile is skipped, since attribute()
         // then returns false and name is never compared.
         if (ColladaDom::isNamed(candidate, "technique") &&
             ColladaDom::attribute(candidate, "profile", name) && name.equal(profile))
            return candidate;
      }
   }
   return nullptr;
}

ColladaDom::Element* ColladaExtension::findProfileParam(const char* name) const
{
   if (!technique)
      return nullptr;
   Vector<ColladaDom::Element*> params;
   ColladaDom::children(technique, params);
   // The free-content test keeps a schema-typed child that shares the name from being taken for a
   // parameter.
   for (ColladaDom::Element* param : params)
      if (ColladaDom::isFreeContent(param) && ColladaDom::isNamed(param, name))
         return param;
   return nullptr;
}

void ColladaExtension::readParam(const char* name, bool& field, bool defaultValue) const
{
   field = defaultValue;
   if (ColladaDom::Element* param = findProfileParam(name))
      field = stringToBool(ColladaDom::charData(param).utf8());
}

void ColladaExtension::readParam(const char* name, S32& field, S32 defaultValue) const
{
   field = defaultValue;
   if (ColladaDom::Element* param = findProfileParam(name))
   {
      // Text without a leading number gives 0, not the default, and "12abc" gives 12. Clamping
      // comes before narrowing: where long has 64 bits, "3000000000" is stored as 2147483647
      // instead of wrapping negative.
      const long value = std::strtol(ColladaDom::charData(param).utf8(), nullptr, 10);
      field = value > S32_MAX ? S32_MAX : (value < S32_MIN ? S32_MIN : S32(value));
   }
}

void ColladaExtension::readParam(const char* name, F32& field, F32 defaultValue) const
{
   field = defaultValue;
   // Here too, text without a leading number gives 0 rather than the default.
   if (ColladaDom::Element* param = findProfileParam(name))
      field = F32(std::strtod(ColladaDom::charData(param).utf8(), nullptr));
}

void ColladaExtension::readParam(const char* name, String& field, const char* defaultValue) const
{
   field = defaultValue;
   // A parameter that is present but empty replaces the default with an empty string.
   if (ColladaDom::Element* param = findProfileParam(name))
      field = ColladaDom::charData(param);
}
