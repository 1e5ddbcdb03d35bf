/*
 * Runs one SQL statement repeatedly with different values. DbConnection::CreateCommand lends the
 * database handle, PrepareCommand compiles the text, the Bind methods fill the parameters, and
 * ExecuteNonQuery steps and resets for the next round. All binding ends in BindTyped or BindBytes,
 * which have SQLite copy text and bytes, so the caller's values may go once a call returns.
 * Results are 1 for success and 0 for failure, with kDbInvalidArg for a value that cannot be
 * bound.
 */
#include "store/DbCommand.h"

#include <sqlite3.h>

#include <string>

#include "platform/CodePage.h"
#include "platform/Log.h"
#include "platform/ModulePath.h"
#include "store/DbBlob.h"
#include "store/DbText.h"

// The command has to be finalized before its connection closes: SQLite refuses to close while a
// statement is alive, and DbConnection::Close then returns 0.
DbCommand::~DbCommand() { Finalize(); }

// The borrowed handle m_db is kept, so another statement can be prepared afterwards.
void DbCommand::Finalize()
{
    if (m_stmt != nullptr)
        sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_sql.Empty();
}

int DbCommand::PrepareCommand(const CString& sql)
{
    if (m_db == nullptr)
        return 0;
    // The old statement goes first, so a failed prepare leaves the command unprepared and not with
    // its earlier SQL.
    Finalize();
    std::string text = CStringToUtf8(sql);
    // The null last argument drops what follows the first statement: of "a; b" only a is compiled.
    int rc = sqlite3_prepare_v2(m_db, text.c_str(), static_cast<int>(text.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        WriteLog(3, u"prepare fail! %d, %s", rc, DbErrorMessage(m_db));
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        return 0;
    }
    // Kept for the log messages only.
    m_sql = sql;
    return 1;
}

int DbCommand::Reset()
{
    if (m_stmt == nullptr)
        return 1;
    // SQLite returns the error of the last step here once more, so 0 can mean that the step
    // failed. Bound values survive a reset: a parameter not bound again keeps its value from the
    // round before.
    int rc = sqlite3_reset(m_stmt);
    if (rc != SQLITE_OK) {
        WriteLog(3, u"reset fail! %d %s, %s", rc, DbErrorMessage(m_db), m_sql);
        return 0;
    }
    return 1;
}

int DbCommand::ParameterIndex(const CString& name)
{
    int index = sqlite3_bind_parameter_index(m_stmt, CStringToUtf8(name).c_str());
    if (index == 0)
        WriteLog(3, u"index is zero!");
    return index;
}

int DbCommand::BindParameter(const CString& name, const DbValue& value)
{
    if (m_stmt == nullptr)
        return 0;
    int index = ParameterIndex(name);
    if (index == 0)
        return 0;
    // SQLite counts parameters from 1 and BindVariantAt from 0: the first parameter is found as 1,
    // passed as 0 and bound as 1 again.
    return BindVariantAt(index - 1, value);
}

void DbCommand::LogBindFailure(const char16_t* format, int rc, int index)
{
    WriteLog(3, format, rc, DbErrorMessage(m_db), m_sql, index);
}

namespace {

int BindText(sqlite3_stmt* stmt, int n, const CString& text)
{
    const std::string utf8 = DbCStringToUtf8(text);
    // The local string ends with this function, so SQLite has to take its own copy.
    return sqlite3_bind_text(stmt, n, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

int BindBytes(sqlite3_stmt* stmt, int n, const DbBlob* blob)
{
    // A missing buffer becomes NULL, while a blob assigned with size 0 has a buffer and is stored
    // as a zero-length blob.
    if (blob == nullptr || blob->Data() == nullptr)
        return sqlite3_bind_null(stmt, n);
    return sqlite3_bind_blob(stmt, n, blob->Data(), blob->Size(), SQLITE_TRANSIENT);
}

// Binds one value of base type `type` held at `p`; false when the type is not
// one the layer accepts.
bool BindTyped(sqlite3_stmt* stmt, int n, unsigned short type, const void* p, int* rc)
{
    // True says only that the type was known; whether the binding worked is in *rc, which stays
    // unset on false. Each case reads exactly its type's width, so `p` must point to a value of
    // that type.
    switch (type) {
    case VT_I2:
        *rc = sqlite3_bind_int(stmt, n, *static_cast<const int16_t*>(p));
        return true;
    case VT_I4:
    case VT_INT:
        *rc = sqlite3_bind_int(stmt, n, *static_cast<const int32_t*>(p));
        return true;
    case VT_R4:
        *rc = sqlite3_bind_double(stmt, n, *static_cast<const float*>(p));
        return true;
    case VT_R8:
        *rc = sqlite3_bind_double(stmt, n, *static_cast<const double*>(p));
        return true;
    case VT_BSTR:
        *rc = BindText(stmt, n, *static_cast<const CString*>(p));
        return true;
    case VT_BOOL:
    case VT_I1:
        *rc = sqlite3_bind_int(stmt, n, *static_cast<const int8_t*>(p));
        return true;
    case VT_UI1:
        *rc = sqlite3_bind_int(stmt, n, *static_cast<const uint8_t*>(p));
        return true;
    case VT_UI2:
        *rc = sqlite3_bind_int(stmt, n, *static_cast<const uint16_t*>(p));
        return true;
    // The bits are kept, not the number: 4294967295 is stored as -1.
    case VT_UI4:
        *rc = sqlite3_bind_int(stmt, n, static_cast<int32_t>(*static_cast<const uint32_t*>(p)));
        return true;
    // One case serves both, since the cast to a signed 64-bit value keeps the same bits.
    case VT_I8:
    case VT_UI8:
        *rc = sqlite3_bind_int64(stmt, n, static_cast<sqlite3_int64>(*static_cast<const uint64_t*>(p)));
        return true;
    default:
        return false;
    }
}

// Where a value held in place keeps the field of its type; null for types the
// layer does not accept.
const void* ValueAddress(const DbValue& v)
{
    // The cases match those of BindTyped; a new type must be added to both, or values held in
    // place are still refused.
    switch (v.vt) {
    case VT_I2:
        return &v.iVal;
    case VT_I4:
        return &v.lVal;
    case VT_INT:
        return &v.intVal;
    case VT_R4:
        return &v.fltVal;
    case VT_R8:
        return &v.dblVal;
    case VT_BSTR:
        return &v.bstrVal;
    case VT_BOOL:
        return &v.boolVal;
    case VT_I1:
        return &v.cVal;
    case VT_UI1:
        return &v.bVal;
    case VT_UI2:
        return &v.uiVal;
    case VT_UI4:
        return &v.ulVal;
    case VT_I8:
        return &v.llVal;
    case VT_UI8:
        return &v.ullVal;
    default:
        return nullptr;
    }
}

}  // namespace

int DbCommand::BindVariantAt(int index, const DbValue& value)
{
    if (m_db == nullptr || m_stmt == nullptr)
        return 0;
    if (sqlite3_bind_parameter_count(m_stmt) < 1) {
        WriteLog(3, u"param count < 1 !");
        return 0;
    }
    const int n = index + 1;
    int rc = SQLITE_OK;
    const unsigned short vt = value.vt;
    // Empty and blob values are handled first, as neither has a case in BindTyped. A blob type
    // combined with VT_BYREF therefore ends as kDbInvalidArg.
    if (vt == VT_EMPTY) {
        rc = sqlite3_bind_null(m_stmt, n);
    } else if (vt == VT_BLOB) {
        rc = BindBytes(m_stmt, n, value.blobVal);
    } else if (vt & VT_BYREF) {
        // VT_BYREF | VT_I4 leaves VT_I4, and byref is then read as a pointer to int32_t.
        const unsigned short base = vt & ~VT_BYREF;
        // A referenced boolean is not accepted, unlike a boolean held by value.
        if (base == VT_BOOL || value.byref == nullptr || !BindTyped(m_stmt, n, base, value.byref, &rc))
            return kDbInvalidArg;
    } else {
        const void* p = ValueAddress(value);
        // A refused value makes no SQLite call, so the parameter keeps what was bound to it
        // before.
        if (p == nullptr || !BindTyped(m_stmt, n, vt, p, &rc))
            return kDbInvalidArg;
    }
    if (rc != SQLITE_OK) {
        // The logged index is SQLite's, one higher than the caller's.
        LogBindFailure(u"bind fail! %d, %s, %s, index: %d", rc, n);
        return 0;
    }
    return 1;
}

int DbCommand::BindBlobAt(int index, const DbBlob& blob)
{
    if (m_stmt == nullptr)
        return 0;
    if (sqlite3_bind_parameter_count(m_stmt) < 1) {
        WriteLog(3, u"param count < 1 !");
        return 0;
    }
    // A blob without a buffer binds NULL here and still counts as success.
    int rc = BindBytes(m_stmt, index + 1, &blob);
    if (rc != SQLITE_OK) {
        LogBindFailure(u"bind blob fail! %d, %s, %s, index: %d", rc, index + 1);
        return 0;
    }
    return 1;
}

int DbCommand::ExecuteNonQuery(int* changes, int64_t* lastRowId)
{
    if (m_stmt == nullptr)
        return 0;
    int rc = sqlite3_step(m_stmt);
    // After a failed step the statement is not reset here; Reset must be called before values can
    // be bound again.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        WriteLog(3, u"exec fail! %d %s, %s", rc, DbErrorMessage(m_db), m_sql);
        return 0;
    }
    // Both numbers belong to the connection, not to this statement: after an update, the row id is
    // still that of the last insert.
    if (changes != nullptr)
        *changes = sqlite3_changes(m_db);
    if (lastRowId != nullptr)
        *lastRowId = sqlite3_last_insert_rowid(m_db);
    // Ends the run so that new values can be bound. If the statement yields rows, those after the
    // first are dropped.
    rc = sqlite3_reset(m_stmt);
    if (rc != SQLITE_OK) {
        WriteLog(3, u"reset fail! %d %s, %s", rc, DbErrorMessage(m_db), m_sql);
        return 0;
    }
    return 1;
}
