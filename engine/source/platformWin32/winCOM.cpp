// Component objects on this host: the class table and in-process creation through a server library.
#include "platformWin32/winCOM.h"

#include "platform/platformDlibrary.h"

#include <map>
#include <mutex>
#include <string>

namespace
{
   // Every class the engine creates, and the Windows name of the library that serves it.
   struct ClassEntry
   {
      COM::GUID clsid;
      const char* libraryName;
   };
   const ClassEntry sClasses[] = {
      // The XAudio2 engine.
      {{0x03219e78, 0x5bc3, 0x44d1, {0xb9, 0x2e, 0xf6, 0x3d, 0x89, 0xcc, 0x65, 0x26}}, "xaudio2.dll"},
   };

   thread_local bool tInitialized = false;

   // A server library stays loaded once used, as objects it made may outlive any one creation.
   std::mutex sLibrariesMutex;
   std::map<std::string, DLibraryRef>& libraries()
   {
      static std::map<std::string, DLibraryRef> sLibraries;
      return sLibraries;
   }

   DLibraryRef serverLibrary(const char* name)
   {
      std::lock_guard<std::mutex> lock(sLibrariesMutex);
      DLibraryRef& library = libraries()[name];
      if (!library)
         library = Platform::loadLibrary(name);
      return library;
   }
}

COM::HRESULT COM::CoInitialize(void*)
{
   if (tInitialized)
      return S_FALSE;
   tInitialized = true;
   return S_OK;
}

COM::HRESULT COM::CoCreateInstance(const GUID& clsid, IUnknown* outer, uint32_t context, const GUID& iid,
                                   void** object)
{
   if (!object)
      return E_POINTER;
   *object = nullptr;
   if (!tInitialized)
      return CO_E_NOTINITIALIZED;
   if (!(context & CLSCTX_INPROC_SERVER))
      return REGDB_E_CLASSNOTREG;
   const ClassEntry* entry = nullptr;
   for (const ClassEntry& c : sClasses)
      if (c.clsid == clsid)
         entry = &c;
   if (!entry)
      return REGDB_E_CLASSNOTREG;

   DLibraryRef library = serverLibrary(entry->libraryName);
   if (!library)
      return CO_E_DLLNOTFOUND;
   auto getClassObject = reinterpret_cast<DllGetClassObjectFn>(library->bind("DllGetClassObject"));
   if (!getClassObject)
      return CO_E_ERRORINDLL;
   IClassFactory* factory = nullptr;
   HRESULT hr = getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
   if (failed(hr) || !factory)
      return failed(hr) ? hr : CLASS_E_CLASSNOTAVAILABLE;
   hr = factory->CreateInstance(outer, iid, object);
   factory->Release();
   if (failed(hr))
      *object = nullptr;
   return hr;
}
