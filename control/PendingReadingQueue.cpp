/*
 * Keeps a deque of readings and two positions that each removal must correct: how many of the
 * newest are listed, and the place of the current record. Readings enter at the back; they leave
 * at the front when stored, or from their listed rows when deleted. Rows and places are matched by
 * counting from the end.
 */
#include "control/PendingReadingQueue.h"

#include <algorithm>

bool PendingReadingQueue::Any(const std::function<bool(const CSpectDataInfo&)>& test) const
{
    return std::any_of(m_readings.begin(), m_readings.end(), test);
}

bool PendingReadingQueue::Lists(std::size_t row, std::size_t rows) const
{
    // With 10 rows and m_listed 3, rows 7 to 9 are pending. Testing row < rows first keeps the
    // unsigned subtraction from wrapping.
    return row < rows && rows - row <= m_listed;
}

void PendingReadingQueue::Add(const CSpectDataInfo& reading)
{
    m_readings.push_back(reading);
    ++m_listed;
    m_current = m_readings.size() - 1;
}

void PendingReadingQueue::MadeCurrent(std::size_t row, std::size_t rows)
{
    // With 5 readings and 10 rows, row 8 is place 5 - 2 = 3.
    if (Lists(row, rows))
        m_current = m_readings.size() - (rows - row);
}

PendingReadingQueue::Stored PendingReadingQueue::TakeOldest(std::size_t rows)
{
    Stored stored;
    // Equal counts mean that even the oldest is listed, on the first pending row: 10 rows with 3
    // listed give row 7. The queue must not be empty here.
    if (m_readings.size() == m_listed) {
        stored.row = rows - m_listed;
        --m_listed;
    }
    stored.current = m_current == 0u;
    if (m_current)
        m_current = stored.current ? std::nullopt : std::optional(*m_current - 1);
    m_readings.pop_front();
    return stored;
}

bool PendingReadingQueue::DeleteRows(const std::vector<std::size_t>& deleted, std::size_t rows)
{
    bool currentGoes = false;
    // In ascending order: a reading's place counted from the end stays while
    // those before it go.
    for (auto row = std::lower_bound(deleted.begin(), deleted.end(), rows - m_listed); row != deleted.end(); ++row) {
        const std::size_t place = m_readings.size() - (rows - *row);
        if (m_current && *m_current == place) {
            currentGoes = true;
            m_current.reset();
        } else if (m_current && *m_current > place) {
            --*m_current;
        }
        m_readings.erase(m_readings.begin() + static_cast<std::ptrdiff_t>(place));
        --m_listed;
    }
    return currentGoes;
}

void PendingReadingQueue::Clear()
{
    m_readings.clear();
    m_listed = 0;
    m_current.reset();
}
