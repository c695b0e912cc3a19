// The COLLADA DOM module: the DOM library (schema 1.4.1) and libxml2 behind the plain entry points of
// ts/collada/colladaDomModule.h, which the engine's ColladaDom functions call.
#include "ts/collada/colladaDomModule.h"

#include <climits>
#include <cstring>
#include <memory>
#include <string>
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
#include <dom/domIDREF_array.h>
#include <dom/domImage.h>
#include <dom/domName_array.h>
#include <dom/domP.h>
#include <dom/domPolylist.h>
#include <dom/domSkin.h>
#include <libxml/parser.h>

// Wraps the DOM library in C functions that deal in opaque handles, so a caller needs neither the
// library's headers nor its types. skelmoreCollada_open checks the text with libxml2, loads it
// into a Document and hands back that handle and the root element; the other calls take element
// handles reached from that root. Elements belong to their Document, so their handles die with
// skelmoreCollada_close. Most returned strings live in per-thread slots that last until the same
// function is called again on that thread. Library messages pass through one process-wide sink,
// and image URIs the library could not keep sit in a side table shared by the open documents.
#define COLLADA_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
   // Null until skelmoreCollada_installSink sets it; while it is null, SinkErrorHandler drops its
   // messages.
   ColladaDomMessageSink sSink = nullptr;

   /// The library's messages, passed to the engine's console.
   class SinkErrorHandler : public daeErrorHandler
   {
   public:
      void handleError(daeString msg) override { send(0, msg); }
      void handleWarning(daeString msg) override { send(1, msg); }

   private:
      // The sink gets 0 for an error and 1 for a warning, and an empty string in place of a null
      // message.
      static void send(int isWarning, daeString msg)
      {
         if (sSink)
            sSink(isWarning, msg ? msg : "");
      }
   };

   // The cast from void* is unchecked, so the handle must have started as a daeElement*; a
   // Document handle passed here would be misread.
   daeElement* dom(void* element) { return static_cast<daeElement*>(element); }
   const daeElement* dom(const void* element) { return static_cast<const daeElement*>(element); }

   /// A returned text's storage: each kind of text has its own on each thread, so that one call does not
   /// overwrite the text of another kind the caller still holds.
   const char* kept(std::string& slot, std::string text)
   {
      // The pointer stays good only until the slot is next assigned, so a caller that needs the
      // text longer must copy it.
      slot = std::move(text);
      return slot.c_str();
   }

   /// Image URIs of the open documents as their files wrote them, where the library could not keep them
   /// (an element's entry goes with its document).
   std::unordered_map<const daeElement*, std::string>& writtenUris()
   {
      // Keyed by element address. An entry that outlived its element could be picked up by a later
      // element at the same address, which is why ~Document erases its own.
      static std::unordered_map<const daeElement*, std::string> table;
      return table;
   }

   /// The text of every image's <init_from> in document order, as the file writes it.
   void collectImageUris(xmlNodePtr node, std::vector<std::string>& out)
   {
      // The loop takes the siblings and the recursion the children, giving the same parent-first
      // order as collectImageElements. skelmoreCollada_open pairs the two lists by index, so a
      // change of order here must be made there too.
      for (xmlNodePtr child = node; child; child = child->next)
      {
         if (child->type != XML_ELEMENT_NODE)
            continue;
         if (xmlStrcmp(child->name, BAD_CAST "image") == 0)
            for (xmlNodePtr from = child->children; from; from = from->next)
               if (from->type == XML_ELEMENT_NODE && xmlStrcmp(from->name, BAD_CAST "init_from") == 0)
               {
                  xmlChar* content = xmlNodeGetContent(from);
                  // An empty entry still goes in when there is no content, since a skipped one
                  // would shift every later pair.
                  out.push_back(content ? reinterpret_cast<const char*>(content) : "");
                  xmlFree(content);
                  // Only the first <init_from> of an image counts.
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
      // The list is a copy, and its smart references hold the children during the recursion.
      daeTArray<daeSmartRef<daeElement>> list = element->getChildren();
      for (size_t i = 0; i < list.getCount(); ++i)
         collectImageElements(list[i].cast(), out);
   }

   /// The parsed text when it is XML (UTF-8 unless it declares otherwise), read without reaching the
   /// network; null otherwise. The caller frees it.
   xmlDocPtr parseXml(const char* uri, const char* text, size_t length)
   {
      // xmlReadMemory takes its length as an int, so a longer text is refused here instead of
      // being cut down by the cast. The caller sees the same null as for malformed XML.
      if (length > size_t(INT_MAX))
         return nullptr;
      // libxml2's own reports are switched off because skelmoreCollada_open sends one message of
      // its own through the sink.
      return xmlReadMemory(text, int(length), uri, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
   }

   // What a document handle points to. The DAE owns the elements; root and keptUris only borrow
   // them.
   struct Document
   {
      // The two nulls leave the database and the file reader to the library's defaults.
      DAE dae{nullptr, nullptr, "1.4.1"};
      /// The elements of this document in writtenUris.
      std::vector<const daeElement*> keptUris;
      daeElement* root = nullptr;
      // Kept here so that the pointer skelmoreCollada_toText returns outlives the call; the next
      // toText on this document or its close ends it.
      std::vector<char> text; ///< the last toText

      ~Document()
      {
         // Erasing an element that skelmoreCollada_setCharData already took out does nothing, so
         // the list need not be kept in step.
         for (const daeElement* element : keptUris)
            writtenUris().erase(element);
      }
   };

   bool isInitFrom(void* element)
   {
      return element && dom(element)->typeID() == ColladaDOM141::domImage::domInit_from::ID();
   }
}

COLLADA_EXPORT void skelmoreCollada_installSink(ColladaDomMessageSink sink)
{
   // Static because the library keeps a bare pointer to the handler, which must outlive this call.
   static SinkErrorHandler handler;
   sSink = sink;
   // A repeated call only swaps the sink; the handler is registered once unless something else has
   // replaced it.
   if (daeErrorHandler::get() != &handler)
      daeErrorHandler::setErrorHandler(&handler);
}

COLLADA_EXPORT void skelmoreCollada_message(int isWarning, const char* text)
{
   // Going through the library's current handler puts the engine's own messages on the same path
   // as the library's.
   if (daeErrorHandler* handler = daeErrorHandler::get())
   {
      if (isWarning)
         handler->handleWarning(text);
      else
         handler->handleError(text);
   }
}

COLLADA_EXPORT void* skelmoreCollada_open(const char* uri, const char* text, size_t length, void** root)
{
   *root = nullptr;
   // The library's reader can loop forever on some text that is not well-formed XML, so such text never
   // reaches it.
   std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> xml(parseXml(uri, text, length), xmlFreeDoc);
   if (!xml)
   {
      skelmoreCollada_message(0, ("\"" + std::string(uri) + "\" is not a well-formed XML document").c_str());
      return nullptr;
   }
   auto document = std::make_unique<Document>();
   // No length is passed, so text must end in a null character as well as be length bytes long.
   daeElement* top = document->dae.openFromMemory141(uri, text);
   if (!top)
      return nullptr;
   // The library drops an image URI it cannot parse (one with backslashes, say); the text is kept here so
   // that the repairs can still read and mend it.
   if (std::memchr(text, '\\', length))
   {
      std::vector<std::string> texts;
      std::vector<daeElement*> elements;
      collectImageUris(xmlDocGetRootElement(xml.get()), texts);
      collectImageElements(top, elements);
      // Pairing by index is sound only when both walks found the same number of images. With 3
      // texts and 2 elements there is no telling which was missed, so none is kept.
      if (texts.size() == elements.size())
         for (size_t i = 0; i < texts.size(); ++i)
         {
            // Every image is entered, not only those with a backslash; skelmoreCollada_uriText
            // looks here only when the library's own text is empty.
            writtenUris()[elements[i]] = texts[i];
            document->keptUris.push_back(elements[i]);
         }
   }
   *root = document->root = top;
   // The caller now owns the document and must end it with skelmoreCollada_close.
   return document.release();
}

COLLADA_EXPORT void skelmoreCollada_close(void* document)
{
   delete static_cast<Document*>(document);
}

COLLADA_EXPORT const char* skelmoreCollada_toText(void* handle, size_t* length)
{
   Document* document = static_cast<Document*>(handle);
   *length = 0;
   // The library writes a document by its URI, so the way there is from the root element to its
   // document to that URI.
   daeDocument* written = document->root ? document->root->getDocument() : nullptr;
   document->text.clear();
   if (!written || !document->dae.writeToMemory(written->getDocumentURI()->str(), document->text))
      return nullptr;
   *length = document->text.size();
   // The size goes out through length; readers should rely on it and not look for a terminator.
   return document->text.data();
}

COLLADA_EXPORT const char* skelmoreCollada_elementName(const void* element)
{
   const char* name = element ? dom(element)->getElementName() : nullptr;
   return name ? name : "";
}

COLLADA_EXPORT int skelmoreCollada_isFreeContent(const void* element)
{
   // domAny is the library's type for elements it has no schema class for, such as those inside a
   // technique's extra data.
   return element && dom(element)->typeID() == ColladaDOM141::domAny::ID();
}

COLLADA_EXPORT void skelmoreCollada_children(void* element, ColladaDomChildSink sink, void* context)
{
   if (!element)
      return;
   // Works on a copy whose smart references keep the children alive, so the sink may add or remove
   // children without upsetting the loop.
   daeTArray<daeSmartRef<daeElement>> list = dom(element)->getChildren();
   for (size_t i = 0; i < list.getCount(); ++i)
      sink(context, list[i].cast());
}

COLLADA_EXPORT void* skelmoreCollada_parent(void* element)
{
   return element ? dom(element)->getParentElement() : nullptr;
}

COLLADA_EXPORT void* skelmoreCollada_documentRoot(void* element)
{
   daeDocument* document = element ? dom(element)->getDocument() : nullptr;
   return document ? document->getDomRoot() : nullptr;
}

COLLADA_EXPORT const char* skelmoreCollada_attribute(void* element, const char* name, int* isSet)
{
   thread_local std::string slot;
   *isSet = 0;
   // A null return means that this kind of element has no such attribute. One that exists but was
   // not written comes back as text with isSet at 0, which tells a default from a written value.
   if (!element || !dom(element)->hasAttribute(name))
      return nullptr;
   *isSet = dom(element)->isAttributeSet(name);
   return kept(slot, dom(element)->getAttribute(name));
}

COLLADA_EXPORT const char* skelmoreCollada_charData(void* element)
{
   thread_local std::string slot;
   return element ? kept(slot, dom(element)->getCharData()) : "";
}

COLLADA_EXPORT void* skelmoreCollada_resolveUri(void* element, const char* text)
{
   // The element must not be null here: it is dereferenced to give the reference its context,
   // against which a relative text such as "#mesh" is resolved.
   daeURI uri(*dom(element), text);
   return uri.getElement().cast();
}

COLLADA_EXPORT void* skelmoreCollada_resolveSid(void* element, const char* path)
{
   daeSIDResolver resolver(dom(element), path);
   return resolver.getElement();
}

COLLADA_EXPORT void* skelmoreCollada_resolveId(void* element, const char* id)
{
   // The element gives the reference its document to search, so it must not be null.
   daeIDRef ref(*dom(element));
   ref.setID(id);
   return ref.getElement();
}

COLLADA_EXPORT const char* skelmoreCollada_uriText(void* element)
{
   thread_local std::string slot;
   if (!isInitFrom(element))
      return "";
   const std::string& original =
      static_cast<ColladaDOM141::domImage::domInit_from*>(dom(element))->getValue().originalStr();
   // An empty original may mean that the library dropped the text, so the table is asked before
   // the empty string is returned.
   if (original.empty())
      if (auto written = writtenUris().find(dom(element)); written != writtenUris().end())
         return kept(slot, written->second);
   return kept(slot, original);
}

COLLADA_EXPORT int skelmoreCollada_uriParts(void* element, const char** scheme, const char** authority,
                                            const char** path)
{
   // Three slots, because the caller receives all three parts at once and a shared one would leave
   // them all showing the path.
   thread_local std::string schemeSlot, authoritySlot, pathSlot;
   // On a return of 0 the three outputs are left untouched, so the caller must test the result
   // before reading them.
   if (!isInitFrom(element))
      return 0;
   const daeURI& uri = static_cast<ColladaDOM141::domImage::domInit_from*>(dom(element))->getValue();
   *scheme = kept(schemeSlot, uri.scheme());
   *authority = kept(authoritySlot, uri.authority());
   *path = kept(pathSlot, uri.path());
   return 1;
}

COLLADA_EXPORT const double* skelmoreCollada_floats(void* element, uint32_t* count)
{
   *count = 0;
   if (!element || dom(element)->typeID() != ColladaDOM141::domFloat_array::ID())
      return nullptr;
   const auto& values = static_cast<ColladaDOM141::domFloat_array*>(dom(element))->getValue();
   *count = uint32_t(values.getCount());
   // Points straight into the element's own array, so it holds only while the element lives and
   // its value is unchanged. An empty array gives null, since there is no first entry to point to.
   return *count ? &values[0] : nullptr;
}

COLLADA_EXPORT const uint64_t* skelmoreCollada_integers(void* element, uint32_t* count)
{
   using namespace ColladaDOM141;
   *count = 0;
   if (!element)
      return nullptr;
   const daeInt type = dom(element)->typeID();
   const void* values = nullptr;
   // Generic because the lists differ in type; each branch below passes its own, and an element of
   // another type leaves null and a count of 0.
   auto take = [&](const auto& list) {
      *count = uint32_t(list.getCount());
      values = *count ? &list[0] : nullptr;
   };
   if (type == domP::ID())
      take(static_cast<domP*>(dom(element))->getValue());
   else if (type == domPolylist::domVcount::ID())
      take(static_cast<domPolylist::domVcount*>(dom(element))->getValue());
   else if (type == domSkin::domVertex_weights::domVcount::ID())
      take(static_cast<domSkin::domVertex_weights::domVcount*>(dom(element))->getValue());
   else if (type == domSkin::domVertex_weights::domV::ID())
      take(static_cast<domSkin::domVertex_weights::domV*>(dom(element))->getValue());
   // One pointer type serves signed and unsigned lists only while both are 64 bits wide. A signed
   // -1 arrives with all 64 bits set and must be cast back by the reader.
   static_assert(sizeof(domUint) == sizeof(uint64_t) && sizeof(domInt) == sizeof(uint64_t));
   return static_cast<const uint64_t*>(values);
}

COLLADA_EXPORT uint32_t skelmoreCollada_stringCount(void* element)
{
   if (!element)
      return 0;
   if (dom(element)->typeID() == ColladaDOM141::domName_array::ID())
      return uint32_t(static_cast<ColladaDOM141::domName_array*>(dom(element))->getValue().getCount());
   if (dom(element)->typeID() == ColladaDOM141::domIDREF_array::ID())
      return uint32_t(static_cast<ColladaDOM141::domIDREF_array*>(dom(element))->getValue().getCount());
   return 0;
}

COLLADA_EXPORT const char* skelmoreCollada_stringAt(void* element, uint32_t index)
{
   // The count is 0 for null and for other element types, so this one test also guarantees that
   // the else branch below holds an IDREF array.
   if (index >= skelmoreCollada_stringCount(element))
      return "";
   const char* text = nullptr;
   if (dom(element)->typeID() == ColladaDOM141::domName_array::ID())
      text = static_cast<ColladaDOM141::domName_array*>(dom(element))->getValue()[index];
   else
      text = static_cast<ColladaDOM141::domIDREF_array*>(dom(element))->getValue()[index].getID();
   return text ? text : "";
}

COLLADA_EXPORT void* skelmoreCollada_addChild(void* element, const char* name)
{
   return element ? dom(element)->add(name) : nullptr;
}

COLLADA_EXPORT int skelmoreCollada_setAttribute(void* element, const char* name, const char* value)
{
   // Free content takes any attribute; a schema element only those of its kind.
   return element && (skelmoreCollada_isFreeContent(element) || dom(element)->hasAttribute(name)) &&
          dom(element)->setAttribute(name, value);
}

COLLADA_EXPORT void skelmoreCollada_setCharData(void* element, const char* text)
{
   if (!element)
      return;
   dom(element)->setCharData(text);
   // The kept text described the old content; left in place, it could be returned by
   // skelmoreCollada_uriText after the change.
   writtenUris().erase(dom(element));
}

COLLADA_EXPORT void* skelmoreCollada_userData(void* element)
{
   return element ? dom(element)->getUserData() : nullptr;
}

COLLADA_EXPORT void skelmoreCollada_setUserData(void* element, void* data)
{
   if (element)
      dom(element)->setUserData(data);
}
