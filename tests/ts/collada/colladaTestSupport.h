// COLLADA tests' common ground: documents written by the fixture scripts under tests/ts/collada, and
// elements found in them by id.
#pragma once

#include "../shapeTestSupport.h"
#include "ts/collada/colladaDom.h"

#include <memory>
#include <string>

namespace colladatest
{
   /// The document a fixture script prints for the argument (parsed under "<argument>.dae").
   inline std::unique_ptr<ColladaDom::Document> fixture(const char* script, const char* argument)
   {
      const std::string text = shapetest::python(std::string("collada/") + script, {argument});
      return ColladaDom::Document::fromText(std::string(argument) + ".dae", text);
   }

   /// The element of that id at or below element, depth first; null when there is none.
   inline ColladaDom::Element* findById(ColladaDom::Element* element, const char* id)
   {
      String value;
      if (ColladaDom::attribute(element, "id", value) && value.equal(id))
         return element;
      Vector<ColladaDom::Element*> children;
      ColladaDom::children(element, children);
      for (ColladaDom::Element* child : children)
         if (ColladaDom::Element* found = findById(child, id))
            return found;
      return nullptr;
   }
}
