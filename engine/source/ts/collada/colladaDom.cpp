// The COLLADA DOM functions over the module that holds the library (loaded at the first document).
#include "ts/collada/colladaDom.h"

#include "console/console.h"
#include "platform/platformLazyLibrary.h"
#include "platformWin32/winDlibrary.h"
#include "ts/collada/colladaDomModule.h"

#include <cstdlib>
#include <cstring>

namespace
{
   // Holds one function pointer per entry of the shared list, null until bound.
   struct ModuleTable
   {
#define SKELMORE_COLLADA_SLOT(name, result, parameters) result(*name) parameters = nullptr;
      SKELMORE_COLLADA_DOM_ENTRIES(SKELMORE_COLLADA_SLOT)
#undef SKELMORE_COLLADA_SLOT
   };

   /// The library's messages, at error level on the console.
   void printMessage(int isWarning, const char* text)
   {
      Con::errorf("%s: %s", isWarning ? "Warning" : "Error", text ? text : "");
   }

   /// The module's entries; null (reported once) when it cannot be loaded.
   const ModuleTable* module()
   {
      // Static, so the path is worked out once, on the first call.
      static const String path = WinDlibrary::besideEngine(SKELMORE_COLLADA_DOM_MODULE);
      return LazyLibrary::bindTable<ModuleTable>(path.utf8(), [](LazyLibrary& library, ModuleTable& table) {
// The list that declares the fields also binds them, so a new entry needs no change here;
// addChild, for example, is looked up as "skelmoreCollada_addChild".
#define SKELMORE_COLLADA_BIND(name, result, parameters) library.bind(table.name, "skelmoreCollada_" #name);
         SKELMORE_COLLADA_DOM_ENTRIES(SKELMORE_COLLADA_BIND)
#undef SKELMORE_COLLADA_BIND
      });
   }

   /// The module's entries where an element exists, which only an open document (so a loaded module) gives.
   const ModuleTable& loaded() { return *module(); }

   // Elements are opaque on this side: they are passed to the module as void pointers and cast
   // back, and their contents are not touched here. The module's entries take no const pointers,
   // hence the cast.
   void* dom(const ColladaDom::Element* element) { return const_cast<ColladaDom::Element*>(element); }
   ColladaDom::Element* ours(void* element) { return static_cast<ColladaDom::Element*>(element); }
}

namespace ColladaDom
{
   /// An open document of the module.
   struct Document::Library
   {
      void* handle = nullptr;
      ~Library()
      {
         // The handle is null when the open failed, and then there is nothing to close.
         if (handle)
            loaded().close(handle);
      }
   };

   Document::Document(std::unique_ptr<Library> library) : mLibrary(std::move(library)) {}

   Document::~Document() = default;

   std::unique_ptr<Document> Document::fromText(const std::string& uri, const std::string& text)
   {
      // Must come before loaded(), which dereferences the table without a test.
      if (!module())
         return nullptr;
      // Installed before the parse so that messages raised during it reach the console.
      installErrorHandler();
      void* root = nullptr;
      // The owner exists before the document is opened, so the handle is closed on whichever way
      // this function is left.
      auto library = std::make_unique<Library>();
      library->handle = loaded().open(uri.c_str(), text.c_str(), text.size(), &root);
      if (!library->handle)
         return nullptr;
      std::unique_ptr<Document> document(new Document(std::move(library)));
      document->mRoot = ours(root);
      return document;
   }

   Element* Document::root() const { return mRoot; }

   std::string Document::toText() const
   {
      size_t length = 0;
      const char* text = loaded().toText(mLibrary->handle, &length);
      // Copied by length into a string of our own, so the result does not depend on the module's
      // buffer.
      return text ? std::string(text, length) : std::string();
   }

   Element* addChild(Element* element, const char* name)
   {
      return element ? ours(loaded().addChild(dom(element), name)) : nullptr;
   }

   bool setAttribute(Element* element, const char* name, const char* value)
   {
      return element && loaded().setAttribute(dom(element), name, value);
   }

   void setCharData(Element* element, const char* text)
   {
      if (element)
         loaded().setCharData(dom(element), text);
   }

   void uriParts(Element* element, String& scheme, String& authority, String& path)
   {
      // Cleared first, so a null element or a failed parse leaves three empty strings and no old
      // values.
      scheme = authority = path = String();
      const char *schemeText = nullptr, *authorityText = nullptr, *pathText = nullptr;
      if (!element || !loaded().uriParts(dom(element), &schemeText, &authorityText, &pathText))
         return;
      scheme = String(schemeText);
      authority = String(authorityText);
      path = String(pathText);
   }

   const char* elementName(const Element* element)
   {
      return element ? loaded().elementName(dom(element)) : "";
   }

   bool isNamed(const Element* element, const char* name)
   {
      // Null has no name, so callers can test the result of a failed lookup directly.
      return element && std::strcmp(elementName(element), name) == 0;
   }

   bool isFreeContent(const Element* element)
   {
      return element && loaded().isFreeContent(dom(element));
   }

   // Appends to out without clearing it. The lambda captures nothing so that it can pass as a
   // plain function pointer, and out travels through the context argument.
   void children(Element* element, Vector<Element*>& out)
   {
      if (!element)
         return;
      loaded().children(dom(element), [](void* context, void* child) {
         static_cast<Vector<Element*>*>(context)->push_back(ours(child));
      }, &out);
   }

   Element* parent(Element* element)
   {
      return element ? ours(loaded().parent(dom(element))) : nullptr;
   }

   Element* documentRoot(Element* element)
   {
      return element ? ours(loaded().documentRoot(dom(element))) : nullptr;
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
      // A null element has no children and gives null, which lets lookups be nested without tests
      // in between.
      Vector<Element*> all;
      children(element, all);
      for (Element* child : all)
         if (isNamed(child, name))
            return child;
      return nullptr;
   }

   // True just for a value set in the document, and value is untouched otherwise. An attribute
   // that is set but empty still gives true.
   bool attribute(Element* element, const char* name, String& value)
   {
      int isSet = 0;
      const char* text = element ? loaded().attribute(dom(element), name, &isSet) : nullptr;
      if (!text || !isSet)
         return false;
      value = String(text);
      return true;
   }

   // Unlike attribute(), this also returns text that the library gives for an attribute that is
   // not set.
   String attributeValue(Element* element, const char* name)
   {
      int isSet = 0;
      const char* text = element ? loaded().attribute(dom(element), name, &isSet) : nullptr;
      return text ? String(text) : String();
   }

   String charData(Element* element)
   {
      return element ? String(loaded().charData(dom(element))) : String();
   }

   Element* resolveUri(Element* element, const char* attribute)
   {
      String text;
      if (!ColladaDom::attribute(element, attribute, text) || text.isEmpty())
         return nullptr;
      return ours(loaded().resolveUri(dom(element), text.utf8()));
   }

   Element* resolveSid(Element* element, const char* path)
   {
      if (!element || !path || !path[0])
         return nullptr;
      // A member selection (".X", "(1)(2)") names values of the element, not an element: it is cut off
      // here, since the library reads such values without checking that the element has them.
      std::string target(path);
      // The cut is limited to the last segment: "Cube.001/translate.X" becomes
      // "Cube.001/translate", and "Cube/matrix(1)(2)" becomes "Cube/matrix".
      const size_t slash = target.rfind('/');
      const size_t segment = slash == std::string::npos ? 0 : slash + 1;
      const size_t open = target.find('(', segment);
      // A dot is cut off just when the path has a slash, because a lone "Cube.001" is a name
      // containing a dot and not a member selection.
      if (open != std::string::npos)
         target.erase(open);
      else if (slash != std::string::npos)
      {
         const size_t dot = target.rfind('.');
         // In "Cube.001/translate" the last dot lies before the last segment and stays.
         if (dot != std::string::npos && dot >= segment)
            target.erase(dot);
      }
      // A path such as "(0)" has nothing left after the cut.
      if (target.empty())
         return nullptr;
      return ours(loaded().resolveSid(dom(element), target.c_str()));
   }

   Element* resolveId(Element* element, const char* id)
   {
      if (!element || !id || !id[0])
         return nullptr;
      return ours(loaded().resolveId(dom(element), id));
   }

   String uriText(Element* element)
   {
      return element ? String(loaded().uriText(dom(element))) : String();
   }

   const double* floats(Element* element, U32& count)
   {
      // Zeroed first so that a null element reports no values. The pointer returned is the
      // module's own array, not a copy.
      count = 0;
      return element ? loaded().floats(dom(element), &count) : nullptr;
   }

   const U64* integers(Element* element, U32& count)
   {
      count = 0;
      // The module's 64-bit type and U64 may be distinct types, so the cast below needs at least
      // equal sizes.
      static_assert(sizeof(uint64_t) == sizeof(U64));
      return element ? reinterpret_cast<const U64*>(loaded().integers(dom(element), &count)) : nullptr;
   }

   U32 stringCount(Element* element)
   {
      return element ? loaded().stringCount(dom(element)) : 0;
   }

   const char* stringAt(Element* element, U32 index)
   {
      return element ? loaded().stringAt(dom(element), index) : "";
   }

   void* userData(Element* element) { return element ? loaded().userData(dom(element)) : nullptr; }

   void setUserData(Element* element, void* data)
   {
      if (element)
         loaded().setUserData(dom(element), data);
   }

   void installErrorHandler()
   {
      // Goes through module() and not loaded(), because no document need be open here; without the
      // module the call does nothing.
      if (const ModuleTable* table = module())
         table->installSink(printMessage);
   }

   void warning(const char* message)
   {
      // When the module cannot be loaded the message is dropped. The first argument marks a
      // warning, and error() passes 0 instead.
      if (const ModuleTable* table = module())
         table->message(1, message);
   }

   void error(const char* message)
   {
      if (const ModuleTable* table = module())
         table->message(0, message);
   }
}

void ColladaDom::textNumbers(Element* element, Vector<F64>& out)
{
   const String text = charData(element);
   const char* at = text.utf8();
   for (;;)
   {
      char* end = nullptr;
      // strtod skips leading white space and leaves end at the start when it finds no number,
      // which ends the loop at the end of the text or at the first other word: "1 2 x 3" gives 1
      // and 2.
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
   // The name wins over the id. A name that is set but empty is returned as it is, without falling
   // back to the id.
   if (ColladaDom::attribute(element, "name", text) || ColladaDom::attribute(element, "id", text))
      return text;
   return "null";
}
