// The COLLADA DOM library behind ColladaDom. Its headers (which use deprecated library parts) are included
// here only, as system headers.
#include "ts/collada/colladaDom.h"

#include "console/console.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include <dae.h>
#include <dae/daeErrorHandler.h>
#include <dae/daeIDRef.h>
#include <dae/daeSIDResolver.h>
#include <dae/daeURI.h>
#include <dom/domAny.h>
#include <dom/domCOLLADA.h>
#include <dom/domFloat_array.h>
#include <dom/domImage.h>
#include <dom/domIDREF_array.h>
#include <dom/domName_array.h>
#include <dom/domP.h>
#include <dom/domPolylist.h>
#include <dom/domSkin.h>
#include <libxml/parser.h>

namespace
{
   /// The library's messages, at error level on the console.
   class myErrorHandler : public daeErrorHandler
   {
   public:
      void handleError(daeString msg) override { Con::errorf("Error: %s", msg ? msg : ""); }
      void handleWarning(daeString msg) override { Con::errorf("Warning: %s", msg ? msg : ""); }
   };

   daeElement* dom(ColladaDom::Element* element) { return reinterpret_cast<daeElement*>(element); }
   const daeElement* dom(const ColladaDom::Element* element) { return reinterpret_cast<const daeElement*>(element); }
   ColladaDom::Element* ours(daeElement* element) { return reinterpret_cast<ColladaDom::Element*>(element); }

   /// Image URIs of the open documents as their files wrote them, where the library could not keep them
   /// (an element's entry goes with its document).
   std::unordered_map<const daeElement*, std::string>& writtenUris()
   {
      static std::unordered_map<const daeElement*, std::string> table;
      return table;
   }

   /// The text of every image's <init_from> in document order, as the file writes it.
   void collectImageUris(xmlNodePtr node, std::vector<std::string>& out)
   {
      for (xmlNodePtr child = node; child; child = child->next)
      {
         if (child->type != XML_ELEMENT_NODE)
            continue;
         if (xmlStrcmp(child->name, BAD_CAST "image") == 0)
            for (xmlNodePtr from = child->children; from; from = from->next)
               if (from->type == XML_ELEMENT_NODE && xmlStrcmp(from->name, BAD_CAST "init_from") == 0)
               {
                  xmlChar* content = xmlNodeGetContent(from);
                  out.push_back(content ? reinterpret_cast<const char*>(content) : "");
                  xmlFree(content);
                  break;
               }
         collectImageUris(child->children, out);
      }
   }

   /// The library's image <init_from> elements in document order.
   void collectImageElements(daeElement* element, std::vector<daeElement*>& out)
   {
      if (element->typeID() == ColladaDOM141::domImage::domInit_from::ID())
         out.push_back(element);
      daeTArray<daeSmartRef<daeElement>> list = element->getChildren();
      for (size_t i = 0; i < list.getCount(); ++i)
         collectImageElements(list[i].cast(), out);
   }

   /// The parsed text when it is XML (UTF-8 unless it declares otherwise), read without reaching the
   /// network; null otherwise. The caller frees it.
   xmlDocPtr parseXml(const std::string& uri, const std::string& text)
   {
      if (text.size() > size_t(S32_MAX))
         return nullptr;
      return xmlReadMemory(text.data(), int(text.size()), uri.c_str(), nullptr,
                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
   }
}

namespace ColladaDom
{
   struct Document::Library
   {
      DAE dae{nullptr, nullptr, "1.4.1"};
      /// The elements of this document in writtenUris.
      std::vector<const daeElement*> keptUris;

      ~Library()
      {
         for (const daeElement* element : keptUris)
            writtenUris().erase(element);
      }
   };

   Document::Document(std::unique_ptr<Library> library) : mLibrary(std::move(library)) {}

   Document::~Document() = default;

   std::unique_ptr<Document> Document::fromText(const std::string& uri, const std::string& text)
   {
      installErrorHandler();
      // The library's reader can loop forever on some text that is not well-formed XML, so such text
      // never reaches it.
      std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> xml(parseXml(uri, text), xmlFreeDoc);
      if (!xml)
      {
         error(String::ToString("\"%s\" is not a well-formed XML document", uri.c_str()).utf8());
         return nullptr;
      }
      auto library = std::make_unique<Library>();
      daeElement* root = library->dae.openFromMemory141(uri, text.c_str());
      if (!root)
         return nullptr;
      // The library drops an image URI it cannot parse (one with backslashes, say); the text is kept
      // here so that the repairs can still read and mend it.
      if (text.find('\\') != std::string::npos)
      {
         std::vector<std::string> texts;
         std::vector<daeElement*> elements;
         collectImageUris(xmlDocGetRootElement(xml.get()), texts);
         collectImageElements(root, elements);
         if (texts.size() == elements.size())
            for (size_t i = 0; i < texts.size(); ++i)
            {
               writtenUris()[elements[i]] = texts[i];
               library->keptUris.push_back(elements[i]);
            }
      }
      std::unique_ptr<Document> document(new Document(std::move(library)));
      document->mRoot = ours(root);
      return document;
   }

   Element* Document::root() const { return mRoot; }

   std::string Document::toText() const
   {
      daeDocument* document = mRoot ? dom(mRoot)->getDocument() : nullptr;
      std::vector<char> buffer;
      if (!document || !mLibrary->dae.writeToMemory(document->getDocumentURI()->str(), buffer))
         return std::string();
      return std::string(buffer.begin(), buffer.end());
   }

   Element* addChild(Element* element, const char* name)
   {
      return element ? ours(dom(element)->add(name)) : nullptr;
   }

   bool setAttribute(Element* element, const char* name, const char* value)
   {
      // Free content takes any attribute; a schema element only those of its kind.
      return element && (isFreeContent(element) || dom(element)->hasAttribute(name)) &&
             dom(element)->setAttribute(name, value);
   }

   void setCharData(Element* element, const char* text)
   {
      if (!element)
         return;
      dom(element)->setCharData(text);
      writtenUris().erase(dom(element));
   }

   void uriParts(Element* element, String& scheme, String& authority, String& path)
   {
      scheme = authority = path = String();
      if (!element || dom(element)->typeID() != ColladaDOM141::domImage::domInit_from::ID())
         return;
      const daeURI& uri = static_cast<ColladaDOM141::domImage::domInit_from*>(dom(element))->getValue();
      scheme = String(uri.scheme().c_str());
      authority = String(uri.authority().c_str());
      path = String(uri.path().c_str());
   }

   const char* elementName(const Element* element)
   {
      const char* name = element ? dom(element)->getElementName() : nullptr;
      return name ? name : "";
   }

   bool isNamed(const Element* element, const char* name)
   {
      return element && std::strcmp(elementName(element), name) == 0;
   }

   bool isFreeContent(const Element* element)
   {
      return element && dom(element)->typeID() == ColladaDOM141::domAny::ID();
   }

   void children(Element* element, Vector<Element*>& out)
   {
      if (!element)
         return;
      daeTArray<daeSmartRef<daeElement>> list = dom(element)->getChildren();
      for (size_t i = 0; i < list.getCount(); ++i)
         out.push_back(ours(list[i].cast()));
   }

   Element* parent(Element* element)
   {
      return element ? ours(dom(element)->getParentElement()) : nullptr;
   }

   Element* documentRoot(Element* element)
   {
      daeDocument* document = element ? dom(element)->getDocument() : nullptr;
      return document ? ours(document->getDomRoot()) : nullptr;
   }

   Vector<Element*> childrenNamed(Element* element, const char* name)
   {
      Vector<Element*> all, out;
      children(element, all);
      for (Element* child : all)
         if (isNamed(child, name))
            out.push_back(child);
      return out;
   }

   Element* firstChild(Element* element, const char* name)
   {
      if (!element)
         return nullptr;
      daeTArray<daeSmartRef<daeElement>> list = dom(element)->getChildren();
      for (size_t i = 0; i < list.getCount(); ++i)
      {
         if (isNamed(ours(list[i].cast()), name))
            return ours(list[i].cast());
      }
      return nullptr;
   }

   bool attribute(Element* element, const char* name, String& value)
   {
      if (!element || !dom(element)->hasAttribute(name) || !dom(element)->isAttributeSet(name))
         return false;
      value = String(dom(element)->getAttribute(name).c_str());
      return true;
   }

   String attributeValue(Element* element, const char* name)
   {
      if (!element || !dom(element)->hasAttribute(name))
         return String();
      return String(dom(element)->getAttribute(name).c_str());
   }

   String charData(Element* element)
   {
      return element ? String(dom(element)->getCharData().c_str()) : String();
   }

   Element* resolveUri(Element* element, const char* attribute)
   {
      String text;
      if (!ColladaDom::attribute(element, attribute, text) || text.isEmpty())
         return nullptr;
      daeURI uri(*dom(element), text.utf8());
      return ours(uri.getElement().cast());
   }

   Element* resolveSid(Element* element, const char* path)
   {
      if (!element || !path || !path[0])
         return nullptr;
      // A member selection (".X", "(1)(2)") names values of the element, not an element: it is cut off
      // here, since the library reads such values without checking that the element has them.
      std::string target(path);
      const size_t slash = target.rfind('/');
      const size_t segment = slash == std::string::npos ? 0 : slash + 1;
      const size_t open = target.find('(', segment);
      if (open != std::string::npos)
         target.erase(open);
      else if (slash != std::string::npos)
      {
         const size_t dot = target.rfind('.');
         if (dot != std::string::npos && dot >= segment)
            target.erase(dot);
      }
      if (target.empty())
         return nullptr;
      daeSIDResolver resolver(dom(element), target.c_str());
      return ours(resolver.getElement());
   }

   Element* resolveId(Element* element, const char* id)
   {
      if (!element || !id || !id[0])
         return nullptr;
      daeIDRef ref(*dom(element));
      ref.setID(id);
      return ours(ref.getElement());
   }

   String uriText(Element* element)
   {
      if (!element || dom(element)->typeID() != ColladaDOM141::domImage::domInit_from::ID())
         return String();
      const std::string& kept =
         static_cast<ColladaDOM141::domImage::domInit_from*>(dom(element))->getValue().originalStr();
      if (kept.empty())
         if (auto written = writtenUris().find(dom(element)); written != writtenUris().end())
            return String(written->second.c_str());
      return String(kept.c_str());
   }

   const double* floats(Element* element, U32& count)
   {
      count = 0;
      if (!element || dom(element)->typeID() != ColladaDOM141::domFloat_array::ID())
         return nullptr;
      const auto& values = static_cast<ColladaDOM141::domFloat_array*>(dom(element))->getValue();
      count = U32(values.getCount());
      return count ? &values[0] : nullptr;
   }

   const U64* integers(Element* element, U32& count)
   {
      using namespace ColladaDOM141;
      count = 0;
      if (!element)
         return nullptr;
      const daeInt type = dom(element)->typeID();
      const void* values = nullptr;
      if (type == domP::ID())
      {
         const auto& list = static_cast<domP*>(dom(element))->getValue();
         count = U32(list.getCount());
         values = count ? &list[0] : nullptr;
      }
      else if (type == domPolylist::domVcount::ID())
      {
         const auto& list = static_cast<domPolylist::domVcount*>(dom(element))->getValue();
         count = U32(list.getCount());
         values = count ? &list[0] : nullptr;
      }
      else if (type == domSkin::domVertex_weights::domVcount::ID())
      {
         const auto& list = static_cast<domSkin::domVertex_weights::domVcount*>(dom(element))->getValue();
         count = U32(list.getCount());
         values = count ? &list[0] : nullptr;
      }
      else if (type == domSkin::domVertex_weights::domV::ID())
      {
         const auto& list = static_cast<domSkin::domVertex_weights::domV*>(dom(element))->getValue();
         count = U32(list.getCount());
         values = count ? &list[0] : nullptr;
      }
      static_assert(sizeof(domUint) == sizeof(U64) && sizeof(domInt) == sizeof(U64));
      return static_cast<const U64*>(values);
   }

   U32 stringCount(Element* element)
   {
      if (!element)
         return 0;
      if (dom(element)->typeID() == ColladaDOM141::domName_array::ID())
         return U32(static_cast<ColladaDOM141::domName_array*>(dom(element))->getValue().getCount());
      if (dom(element)->typeID() == ColladaDOM141::domIDREF_array::ID())
         return U32(static_cast<ColladaDOM141::domIDREF_array*>(dom(element))->getValue().getCount());
      return 0;
   }

   const char* stringAt(Element* element, U32 index)
   {
      if (index >= stringCount(element))
         return "";
      const char* text = nullptr;
      if (dom(element)->typeID() == ColladaDOM141::domName_array::ID())
         text = static_cast<ColladaDOM141::domName_array*>(dom(element))->getValue()[index];
      else
         text = static_cast<ColladaDOM141::domIDREF_array*>(dom(element))->getValue()[index].getID();
      return text ? text : "";
   }

   void* userData(Element* element) { return element ? dom(element)->getUserData() : nullptr; }

   void setUserData(Element* element, void* data)
   {
      if (element)
         dom(element)->setUserData(data);
   }

   void installErrorHandler()
   {
      static myErrorHandler handler;
      if (daeErrorHandler::get() != &handler)
         daeErrorHandler::setErrorHandler(&handler);
   }

   void warning(const char* message)
   {
      if (daeErrorHandler* handler = daeErrorHandler::get())
         handler->handleWarning(message);
   }

   void error(const char* message)
   {
      if (daeErrorHandler* handler = daeErrorHandler::get())
         handler->handleError(message);
   }
}

void ColladaDom::textNumbers(Element* element, Vector<F64>& out)
{
   const String text = charData(element);
   const char* at = text.utf8();
   for (;;)
   {
      char* end = nullptr;
      const double value = std::strtod(at, &end);
      if (end == at)
         break;
      out.push_back(value);
      at = end;
   }
}

String colladaDisplayName(ColladaDom::Element* element)
{
   String text;
   if (ColladaDom::attribute(element, "name", text) || ColladaDom::attribute(element, "id", text))
      return text;
   return "null";
}
