// CObject and run-time classes: what a framework object knows of its own
// class (its name, its base, and for dynamically creatable classes a way
// to make one), so that a document template can make the document, frame
// and view classes it was given, and code can ask IsKindOf.
//
//   class CMainDoc : public CDocument { DECLARE_DYNCREATE(CMainDoc) ... };
//   IMPLEMENT_DYNCREATE(CMainDoc, CDocument)      // in one source file
//   new CMultiDocTemplate(801, RUNTIME_CLASS(CMainDoc), ...);
#pragma once

#include "win_types.h"

class CObject;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    CObject* (*m_pfnCreateObject)();  // null: not dynamically creatable
    const CRuntimeClass* m_pBaseClass;  // null for CObject

    // A new object of the class, or null when it cannot be made.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* cls) const;

    static const CRuntimeClass runtime_class;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(cls) (&cls::runtime_class)

#define DECLARE_DYNAMIC(cls)                                                                       \
public:                                                                                            \
    static const CRuntimeClass runtime_class;                                                      \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(cls)                                                                     \
    DECLARE_DYNAMIC(cls)                                                                           \
    static CObject* CreateObject();

#define IMPLEMENT_RUNTIMECLASS_(cls, base, create)                                                 \
    const CRuntimeClass cls::runtime_class = {#cls, static_cast<int>(sizeof(cls)), create,         \
                                              RUNTIME_CLASS(base)};                                \
    const CRuntimeClass* cls::GetRuntimeClass() const { return RUNTIME_CLASS(cls); }

#define IMPLEMENT_DYNAMIC(cls, base) IMPLEMENT_RUNTIMECLASS_(cls, base, nullptr)

#define IMPLEMENT_DYNCREATE(cls, base)                                                             \
    CObject* cls::CreateObject() { return new cls; }                                               \
    IMPLEMENT_RUNTIMECLASS_(cls, base, &cls::CreateObject)
