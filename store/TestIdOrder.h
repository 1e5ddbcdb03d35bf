#pragma once
// How the rows of a connection's kolm_test_data are read as the tests they
// hold (StoredTestId): in the order of their ids, and of the rows that name
// one id only the first counts, one stored as an integer before a real
// before a text, and of equal values the one stored first. A table whose ID
// is its rowid, as ours are, holds each id once as an integer and is read
// by it as fast as by rowid; any other is read by the rule.
#include "platform/CString.h"

class DbConnection;

class TestIdOrder {
public:
    // Of the table in the connection's main database, which has rowids
    // (HasOurColumns). Where that cannot be found, the table is read by the rule.
    explicit TestIdOrder(DbConnection& connection);

    // Whether the table's ID is its rowid.
    bool ByRowId() const { return m_byRowId; }
    // The SQL of a row's test id; where the ID is the rowid, only a value in
    // Between's range is one.
    const char16_t* Id() const;
    // An SQL condition: the row names a test whose id is from `from` to `to`
    // (SQL expressions, such as parameters), or from `from` on.
    CString Between(const CString& from, const CString& to) const;
    CString From(const CString& from) const;
    // The SQL terms of the rows' order.
    const CString& Order() const;
    // A query of the `columns` of the table's rows that meet `condition`, in that order.
    CString Select(const CString& columns, const CString& condition) const;

private:
    bool m_byRowId = false;
};
