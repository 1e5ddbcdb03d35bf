#include "control/PendingReadingQueue.h"

#include <algorithm>

bool PendingReadingQueue::Any(const std::function<bool(const CSpectDataInfo&)>& test) const
{
    return std::any_of(m_readings.begin(), m_readings.end(), test);
}

void PendingReadingQueue::Add(const CSpectDataInfo& reading)
{
    m_readings.push_back(reading);
    ++m_listed;
    m_currentPending = true;
}

PendingReadingQueue::Stored PendingReadingQueue::TakeOldest(std::size_t rows)
{
    Stored stored;
    if (m_readings.size() == m_listed) {
        stored.row = rows - m_listed;
        --m_listed;
    }
    stored.current = m_readings.size() == 1 && m_currentPending;
    if (stored.current)
        m_currentPending = false;
    m_readings.pop_front();
    return stored;
}

bool PendingReadingQueue::DeleteRows(const std::vector<std::size_t>& deleted, std::size_t rows)
{
    // The newest, when listed, is the last row.
    const bool currentGoes = m_currentPending && m_listed > 0 && !deleted.empty() && deleted.back() + 1 == rows;
    // In ascending order: a reading's place counted from the end stays while
    // those before it go.
    for (auto row = std::lower_bound(deleted.begin(), deleted.end(), rows - m_listed); row != deleted.end(); ++row) {
        m_readings.erase(m_readings.end() - static_cast<std::ptrdiff_t>(rows - *row));
        --m_listed;
    }
    if (currentGoes)
        m_currentPending = false;
    return currentGoes;
}

void PendingReadingQueue::Clear()
{
    m_readings.clear();
    m_listed = 0;
    m_currentPending = false;
}
