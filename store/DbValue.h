#pragma once
// The tagged value bound to statement parameters: a type code plus the value,
// with the automation type codes the database layer has always used.

#include <cstdint>

#include "platform/CString.h"

class DbBlob;

enum DbVarType : unsigned short {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_BSTR = 8,
    VT_BOOL = 11,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_BLOB = 65,
    VT_BYREF = 0x4000,
};

// Result of a bind whose value type the database layer does not accept.
inline constexpr int kDbInvalidArg = static_cast<int>(0x80070057u);

struct DbValue {
    unsigned short vt = VT_EMPTY;
    union {
        int16_t iVal;
        int32_t lVal;
        float fltVal;
        double dblVal;
        int16_t boolVal;
        int8_t cVal;
        uint8_t bVal;
        uint16_t uiVal;
        uint32_t ulVal;
        int64_t llVal;
        uint64_t ullVal;
        int32_t intVal;
        DbBlob* blobVal;
        void* byref;
    };
    CString bstrVal;  // the text of VT_BSTR

    DbValue() : llVal(0) {}

    static DbValue Int(int v)
    {
        DbValue r;
        r.vt = VT_INT;
        r.intVal = v;
        return r;
    }
    static DbValue Float(float v)
    {
        DbValue r;
        r.vt = VT_R4;
        r.fltVal = v;
        return r;
    }
    static DbValue Double(double v)
    {
        DbValue r;
        r.vt = VT_R8;
        r.dblVal = v;
        return r;
    }
    static DbValue Text(const CString& v)
    {
        DbValue r;
        r.vt = VT_BSTR;
        r.bstrVal = v;
        return r;
    }
    static DbValue Int64(int64_t v)
    {
        DbValue r;
        r.vt = VT_I8;
        r.llVal = v;
        return r;
    }
    static DbValue Blob(DbBlob* v)
    {
        DbValue r;
        r.vt = VT_BLOB;
        r.blobVal = v;
        return r;
    }
    // A by-reference value of base type `base`; `p` points to a value of that
    // type (a CString for VT_BSTR).
    static DbValue Ref(unsigned short base, void* p)
    {
        DbValue r;
        r.vt = static_cast<unsigned short>(VT_BYREF | base);
        r.byref = p;
        return r;
    }
};
