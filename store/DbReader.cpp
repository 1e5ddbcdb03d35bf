/*
 * Prepares one SQLite query, binds values to its named parameters, steps through its rows and
 * converts column values for the caller. Open comes first, then the binds, then Read until it
 * returns 0; Rewind makes the same statement ready for new binds and another run. SQLite refuses a
 * bind on a statement that has been stepped and not reset, so binds belong before the first Read
 * or after Rewind. Getters by name look up an index and pass it to the getters by index, which
 * check it against the column count but not whether a row is current.
 */
#include "store/DbReader.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/CodePage.h"
#include "platform/Log.h"
#include "platform/ModulePath.h"
#include "store/DbBlob.h"
#include "store/DbConnection.h"
#include "store/DbText.h"

DbReader::~DbReader() { Close(); }

// A connection without a handle leaves the query already held untouched, while a failed prepare
// leaves the reader closed, since the old query is finalized first.
int DbReader::Open(DbConnection& connection, const CString& sql)
{
    sqlite3* db = connection.Handle();
    if (db == nullptr)
        return 0;
    Close();  // a query still held would otherwise be lost unfinalized
    std::string text = CStringToUtf8(sql);
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, text.c_str(), static_cast<int>(text.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        WriteLog(3, u"prepare fail! %d %s, sql: %s", rc, DbErrorMessage(db), sql);
        sqlite3_finalize(stmt);
        return 0;
    }
    m_db = db;
    m_stmt = stmt;
    m_columnCount = sqlite3_column_count(stmt);
    m_sql = sql;
    return 1;
}

int DbReader::ParameterIndex(const CString& name)
{
    if (m_stmt == nullptr)
        return 0;
    // SQLite numbers parameters from 1, so 0 can only mean that the query has no parameter of this
    // name; the bind methods then stop without calling SQLite. The name must include its prefix
    // character.
    const int index = sqlite3_bind_parameter_index(m_stmt, CStringToUtf8(name).c_str());
    if (index == 0)
        WriteLog(3, u"index is zero!");
    return index;
}

int DbReader::Bound(int rc, int index)
{
    if (rc != SQLITE_OK) {
        WriteLog(3, u"bind fail! %d, %s, %s, index: %d", rc, DbErrorMessage(m_db), m_sql, index);
        return 0;
    }
    return 1;
}

int DbReader::BindInt(const CString& name, int value)
{
    const int index = ParameterIndex(name);
    return index != 0 && Bound(sqlite3_bind_int(m_stmt, index, value), index);
}

int DbReader::BindInt64(const CString& name, std::int64_t value)
{
    const int index = ParameterIndex(name);
    return index != 0 && Bound(sqlite3_bind_int64(m_stmt, index, value), index);
}

int DbReader::BindText(const CString& name, const CString& value)
{
    const int index = ParameterIndex(name);
    const std::string text = DbCStringToUtf8(value);
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, which is needed because `text`
    // is destroyed on return.
    return index != 0 &&
           Bound(sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT), index);
}

int DbReader::Rewind()
{
    if (m_stmt == nullptr)
        return 0;
    // A reset repeats the failure of the last step; the query is rewound all the same.
    const int rc = sqlite3_reset(m_stmt);
    // Saved before the flag is cleared: a failure that Read has already logged is neither logged
    // again nor returned as a failure to rewind.
    const bool repeated = m_readFailed;
    m_readFailed = false;
    if (rc != SQLITE_OK && !repeated) {
        WriteLog(3, u"reset fail! %d, %s, %s", rc, DbErrorMessage(m_db), m_sql);
        return 0;
    }
    return 1;
}

int DbReader::Read()
{
    if (m_stmt == nullptr)
        return 0;
    int rc = sqlite3_step(m_stmt);
    // The end of the rows and a failure both return 0, so this flag is what tells them apart.
    m_readFailed = rc != SQLITE_ROW && rc != SQLITE_DONE;
    if (rc == SQLITE_ROW)
        return 1;
    if (m_readFailed)
        WriteLog(3, u"step fail! %s, %s", DbErrorMessage(m_db), m_sql);
    return 0;
}

int DbReader::Close()
{
    if (m_db == nullptr && m_stmt == nullptr)
        return 1;
    if (m_db == nullptr || m_stmt == nullptr)
        return 0;
    // Finalize repeats the error of a failed last step, so closing after a failed Read logs and
    // returns 0 although the statement is released.
    int rc = sqlite3_finalize(m_stmt);
    sqlite3* db = m_db;
    m_db = nullptr;
    m_stmt = nullptr;
    m_columnCount = 0;
    if (rc != SQLITE_OK) {
        WriteLog(3, u"close fail! %d, %s, %s", rc, DbErrorMessage(db), m_sql);
        return 0;
    }
    return 1;
}

// Also turns away the -1 that ColumnIndex gives for an unknown name, so getters by name return 0
// and leave `out` as it was.
bool DbReader::ValidIndex(int index) const { return m_stmt != nullptr && index >= 0 && index < m_columnCount; }

int DbReader::GetIntAt(int index, int* out)
{
    if (!ValidIndex(index))
        return 0;
    *out = sqlite3_column_int(m_stmt, index);
    return 1;
}

int DbReader::GetInt64At(int index, int64_t* out)
{
    if (!ValidIndex(index))
        return 0;
    *out = sqlite3_column_int64(m_stmt, index);
    return 1;
}

int DbReader::GetWholeIntAt(int index, int* out)
{
    if (!ValidIndex(index))
        return 0;
    constexpr int kLowest = std::numeric_limits<int>::min();
    constexpr int kHighest = std::numeric_limits<int>::max();
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 value = sqlite3_column_int64(m_stmt, index);
        // Compared in 64 bits before narrowing: 2147483648 is refused instead of wrapping to a
        // negative int.
        if (value < kLowest || value > kHighest)
            return 0;
        *out = static_cast<int>(value);
        return 1;
    }
    case SQLITE_FLOAT: {
        const double value = sqlite3_column_double(m_stmt, index);
        // 3.0 passes and gives 3, while 3.5 fails the trunc test. The range is checked before the
        // cast because converting an out-of-range double to int is undefined.
        if (!(value >= kLowest && value <= kHighest) || std::trunc(value) != value)
            return 0;
        *out = static_cast<int>(value);
        return 1;
    }
    default:
        return 0;
    }
}

int DbReader::GetTextAt(int index, CString* out)
{
    if (!ValidIndex(index))
        return 0;
    const unsigned char* text = sqlite3_column_text(m_stmt, index);
    if (text == nullptr)
        return 0;
    // Asked for after sqlite3_column_text, which may convert the value, so that the count is of
    // the UTF-8 bytes.
    int bytes = sqlite3_column_bytes(m_stmt, index);
    *out = DbUtf8ToCString(std::string_view(reinterpret_cast<const char*>(text), bytes));
    return 1;
}

int DbReader::GetUtf8At(int index, std::string_view* out)
{
    if (!ValidIndex(index))
        return 0;
    const unsigned char* text = sqlite3_column_text(m_stmt, index);
    if (text == nullptr)
        return 0;
    *out = std::string_view(reinterpret_cast<const char*>(text), std::size_t(sqlite3_column_bytes(m_stmt, index)));
    return 1;
}

// A NULL column still returns 1, with a null pointer and 0 bytes handed to Assign; CopyBlobAt
// returns 0 for it.
int DbReader::GetBlobAt(int index, DbBlob* out)
{
    if (!ValidIndex(index))
        return 0;
    int bytes = sqlite3_column_bytes(m_stmt, index);
    const void* data = sqlite3_column_blob(m_stmt, index);
    out->Assign(data, bytes);
    return 1;
}

int DbReader::CopyBlobAt(int index, void* buffer, std::size_t capacity)
{
    if (!ValidIndex(index))
        return 0;
    const void* data = sqlite3_column_blob(m_stmt, index);
    // SQLite gives a null pointer for a zero-length blob too, so an empty blob counts as none
    // here.
    if (data == nullptr)
        return 0;
    std::memcpy(buffer, data, std::min(capacity, std::size_t(sqlite3_column_bytes(m_stmt, index))));
    return 1;
}

int DbReader::ColumnIndex(const CString& name)
{
    if (m_stmt == nullptr)
        return -1;
    if (m_columnIndex.empty()) {
        const int n = sqlite3_column_count(m_stmt);
        // When columns share a name the last one wins: two named "id" at 0 and 2 are found as 2.
        for (int i = 0; i < n; ++i) {
            const char* columnName = sqlite3_column_name(m_stmt, i);
            if (columnName != nullptr)
                m_columnIndex[DbUtf8ToCString(columnName).str()] = i;
        }
    }
    auto it = m_columnIndex.find(name.str());
    return it == m_columnIndex.end() ? -1 : it->second;
}

int DbReader::GetInt(const CString& name, int* out)
{
    if (m_stmt == nullptr)
        return 0;
    return GetIntAt(ColumnIndex(name), out);
}

int DbReader::GetInt64(const CString& name, int64_t* out)
{
    if (m_stmt == nullptr)
        return 0;
    return GetInt64At(ColumnIndex(name), out);
}

int DbReader::GetText(const CString& name, CString* out)
{
    if (m_stmt == nullptr)
        return 0;
    return GetTextAt(ColumnIndex(name), out);
}

int DbReader::GetBlob(const CString& name, DbBlob* out)
{
    if (m_stmt == nullptr)
        return 0;
    return GetBlobAt(ColumnIndex(name), out);
}

// SQLite holds reals as doubles, so the value is rounded to the nearest float.
int DbReader::GetFloatAt(int index, float* out)
{
    if (!ValidIndex(index))
        return 0;
    *out = static_cast<float>(sqlite3_column_double(m_stmt, index));
    return 1;
}

int DbReader::GetFloat(const CString& name, float* out)
{
    if (m_stmt == nullptr)
        return 0;
    return GetFloatAt(ColumnIndex(name), out);
}
