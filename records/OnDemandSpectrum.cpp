/*
 * Copies spectra while keeping the buffer absent wherever there is nothing but zeros to hold.
 */
#include "records/OnDemandSpectrum.h"

#include <algorithm>

OnDemandSpectrum::OnDemandSpectrum(const OnDemandSpectrum& other)
{
    if (other.m_values) {
        // Left uninitialised because the copy on the next line fills all 901 elements.
        m_values = std::make_unique_for_overwrite<float[]>(kSize);
        std::copy_n(other.m_values.get(), kSize, m_values.get());
    }
}

OnDemandSpectrum& OnDemandSpectrum::operator=(const OnDemandSpectrum& other)
{
    if (this == &other)
        return *this;
    if (!other.m_values) {
        m_values.reset();
        return *this;
    }
    // Values() reuses a buffer that is already there.
    std::copy_n(other.m_values.get(), kSize, Values());
    return *this;
}

float* OnDemandSpectrum::Values()
{
    if (!m_values)
        m_values = std::make_unique<float[]>(kSize);
    return m_values.get();
}

void OnDemandSpectrum::CopyRange(const OnDemandSpectrum& source, std::size_t first, std::size_t last)
{
    // A range past the end is cut: 890 to 1000 copies elements 890 to 900, and an empty or
    // reversed range changes nothing.
    last = std::min(last, kSize);
    if (first >= last)
        return;
    if (source.m_values) {
        std::copy(source.m_values.get() + first, source.m_values.get() + last, Values() + first);
    } else if (m_values) {
        std::fill(m_values.get() + first, m_values.get() + last, 0.0f);
        // The whole buffer is checked, since elements outside the range may still hold values.
        if (std::all_of(m_values.get(), m_values.get() + kSize, [](float v) { return v == 0.0f; }))
            m_values.reset();
    }
}
