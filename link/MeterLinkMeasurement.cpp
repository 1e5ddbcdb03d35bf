// Reading a measurement and the flicker waveform into a record.

#include "link/MeterLink.h"
#include "records/DecodeMeasurement.h"

#include <array>
#include <memory>
#include <span>

namespace {

// A body that cannot be decoded is a failed read, so the caller retries it
// instead of storing a record of zeros.
int DecodeBody(int readResult, const CMeterLink::ReplyBuffer& body, int length, CSpectDataInfo& record)
{
    if (readResult != 0)
        return readResult;
    return DecodeMeasurement(std::span<const BYTE>(body.data(), static_cast<size_t>(length)), record) ? 0 : -1;
}

}  // namespace

int CMeterLink::ReadMeasurement(CSpectDataInfo& record)
{
    std::lock_guard lock(m_mutex);
    auto body = std::make_unique<ReplyBuffer>();
    int length = 0;
    const int r = ReadMeasurementRaw(*body, length);
    return DecodeBody(r, *body, length, record);
}

int CMeterLink::ReadMeasurementFramed(CSpectDataInfo& record)
{
    std::lock_guard lock(m_mutex);
    auto body = std::make_unique<ReplyBuffer>();
    int length = 0;
    const int r = ReadMeasurementRawFramed(*body, length);
    return DecodeBody(r, *body, length, record);
}

int CMeterLink::ReadFlickerWaveform(CSpectDataInfo& record)
{
    std::lock_guard lock(m_mutex);
    std::array<BYTE, kFlickerBytes> data;
    const int r = ReadFlickerRaw(data);
    if (r != 0)
        return r;
    return UnpackFlickerWords(data, record) ? 0 : -1;
}
