/*
 * Registers an SQL function that turns one SQLite value into a test id. TestIdFunction passes the
 * value to TestIdOf, which decides by its storage class and leaves text to TestIdOfText. A value
 * naming no test becomes SQL null, not an error, so the statement runs on.
 */
#include "store/StoredTestId.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace {

std::optional<int> TestIdOfText(std::string_view text)
{
    // Ten characters is the length of 2147483647, so the sum below stays under 10^10 and cannot
    // overflow 64 bits.
    if (text.empty() || text.size() > 10 || text.front() < '1' || text.front() > '9')
        return std::nullopt;
    std::int64_t id = 0;
    for (const char digit : text) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        id = id * 10 + (digit - '0');
    }
    if (id > kLargestTestId)
        return std::nullopt;
    return static_cast<int>(id);
}

std::optional<int> TestIdOf(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 id = sqlite3_value_int64(value);
        if (id < 1 || id > kLargestTestId)
            return std::nullopt;
        return static_cast<int>(id);
    }
    case SQLITE_FLOAT: {
        const double id = sqlite3_value_double(value);
        // The negated range also refuses a NaN, and keeps the cast below within int: 7.0 gives 7,
        // 7.5 none.
        if (!(id >= 1 && id <= double(kLargestTestId)) || std::trunc(id) != id)
            return std::nullopt;
        return static_cast<int>(id);
    }
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        if (text == nullptr)
            return std::nullopt;
        // Asked for after the text, the byte count is that of its UTF-8 form.
        return TestIdOfText(std::string_view(text, std::size_t(sqlite3_value_bytes(value))));
    }
    default:
        return std::nullopt;
    }
}

void TestIdFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    if (const std::optional<int> id = TestIdOf(values[0]))
        sqlite3_result_int(context, *id);
    else
        sqlite3_result_null(context);
}

}  // namespace

bool DeclareTestIdFunction(sqlite3* db)
{
    // Only our own statements call it, never a file's schema (its views,
    // triggers or indexes).
    return sqlite3_create_function_v2(db, "kolm_test_id", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
                                      nullptr, TestIdFunction, nullptr, nullptr, nullptr) == SQLITE_OK;
}
