#pragma once
// Which test a value of the ID column of kolm_test_data names: one rule for
// every reader of a test table, the loader and Open Database alike. Our own
// tables hold their ids as rowids, integers; a table of other column types
// may hold them as reals or as text, in any form. A value names the test n,
// n from 1 to 2147483647 (a record's ID), when it is the integer n, a real
// equal to n, or a text of exactly n's decimal digits: no sign, space,
// leading zero, point or exponent, each of which would let two texts, or a
// text and a fraction, name one test. Any other value (any other text, a
// fraction, a number out of that range, a blob, null) names none.

struct sqlite3;

// The largest id a test can have: a record's ID is 32 bits.
inline constexpr int kLargestTestId = 2147483647;

// The rule in SQL, applied to a row's ID: the test's id, or null where the
// row names none. Every connection of ours knows it (DbConnection).
inline constexpr char16_t kTestIdOfRow[] = u"kolm_test_id(ID)";
// Makes the rule known to the connection as kolm_test_id(value).
bool DeclareTestIdFunction(sqlite3* db);
