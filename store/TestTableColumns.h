#pragma once
// The columns of kolm_test_data in table order, each tied to its record field
// through the field registry, and the statements built from them. The order
// is the stored one: the insert is positional and existing files depend on it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/CString.h"

class CSpectDataInfo;
class DbConnection;
struct RecordField;

enum class ColumnKind { Id, Text, Int, Float, Blob };

struct TestTableColumn {
    CString name;
    CString parameter;  // the insert's named parameter
    ColumnKind kind;
    const RecordField* field;  // null for ID
    int blobBytes;             // bytes of a blob column's field
    bool repeatsAnother;       // stored from a field another column holds too (Erfr)
};

std::span<const TestTableColumn> TestTableColumns();
const CString& CreateTestTableStatement();
// The side table kolm_test_extra (ID, Name, Value).
const CString& CreateExtraTableStatement();
const CString& InsertTestRecordStatement();

// Scalar measured values of the record that have no column, and the type-25
// options of the test; they live in the side table kolm_test_extra.
std::span<const RecordField* const> ExtraValueFields();
const RecordField* FindExtraValueField(std::string_view name);

// Gives a row just read the type-25 options it has when the side table holds
// none for it (a row stored before the options were kept): a sample's
// reflectance for type 25, as restored tests of that type were always shown;
// no options for other types. The row's own side values, read after this,
// take their place. The other side values keep what the record held.
void SetDefaultOptions(CSpectDataInfo& record);

// A row id as the record's 32-bit ID; false for ids that do not fit it (a
// truncated id would name another test).
inline bool FitsRecordId(std::int64_t rowId) { return rowId <= 0x7FFFFFFF; }
// Whether the connection's database has a table of that name.
bool HasTable(DbConnection& connection, const CString& name);
// Whether kolm_test_data has exactly our columns, by name and in order: the
// insert is positional, so another layout would put values in wrong columns.
// Its rows have rowids too: they tell which of the rows naming one test is
// its first, and find it (TestIdOrder).
bool HasOurColumns(DbConnection& connection);
// Whether SQLite's quick_check reads the whole file without finding damage.
bool PassesQuickCheck(DbConnection& connection);
// Whether SQLite's integrity_check finds none either: it also compares every
// index with its table.
bool PassesIntegrityCheck(DbConnection& connection);
// The rows of kolm_test_data, or -1 when it cannot be read.
int CountTests(DbConnection& connection);
// One rule for the options: 1 is on, 0 off. A row whose options, its side
// values read, hold anything else (2, -1, a number cut from a larger one) is
// damaged, and the load refuses it (logged) as it refuses other rows it
// cannot read.
bool ReadableOptions(const CSpectDataInfo& record);
// Takes the rows of unreadable options out of `records` from `first` on.
void DropRowsOfUnreadableOptions(std::vector<CSpectDataInfo>& records, std::size_t first);
