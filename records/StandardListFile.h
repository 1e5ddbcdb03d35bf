#pragma once
// The files of the colour-standard lists (chromaticity regions, tolerance
// ellipses): a count, then that many items, as GBK text or in an archive.
// Reads are bounded and all or nothing, so a broken file never costs the list
// already held.
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Archive.h"
#include "records/TextScanner.h"

// The items of a text file, or nothing when it cannot be opened or is not a
// complete list of at most maxCount items. readItem(TextScanner&, T&) -> bool.
template <class T, class ReadItem>
std::optional<std::vector<T>> ReadListText(const CString& path, int maxCount, ReadItem readItem)
{
    const auto text = TextScanner::ReadFile(path);
    if (!text)
        return std::nullopt;
    TextScanner in(*text);
    int count = 0;
    if (!in.ReadInt(count) || count < 0 || count > maxCount)
        return std::nullopt;
    std::vector<T> items;
    for (int i = 0; i < count; ++i) {
        T item;
        if (!readItem(in, item))
            return std::nullopt;
        items.push_back(std::move(item));
    }
    return items;
}

// Writes the text as GBK bytes in place of the file (whole or not at all); 1 when
// written, 0 when it cannot be.
int WriteListText(const CString& path, const CString& text);

// What the text reader takes back: a name that is one token of at most
// maxChars characters, and finite numbers. A list holding anything else is
// not written, so a saved file never costs the whole list at the next start.
bool IsListToken(const CString& name, int maxChars);
bool AllFinite(std::initializer_list<float> values);

// The items of an archive: an int32 count, then readItem(CArchive&, T&) for
// each, which throws on a malformed item. A count above maxCount throws; a
// negative one reads as an empty list.
template <class T, class ReadItem>
std::vector<T> ReadListArchive(CArchive& ar, int maxCount, ReadItem readItem)
{
    int count = 0;
    ar >> count;
    if (count > maxCount)
        throw CArchiveException(CArchiveException::badSchema);
    std::vector<T> items;
    for (int i = 0; i < count; ++i) {
        T item;
        readItem(ar, item);
        items.push_back(std::move(item));
    }
    return items;
}
