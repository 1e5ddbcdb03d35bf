#pragma once
// Another program holding a database file's write lock (a database viewer's
// "write changes", BEGIN IMMEDIATE in sqlite3) until it lets go: the
// program's writes to that file are refused meanwhile, its reads are not.
#include <string>

#include "tests/support/RawSqlite.h"

class OtherProgramWrites {
public:
    explicit OtherProgramWrites(const std::string& file) : m_raw(file) { m_raw.Exec("begin immediate"); }
    // Its connection closes, and with it the lock, when it is destroyed.
    void LetGo()
    {
        if (m_holding)
            m_raw.Exec("commit");
        m_holding = false;
    }

private:
    RawSqlite m_raw;
    bool m_holding = true;
};
