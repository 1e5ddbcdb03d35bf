#pragma once
// Direct SQLite access for checking what the code under test wrote, without
// going through the code under test.

#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

class RawSqlite {
public:
    explicit RawSqlite(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path);
        // As any reader beside the program: a lock the program holds for a
        // moment (a log being recovered or checkpointed) is waited for.
        sqlite3_busy_timeout(m_db, 10000);
    }
    ~RawSqlite() { sqlite3_close(m_db); }
    RawSqlite(const RawSqlite&) = delete;
    RawSqlite& operator=(const RawSqlite&) = delete;

    void Exec(const std::string& sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::string message = error ? error : "";
            sqlite3_free(error);
            throw std::runtime_error(sql + ": " + message);
        }
    }

    // Every row of the query, each column as text ("NULL" for null).
    std::vector<std::vector<std::string>> Rows(const std::string& sql)
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sql + ": " + sqlite3_errmsg(m_db));
        std::vector<std::vector<std::string>> rows;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const unsigned char* text = sqlite3_column_text(stmt, i);
                row.push_back(text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt, i))
                                   : std::string("NULL"));
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
        return rows;
    }

    std::string Value(const std::string& sql)
    {
        auto rows = Rows(sql);
        if (rows.empty() || rows[0].empty())
            throw std::runtime_error("no value: " + sql);
        return rows[0][0];
    }

    std::vector<unsigned char> Blob(const std::string& sql)
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sql + ": " + sqlite3_errmsg(m_db));
        std::vector<unsigned char> bytes;
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            auto data = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, 0));
            bytes.assign(data, data + sqlite3_column_bytes(stmt, 0));
        }
        sqlite3_finalize(stmt);
        return bytes;
    }

    sqlite3* Handle() { return m_db; }

private:
    sqlite3* m_db = nullptr;
};
