#pragma once
// One prepared statement with named parameters, for writing.

#include <cstdint>

#include "platform/CString.h"
#include "store/DbValue.h"

struct sqlite3;
struct sqlite3_stmt;
class DbBlob;

class DbCommand {
public:
    DbCommand() = default;
    ~DbCommand();
    DbCommand(const DbCommand&) = delete;
    DbCommand& operator=(const DbCommand&) = delete;

    int PrepareCommand(const CString& sql);
    int Reset();
    // `name` includes its leading colon, e.g. ":Lx".
    int BindParameter(const CString& name, const DbValue& value);
    // `index` is 0-based. A value type outside the accepted set binds nothing
    // and returns kDbInvalidArg.
    int BindVariantAt(int index, const DbValue& value);
    int BindBlobAt(int index, const DbBlob& blob);
    // Steps once and resets; a row or done both count as success.
    int ExecuteNonQuery(int* changes = nullptr, int64_t* lastRowId = nullptr);
    void Finalize();

    bool IsPrepared() const { return m_stmt != nullptr; }

private:
    friend class DbConnection;

    int ParameterIndex(const CString& name);
    void LogBindFailure(const char16_t* format, int rc, int index);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    CString m_sql;
};
