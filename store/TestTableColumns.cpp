/*
 * Keeps the columns of kolm_test_data in one array and derives from it the create statement, the
 * positional insert, the columns tied to their record fields, and the list of record fields that
 * have no column and go to the side table. Each derived value is built on first use in a local
 * static and shared read-only from then on, so the spans and references handed out stay valid. The
 * remaining functions check an open database against that layout and for damage, count its tests,
 * and set or check the options of records that were read from it.
 */
#include "store/TestTableColumns.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Log.h"
#include "records/RecordFields.h"
#include "records/SpectDataInfo.h"
#include "store/DbConnection.h"
#include "store/DbReader.h"

namespace {

// One column as the schema spells it; both views point at string literals, which live as long as
// the program.
struct ColumnDefinition {
    std::string_view name;
    std::string_view declaredType;  // as stored in the schema; "flaot" and "" included
};

// The stored schema, in order. The odd types of Transmittance and Eir2 are part
// of the files already written and must stay.
constexpr ColumnDefinition kColumns[] = {
    {"ID", "integer primary key AUTOINCREMENT"},
    {"Humi", "varchar"},
    {"Manu", "varchar"},
    {"Operator", "varchar"},
    {"TestDate", "varchar"},
    {"TestTime", "varchar"},
    {"Temperature", "varchar"},
    {"Model", "varchar"},
    {"Remark", "varchar"},
    {"WaveStart", "int"},
    {"WaveEnd", "int"},
    {"Lx", "float"},
    {"L", "float"},
    {"Efc", "float"},
    {"Fl", "float"},
    {"Ee", "float"},
    {"Le", "float"},
    {"Ebh", "float"},
    {"RRatio", "float"},
    {"GRatio", "float"},
    {"BRatio", "float"},
    {"CCT", "float"},
    {"PeakWave", "float"},
    {"HalfWidth", "float"},
    {"x", "float"},
    {"y", "float"},
    {"u", "float"},
    {"v", "float"},
    {"u2", "float"},
    {"v2", "float"},
    {"DominantWave", "float"},
    {"Purity", "float"},
    {"Duv", "float"},
    {"Ri", "blob"},
    {"Ra", "float"},
    {"CentreWave", "float"},
    {"CentroidWave", "float"},
    {"Sdcm", "float"},
    {"Flux", "float"},
    {"Efficiency", "float"},
    {"RadiaFlux", "float"},
    {"Intensity", "float"},
    {"RadiaIntensity", "float"},
    {"PhotonNum", "float"},
    {"fX", "float"},
    {"fY", "float"},
    {"fZ", "float"},
    {"fTlci", "float"},
    {"IntegTime", "float"},
    {"VPeak", "float"},
    {"VDark", "float"},
    {"VDarkDAC", "float"},
    {"SignalP", "float"},
    {"Voltage", "float"},
    {"Current", "float"},
    {"Power", "float"},
    {"Pf", "float"},
    {"SP", "float"},
    {"Rf", "float"},
    {"Rg", "float"},
    {"SN", "int"},
    {"BarCode", "varchar"},
    {"SysType", "varchar"},
    {"TestType", "int"},
    {"Eb", "float"},
    {"Ey", "float"},
    {"Er", "float"},
    {"ErbRatio", "float"},
    {"PAR", "float"},
    {"PPFD", "float"},
    {"YPFD", "float"},
    {"EchA", "float"},
    {"EchB", "float"},
    {"Ep", "float"},
    {"Freq", "float"},
    {"MD", "float"},
    {"fPF", "float"},
    {"FI", "float"},
    {"FlickerData", "blob"},
    {"Spect1nmData", "blob"},
    {"ESuv", "float"},
    {"Euvc", "float"},
    {"Euvb", "float"},
    {"Euva", "float"},
    {"Euv", "float"},
    {"Eg", "float"},
    {"Eir", "float"},
    {"Transmittance", "flaot"},
    {"Absorptivity", "float"},
    {"T_UV", "float"},
    {"T_G", "float"},
    {"T_B", "float"},
    {"T_R", "float"},
    {"T_IR", "float"},
    {"CustomTransmittance", "float"},
    {"CustomAbsorptivity", "float"},
    {"CIE_L", "float"},
    {"CIE_a", "float"},
    {"CIE_b", "float"},
    {"CIE_C", "float"},
    {"CIE_H", "float"},
    {"Red", "float"},
    {"Green", "float"},
    {"Blue", "float"},
    {"CutOffWave", "float"},
    {"B_Tmax", "float"},
    {"B_Rg", "float"},
    {"Ebi", "float"},
    {"Bek", "float"},
    {"PPFD_UV", "float"},
    {"PPFD_B", "float"},
    {"PPFD_G", "float"},
    {"PPFD_R", "float"},
    {"PPFD_FR", "float"},
    {"PPFD_IR", "float"},
    {"Kppfv", "float"},
    {"PPE", "float"},
    {"Erfr", "float"},
    {"EREG", "float"},
    {"EBEG", "float"},
    {"Eir1", "float"},
    {"Eir2", ""},
    {"Ese", "float"},
    {"Erc", "float"},
    {"Erce", "float"},
    {"Ec12", "float"},
    {"Erg", "float"},
    {"Ebg", "float"},
    {"Ircp", "float"},
    {"CLa", "float"},
    {"CS", "float"},
    {"EML", "float"},
    {"Eeml", "float"},
    {"Gp", "float"},
    {"DLI", "float"},
    {"CLI", "float"},
    {"EmlRatio", "float"},
    {"EdiLx", "float"},
    {"CQS", "float"},
    {"SSI", "float"},
    {"x10", "float"},
    {"y10", "float"},
    {"C_LUX", "float"},
    {"CPFD", "float"},
    {"CPFD_UV", "float"},
    {"CPFD_B", "float"},
    {"CPFD_G", "float"},
    {"CPFD_R", "float"},
    {"Ver", "int"},
};

// ID is told by its name, since its declared type equals none of those compared below. What
// matches nothing is a Float: that is how Transmittance ("flaot") and Eir2 (no type) become float
// columns without a case of their own.
ColumnKind KindOf(const ColumnDefinition& column)
{
    if (column.name == "ID")
        return ColumnKind::Id;
    if (column.declaredType == "varchar")
        return ColumnKind::Text;
    if (column.declaredType == "int")
        return ColumnKind::Int;
    if (column.declaredType == "blob")
        return ColumnKind::Blob;
    return ColumnKind::Float;
}

// The type a record field must have to be tied to a column of this kind. A blob column holds an
// array of floats. Id would fall to Float here, but BuildColumns does not ask for it.
FieldType FieldTypeOf(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Text:
        return FieldType::Text;
    case ColumnKind::Int:
        return FieldType::Int;
    case ColumnKind::Blob:
        return FieldType::FloatArray;
    default:
        return FieldType::Float;
    }
}

// Ties every column but ID to its field in the registry. A missing field or one of another type
// throws, so a schema and a registry that no longer agree stop at the first use of the columns
// instead of storing values in the wrong form.
std::vector<TestTableColumn> BuildColumns()
{
    std::vector<TestTableColumn> columns;
    for (const ColumnDefinition& def : kColumns) {
        TestTableColumn column;
        column.name = CString(def.name);
        column.kind = KindOf(def);
        column.field = nullptr;
        column.blobBytes = 0;
        column.repeatsAnother = false;
        // Erfr has always been stored from PPE, under the parameter ":ERFR".
        const bool erfr = def.name == "Erfr";
        // Other columns take their own name after a colon, Humi giving ":Humi". SQLite matches
        // parameter names by exact case, so code that binds has to use this text rather than build
        // its own.
        column.parameter = erfr ? CString(u":ERFR") : CString(u":") + column.name;
        column.repeatsAnother = erfr;
        if (column.kind != ColumnKind::Id) {
            column.field = FindRecordField(erfr ? "PPE" : def.name);
            if (column.field == nullptr || column.field->type != FieldTypeOf(column.kind))
                throw std::logic_error("kolm_test_data column without a matching record field: " +
                                       std::string(def.name));
            // The field counts floats, the column bytes: a field of 15 floats gives 60.
            if (column.kind == ColumnKind::Blob)
                column.blobBytes = static_cast<int>(column.field->count * sizeof(float));
        }
        columns.push_back(std::move(column));
    }
    return columns;
}

}  // namespace

std::span<const TestTableColumn> TestTableColumns()
{
    // Initialised once even when threads race for the first call; if BuildColumns throws, the next
    // call tries again.
    static const std::vector<TestTableColumn> columns = BuildColumns();
    return columns;
}

// "if not exists" leaves a table that is already there as it is, whatever its columns; only
// HasOurColumns tells whether they are ours.
const CString& CreateTestTableStatement()
{
    static const CString text = [] {
        std::string sql = "create table if not exists kolm_test_data(";
        for (const ColumnDefinition& def : kColumns) {
            // Only the first column has the array's own address, so a comma goes before each of
            // the others.
            if (&def != kColumns)
                sql += ',';
            sql += def.name;
            if (!def.declaredType.empty())
                sql.append(" ").append(def.declaredType);
        }
        sql += ')';
        return CString(sql);
    }();
    return text;
}

// The key allows a test one value per name and serves lookups by ID. No foreign key ties ID to
// kolm_test_data, so SQLite does not remove side values along with their test.
const CString& CreateExtraTableStatement()
{
    static const CString text = u"create table if not exists kolm_test_extra("
                                u"ID integer not null,Name varchar not null,Value float,primary key(ID,Name))";
    return text;
}

// Gives "values(NULL,:Humi,:Manu,...)". The NULL stands for ID, the first column, and makes SQLite
// assign the new id; every other value lands by its position alone.
const CString& InsertTestRecordStatement()
{
    static const CString text = [] {
        CString sql = u"insert into kolm_test_data values(NULL";
        for (const TestTableColumn& column : TestTableColumns()) {
            if (column.kind != ColumnKind::Id)
                sql += u',' + column.parameter;
        }
        sql += u')';
        return sql;
    }();
    return text;
}

// Arrays and texts are passed over because the side table's Value is a single number. A scalar
// field added to these two registry groups joins the list by itself, and leaves it once kColumns
// has a column of its name.
std::span<const RecordField* const> ExtraValueFields()
{
    static const std::vector<const RecordField*> fields = [] {
        std::vector<const RecordField*> list;
        for (const RecordField& field : RecordFields()) {
            if ((field.group != FieldGroup::Test && field.group != FieldGroup::Options) || field.count != 1 ||
                (field.type != FieldType::Float && field.type != FieldType::Int))
                continue;
            const bool hasColumn = std::any_of(std::begin(kColumns), std::end(kColumns),
                                               [&](const ColumnDefinition& def) { return def.name == field.name; });
            if (!hasColumn)
                list.push_back(&field);
        }
        return list;
    }();
    return fields;
}

// Null for a name that is no side value, a column's name included. The map's keys are views of the
// registry's names and do not copy them.
const RecordField* FindExtraValueField(std::string_view name)
{
    // Looked up for every side value of every test a database load reads.
    static const std::unordered_map<std::string_view, const RecordField*> byName = [] {
        std::unordered_map<std::string_view, const RecordField*> map;
        for (const RecordField* field : ExtraValueFields())
            map.emplace(field->name, field);
        return map;
    }();
    const auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

// Sets all three options whatever the record held, so a reused record does not carry over those of
// the row before. TypeCode must already be read: 25 gives 0, 1, 1 and any other type 0, 0, 0.
void SetDefaultOptions(CSpectDataInfo& record)
{
    const bool type25 = record.TypeCode == 25;
    record.TransmittanceOption = 0;
    record.ReflectanceOption = type25 ? 1 : 0;
    record.SampleModeOption = type25 ? 1 : 0;
}

// False also when the query cannot be run, so false alone does not prove the table missing. Views
// do not count, and the name is compared by exact case.
bool HasTable(DbConnection& connection, const CString& name)
{
    DbReader reader;
    if (!reader.Open(connection, u"select 1 from sqlite_master where type='table' and name=:name") ||
        !reader.BindText(u":name", name))
        return false;
    const bool found = reader.Read() != 0;
    reader.Close();
    return found;
}

// Compares names and order, not declared types, and stops at the first difference.
bool HasOurColumns(DbConnection& connection)
{
    DbReader reader;
    if (!reader.Open(connection, u"pragma table_info(kolm_test_data)"))
        return false;
    const std::span<const TestTableColumn> columns = TestTableColumns();
    std::size_t n = 0;
    bool same = true;
    while (same && reader.Read()) {
        CString name;
        // Column 1 of table_info is the name. The bound is tested first, so a table with more
        // columns than ours ends the loop instead of reading past the span.
        same = n < columns.size() && reader.GetTextAt(1, &name) && name == columns[n].name;
        ++n;
    }
    reader.Close();
    // The count catches a table that is too short: three matching columns leave `same` true but n
    // at 3. A missing table yields no rows and fails here with n at 0.
    if (!same || n != columns.size()) {
        WriteLog(3, u"kolm_test_data has other columns than ours");
        return false;
    }
    // A table made WITHOUT ROWID has no such column, so the query already fails to open and no row
    // has to be read.
    const bool rowIds = reader.Open(connection, u"select rowid from main.kolm_test_data");
    reader.Close();
    if (!rowIds)
        WriteLog(3, u"kolm_test_data has no rowids");
    return rowIds;
}

namespace {

bool PassesFileCheck(DbConnection& connection, const char16_t* pragma)
{
    DbReader reader;
    CString result;
    const bool ok =
        reader.Open(connection, pragma) && reader.Read() && reader.GetTextAt(0, &result) && result == CString(u"ok");
    reader.Close();
    if (!ok)
        WriteLog(3, u"database file damaged: %s", result);
    return ok;
}

}  // namespace

bool PassesQuickCheck(DbConnection& connection) { return PassesFileCheck(connection, u"pragma quick_check(1)"); }

bool PassesIntegrityCheck(DbConnection& connection)
{
    // The prefix confines the check to the main database, leaving out attached ones.
    return PassesFileCheck(connection, u"pragma main.integrity_check(1)");
}

// Every failing step sets -1 again, whatever it left in `count`, so 0 means an empty table that
// was really read.
int CountTests(DbConnection& connection)
{
    DbReader reader;
    int count = -1;
    if (!reader.Open(connection, u"select count(*) from kolm_test_data") || !reader.Read() ||
        !reader.GetIntAt(0, &count))
        count = -1;
    reader.Close();
    return count;
}

// Applies to tests of every type, not only 25: options 0, 1, 1 pass, 0, 2, 1 are refused.
bool ReadableOptions(const CSpectDataInfo& record)
{
    const int options[] = {record.TransmittanceOption, record.ReflectanceOption, record.SampleModeOption};
    if (std::ranges::all_of(options, [](int option) { return option == 0 || option == 1; }))
        return true;
    WriteLog(3, u"record %d refused: type-25 options %d %d %d", record.ID, options[0], options[1], options[2]);
    return false;
}

// The kept records move up in their order and the tail is cut off; those before `first` are not
// touched. `first` may equal the size, which changes nothing, but must not exceed it.
void DropRowsOfUnreadableOptions(std::vector<CSpectDataInfo>& records, std::size_t first)
{
    const auto from = records.begin() + static_cast<std::ptrdiff_t>(first);
    records.erase(std::remove_if(from, records.end(), [](const CSpectDataInfo& r) { return !ReadableOptions(r); }),
                  records.end());
}
