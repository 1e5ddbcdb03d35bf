#pragma once
// The columns of kolm_test_data in table order, each tied to its record field
// through the field registry, and the statements built from them. The order
// is the stored one: the insert is positional and existing files depend on it.

#include <span>
#include <string_view>

#include "platform/CString.h"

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
const CString& InsertTestRecordStatement();

// Scalar measured values of the record that have no column; they live in the
// side table kolm_test_extra.
std::span<const RecordField* const> ExtraValueFields();
const RecordField* FindExtraValueField(std::string_view name);
