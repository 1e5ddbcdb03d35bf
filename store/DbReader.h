#pragma once
// One prepared query for reading rows, with columns by 0-based index or by
// name. The name map is built on the first read by name and kept for the
// reader's life, so a reader that reads by name serves one query.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/CString.h"

struct sqlite3;
struct sqlite3_stmt;
class DbBlob;
class DbConnection;

class DbReader {
public:
    DbReader() = default;
    ~DbReader();
    DbReader(const DbReader&) = delete;
    DbReader& operator=(const DbReader&) = delete;

    int Open(DbConnection& connection, const CString& sql);
    // Binds an integer to the named parameter (":id") of the query.
    int BindInt(const CString& name, int value);
    int BindInt64(const CString& name, std::int64_t value);
    int BindText(const CString& name, const CString& value);
    // Returns to before the first row, keeping bindings and the name map, so
    // that one prepared query serves many lookups.
    int Rewind();
    bool IsOpen() const { return m_stmt != nullptr; }
    // 1 while a row is current; 0 at the end and on failure (only a failure logs).
    int Read();
    // Whether the last Read ended on a failure rather than after the last row.
    bool ReadFailed() const { return m_readFailed; }
    int Close();

    int GetIntAt(int index, int* out);
    int GetInt64At(int index, int64_t* out);
    // 1 when the column holds a number (integer or real) that is a whole
    // 32-bit value; 0, `out` unchanged, for a fraction, a number beyond 32
    // bits, a text, a blob or NULL, which GetIntAt would cut or read as 0.
    int GetWholeIntAt(int index, int* out);
    int GetTextAt(int index, CString* out);
    int GetBlobAt(int index, DbBlob* out);
    // Copies the column's blob into the buffer, at most `capacity` bytes; 0
    // (and nothing copied) when the column holds no blob.
    int CopyBlobAt(int index, void* buffer, std::size_t capacity);
    int GetFloatAt(int index, float* out);
    // The column's UTF-8 text as stored, valid until the next Read.
    int GetUtf8At(int index, std::string_view* out);
    // The column of `name` (exact, case-sensitive), or -1.
    int ColumnIndex(const CString& name);

    int GetInt(const CString& name, int* out);
    int GetInt64(const CString& name, int64_t* out);
    int GetText(const CString& name, CString* out);
    int GetBlob(const CString& name, DbBlob* out);
    int GetFloat(const CString& name, float* out);

private:
    bool ValidIndex(int index) const;
    int ParameterIndex(const CString& name);
    int Bound(int rc, int index);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    int m_columnCount = 0;
    bool m_readFailed = false;
    CString m_sql;
    std::map<std::u16string, int> m_columnIndex;
};
