// The component-object services the engine's Windows-shaped code calls: per-thread initialisation and
// creation of an in-process object from its class id. This host has no registry: a class table maps each
// known class id to the library that serves it, loaded by its Windows name (see winDlibrary.cpp), whose
// exported "DllGetClassObject" hands out the class factory.
#pragma once

#include <stdint.h>

namespace COM
{
   typedef int32_t HRESULT;
   const HRESULT S_OK = 0;
   const HRESULT S_FALSE = 1;
   const HRESULT E_FAIL = HRESULT(0x80004005u);
   const HRESULT E_NOINTERFACE = HRESULT(0x80004002u);
   const HRESULT E_POINTER = HRESULT(0x80004003u);
   const HRESULT E_INVALIDARG = HRESULT(0x80070057u);
   const HRESULT CLASS_E_NOAGGREGATION = HRESULT(0x80040110u);
   const HRESULT CLASS_E_CLASSNOTAVAILABLE = HRESULT(0x80040111u);
   const HRESULT REGDB_E_CLASSNOTREG = HRESULT(0x80040154u);
   const HRESULT CO_E_NOTINITIALIZED = HRESULT(0x800401F0u);
   const HRESULT CO_E_DLLNOTFOUND = HRESULT(0x800401F8u);
   const HRESULT CO_E_ERRORINDLL = HRESULT(0x800401F9u);
   inline bool failed(HRESULT hr) { return hr < 0; }

   /// Where an object may run; only in-process servers exist here.
   const uint32_t CLSCTX_INPROC_SERVER = 0x1;

   struct GUID
   {
      uint32_t data1;
      uint16_t data2, data3;
      uint8_t data4[8];
   };
   inline bool operator==(const GUID& a, const GUID& b)
   {
      if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3)
         return false;
      for (int i = 0; i < 8; ++i)
         if (a.data4[i] != b.data4[i])
            return false;
      return true;
   }

   class IUnknown
   {
   public:
      virtual HRESULT QueryInterface(const GUID& iid, void** object) = 0;
      virtual uint32_t AddRef() = 0;
      virtual uint32_t Release() = 0;

   protected:
      virtual ~IUnknown() = default;
   };

   class IClassFactory : public IUnknown
   {
   public:
      virtual HRESULT CreateInstance(IUnknown* outer, const GUID& iid, void** object) = 0;
      virtual HRESULT LockServer(bool lock) = 0;
   };

   const GUID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
   const GUID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

   /// What a server library exports as "DllGetClassObject".
   typedef HRESULT (*DllGetClassObjectFn)(const GUID& clsid, const GUID& iid, void** object);

   /// Initialises the services on the calling thread: S_OK the first time, S_FALSE when already done.
   HRESULT CoInitialize(void* reserved);
   /// Makes an object of the class and asks it for the interface. Fails with CO_E_NOTINITIALIZED on a
   /// thread that has not initialised, REGDB_E_CLASSNOTREG for a class the table does not know, and
   /// CO_E_DLLNOTFOUND or CO_E_ERRORINDLL when its library cannot be loaded or serves no classes.
   HRESULT CoCreateInstance(const GUID& clsid, IUnknown* outer, uint32_t context, const GUID& iid, void** object);
}
