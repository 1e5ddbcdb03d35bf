#pragma once
// Text crossing the SQLite boundary: UTF-8 there, UTF-16 CString here.

#include <string_view>

#include "platform/CString.h"

struct sqlite3;

CString DbUtf8ToCString(std::string_view utf8);
// The connection's last SQLite message, or an empty text without a connection.
CString DbErrorMessage(sqlite3* db);
