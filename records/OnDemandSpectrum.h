#pragma once
// A 1 nm spectrum (element i at the record's WaveStart + i nm) that takes
// memory only once a value is written into it, for values the program derives
// for a chart: a record that was never drawn carries no buffer. A value never
// written reads 0. Copies are deep; a copy of an empty one is empty.

#include <cstddef>
#include <memory>

class OnDemandSpectrum {
public:
    static constexpr std::size_t kSize = 901;

    OnDemandSpectrum() = default;
    OnDemandSpectrum(const OnDemandSpectrum& other);
    OnDemandSpectrum& operator=(const OnDemandSpectrum& other);
    OnDemandSpectrum(OnDemandSpectrum&&) noexcept = default;
    OnDemandSpectrum& operator=(OnDemandSpectrum&&) noexcept = default;

    static constexpr std::size_t size() { return kSize; }
    bool HasValues() const { return m_values != nullptr; }

    float operator[](std::size_t i) const { return m_values ? m_values[i] : 0.0f; }
    // Makes the buffer, all 0, on first use.
    float& operator[](std::size_t i) { return Values()[i]; }

    // Elements first .. last - 1 take the source's values. From a source
    // without values they read 0 afterwards, and a buffer left holding only
    // zeros is given back, so copying a never-drawn record empties the buffer.
    void CopyRange(const OnDemandSpectrum& source, std::size_t first, std::size_t last);

private:
    // The buffer, made all 0 on first use.
    float* Values();

    std::unique_ptr<float[]> m_values;
};
