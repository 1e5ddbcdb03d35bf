#include "store/SideValueScan.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "records/RecordFields.h"
#include "records/SpectDataInfo.h"
#include "store/DbReader.h"
#include "store/TestTableColumns.h"

namespace {

// Rows read between two hand-overs to the tests' reader.
constexpr std::size_t kRowsPerStep = 4096;

}  // namespace

std::int32_t ReadSideValueBits(DbReader& reader, int index, const RecordField& field)
{
    if (field.type == FieldType::Int) {
        int value = 0;
        return reader.GetWholeIntAt(index, &value) ? value : kDamagedSideInt;
    }
    float value = 0;
    reader.GetFloatAt(index, &value);
    return std::bit_cast<std::int32_t>(value);
}

void SetSideValue(CSpectDataInfo& record, const RecordField& field, std::int32_t bits)
{
    FieldRef ref = field.Ref(record);
    if (field.type == FieldType::Int)
        *std::get<int*>(ref) = bits;
    else
        *std::get<float*>(ref) = std::bit_cast<float>(bits);
}

bool ReadSideValueRows(DbReader& reader, std::vector<SideValue>& values, std::size_t maxRows)
{
    // Every test has the same names in the same order: the field of the name
    // at the same place in the test before is nearly always the one.
    std::vector<std::pair<std::string, const RecordField*>> fieldAt;
    std::size_t place = 0;
    int lastId = 0;
    for (std::size_t row = 0; row < maxRows; ++row) {
        if (!reader.Read())
            return false;
        SideValue value{};
        std::string_view name;
        reader.GetIntAt(0, &value.id);
        if (!reader.GetUtf8At(1, &name))
            continue;
        place = fieldAt.empty() || value.id != lastId ? 0 : place + 1;
        lastId = value.id;
        if (place == fieldAt.size())
            fieldAt.emplace_back(std::string(name), FindExtraValueField(name));
        else if (fieldAt[place].first != name)
            fieldAt[place] = {std::string(name), FindExtraValueField(name)};
        value.field = fieldAt[place].second;
        if (value.field == nullptr)
            continue;
        value.bits = ReadSideValueBits(reader, 2, *value.field);
        values.push_back(value);
    }
    return true;
}

void GiveSideValues(std::span<const SideValue> values, int afterId, int lastId, std::vector<CSpectDataInfo>& records,
                    std::size_t first)
{
    // Both walks go up by id: each side value finds its record by advancing.
    auto value = std::ranges::upper_bound(values, afterId, {}, &SideValue::id);
    std::size_t at = first;
    for (; value != values.end() && value->id <= lastId; ++value) {
        while (at < records.size() && records[at].ID < value->id)
            ++at;
        if (at == records.size())
            break;
        if (records[at].ID != value->id)
            continue;
        SetSideValue(records[at], *value->field, value->bits);
    }
}

SideValueScan::SideValueScan(const CString& path)
{
    // Every test stored up to the largest id now has its side values in the
    // table: they are written in the test's own transaction.
    DbReader reader;
    int rows = 0;
    if (!m_connection.Connect(path, CString(), false) ||
        !reader.Open(m_connection, u"select max(ID), (select count(*) from kolm_test_extra) from kolm_test_data") ||
        !reader.Read() || !reader.GetIntAt(0, &m_coversUpTo) || !reader.GetIntAt(1, &rows) || !reader.Close()) {
        m_coversUpTo = std::numeric_limits<int>::max();
        m_failed = true;
        m_done = true;
        return;
    }
    m_values.reserve(std::size_t(std::max(rows, 0)));
    m_thread = std::thread([this] { Run(); });
}

SideValueScan::~SideValueScan()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void SideValueScan::Run()
{
    DbReader reader;
    const bool opened = reader.Open(m_connection, u"select ID,Name,Value from kolm_test_extra");
    // In the table's order the ids go up, so once a larger id is read every
    // smaller one is complete; a row out of that order makes the reader wait
    // for the whole pass and a sort.
    bool inOrder = true;
    int largest = std::numeric_limits<int>::min();
    std::vector<SideValue> chunk;
    bool more = opened;
    while (more && !m_stop) {
        more = ReadSideValueRows(reader, chunk, kRowsPerStep);
        for (const SideValue& value : chunk) {
            inOrder = inOrder && value.id >= largest;
            largest = std::max(largest, value.id);
        }
        Publish(chunk, inOrder, largest > std::numeric_limits<int>::min() ? largest - 1 : 0);
    }
    reader.Close();
    m_connection.Close();
    std::lock_guard lock(m_mutex);
    if (!inOrder)
        std::ranges::stable_sort(m_values, {}, &SideValue::id);
    m_failed = !opened || m_stop;
    m_done = true;
    m_changed.notify_all();
}

void SideValueScan::Publish(std::vector<SideValue>& chunk, bool inOrder, int readUpTo)
{
    {
        std::lock_guard lock(m_mutex);
        m_values.insert(m_values.end(), chunk.begin(), chunk.end());
        m_inOrder = inOrder;
        m_readUpTo = readUpTo;
    }
    chunk.clear();
    m_changed.notify_all();
}

bool SideValueScan::Give(int afterId, int lastId, std::vector<CSpectDataInfo>& records, std::size_t first)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_done || (m_inOrder && m_readUpTo >= lastId); });
    if (m_failed)
        return false;
    GiveSideValues(m_values, afterId, lastId, records, first);
    return true;
}
