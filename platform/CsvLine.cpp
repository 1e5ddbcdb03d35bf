/*
 * Builds CSV text at the end of the caller's string, sending each field of a line through the
 * quoting step.
 */
#include "CsvLine.h"

void AppendCsvField(std::u16string& out, std::u16string_view field)
{
    if (field.find_first_of(u",\"\r\n") == std::u16string_view::npos) {
        out += field;
        return;
    }
    // The field a"b comes out as "a""b", quotes included.
    out += u'"';
    for (const char16_t c : field) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
}

void AppendCsvLine(std::u16string& out, const std::vector<CString>& fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += u',';
        AppendCsvField(out, fields[i].str());
    }
    out += u"\r\n";
}
