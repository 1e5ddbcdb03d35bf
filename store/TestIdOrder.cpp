#include "store/TestIdOrder.h"

#include <string>

#include "store/DbConnection.h"
#include "store/DbReader.h"
#include "store/StoredTestId.h"

namespace {

// The ID is the rowid where it is the table's one key column and SQLite made
// no index for that key: a rowid table keeps any other key in an index of
// its own, and so does a table without rowids.
constexpr const char16_t* kIdIsRowId =
    u"select (select count(*) from pragma_table_info('kolm_test_data','main') where pk>0)=1 "
    u"and exists(select 1 from pragma_table_info('kolm_test_data','main') where name='ID' and pk=1) "
    u"and not exists(select 1 from pragma_index_list('kolm_test_data','main') where origin='pk')";

}  // namespace

TestIdOrder::TestIdOrder(DbConnection& connection)
{
    DbReader reader;
    int byRowId = 0;
    m_byRowId = reader.Open(connection, kIdIsRowId) && reader.Read() && reader.GetIntAt(0, &byRowId) && byRowId == 1;
    reader.Close();
}

const char16_t* TestIdOrder::Id() const { return m_byRowId ? u"ID" : kTestIdOfRow; }

CString TestIdOrder::Between(const CString& from, const CString& to) const
{
    return CString(Id()) + u" between " + from + u" and " + to;
}

CString TestIdOrder::From(const CString& from) const
{
    static const CString largest = CString(std::to_string(kLargestTestId));
    return Between(from, largest);
}

const CString& TestIdOrder::Order() const
{
    static const CString byRowId = u"ID";
    // typeof orders integer, real, text by their names.
    static const CString byRule = CString(kTestIdOfRow) + u",typeof(ID),rowid";
    return m_byRowId ? byRowId : byRule;
}

CString TestIdOrder::Select(const CString& columns, const CString& condition) const
{
    return u"select " + columns + u" from kolm_test_data where " + condition + u" order by " + Order();
}
