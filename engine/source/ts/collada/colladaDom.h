// ColladaDom: the one door to the COLLADA DOM library (schema 1.4.1). Every COLLADA reader sees documents
// through these functions and the opaque Element, so that the library's own headers stay in one file.
#pragma once

#include "core/util/str.h"
#include "core/util/tVector.h"

#include <memory>
#include <string>

namespace ColladaDom
{
   /// An element of an open document (the library's element; never created or freed here).
   class Element;

   /// An open document; closing it frees every element.
   class Document
   {
   public:
      /// Parses text as a 1.4.1 document under a URI (the library's messages name it); null when it is
      /// not one.
      static std::unique_ptr<Document> fromText(const std::string& uri, const std::string& text);
      ~Document();
      Document(const Document&) = delete;
      Document& operator=(const Document&) = delete;

      /// The <COLLADA> element.
      Element* root() const;
      /// The document as the library writes it (with every change made to it); "" when it cannot.
      std::string toText() const;

   private:
      struct Library;
      explicit Document(std::unique_ptr<Library> library);
      std::unique_ptr<Library> mLibrary;
      Element* mRoot = nullptr;
   };

   /// The element's tag name ("source", "technique", or the name of a free-content element).
   const char* elementName(const Element* element);
   /// Whether the element (which may be null) has that tag name.
   bool isNamed(const Element* element, const char* name);
   /// Whether the element is a free-content one (the library's generic element for schema "any").
   bool isFreeContent(const Element* element);

   /// Appends the element's children in document order.
   void children(Element* element, Vector<Element*>& out);
   /// The element's parent, or null for the root.
   Element* parent(Element* element);
   /// The <COLLADA> element of the element's document, or null.
   Element* documentRoot(Element* element);
   /// The children of that tag name in document order.
   Vector<Element*> childrenNamed(Element* element, const char* name);
   /// The first child of that tag name, or null.
   Element* firstChild(Element* element, const char* name);

   /// Whether the document sets the attribute on the element; its text goes to value.
   bool attribute(Element* element, const char* name, String& value);
   /// The attribute's text, the schema's default when the document leaves it out; "" when the element
   /// has no such attribute.
   String attributeValue(Element* element, const char* name);
   /// The element's text content.
   String charData(Element* element);
   /// Appends the numbers the element's text begins with, up to the first text that is not one.
   void textNumbers(Element* element, Vector<F64>& out);

   /// The element a URI attribute of the element names ("#id" in the same document), or null.
   Element* resolveUri(Element* element, const char* attribute);
   /// The element a scoped-identifier path names relative to the element, or null; a member selection at
   /// its end ("node/translate.X", "node/matrix(1)(2)") is left to the caller.
   Element* resolveSid(Element* element, const char* path);

   /// The element of that id in the element's document, or null.
   Element* resolveId(Element* element, const char* id);
   /// The URI text of an image's <init_from> as the document writes it ("" for any other element).
   String uriText(Element* element);

   /// The numbers of a <float_array> (null, count 0, for any other element).
   const double* floats(Element* element, U32& count);
   /// The numbers of a <p>, <vcount> or <v> as 64-bit words (a negative <v> entry in two's complement);
   /// null, count 0, for any other element.
   const U64* integers(Element* element, U32& count);
   /// The entries of a <Name_array> or the ids of an <IDREF_array> (none for any other element).
   U32 stringCount(Element* element);
   /// Entry index of such an array; "" outside it.
   const char* stringAt(Element* element, U32 index);

   /// Appends a new child of that tag name where the schema allows one; null where it does not.
   Element* addChild(Element* element, const char* name);
   /// Sets an attribute the element's kind has; false when it has none of that name.
   bool setAttribute(Element* element, const char* name, const char* value);
   /// Sets the element's text content (a typed element parses it as its value).
   void setCharData(Element* element, const char* text);
   /// The scheme, authority and path of an image's <init_from> URI ("" for any other element).
   void uriParts(Element* element, String& scheme, String& authority, String& path);

   /// A pointer the readers keep on an element.
   void* userData(Element* element);
   void setUserData(Element* element, void* data);

   /// Installs the console's handler of the library's messages (idempotent).
   void installErrorHandler();
   /// Passes a reader's message to the library's current handler.
   void warning(const char* message);
   void error(const char* message);
}

/// An element's name for messages: its name attribute, else its id, else "null".
String colladaDisplayName(ColladaDom::Element* element);
