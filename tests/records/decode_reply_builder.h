#pragma once
// Builds instrument replies and test files byte by byte for the decoding and
// file tests: a 36-byte header, then values placed at literal offsets.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

class ReplyBytes {
public:
    // A zero-filled body of `size` bytes whose header names `model` (up to ten
    // bytes, zero-padded) and carries the firmware version `ver`.
    ReplyBytes(std::string_view model, int ver, std::size_t size) : m_bytes(size, 0)
    {
        std::memcpy(m_bytes.data(), model.data(), std::min<std::size_t>(model.size(), 10));
        m_bytes[10] = static_cast<std::uint8_t>(ver & 0xFF);
        m_bytes[11] = static_cast<std::uint8_t>(ver >> 8 & 0xFF);
        for (int i = 12; i < 36 && i < static_cast<int>(size); ++i)
            m_bytes[i] = static_cast<std::uint8_t>(0xA0 + i);
    }

    ReplyBytes& Float(std::size_t offset, float value)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, 4);
        for (int i = 0; i < 4; ++i)
            m_bytes.at(offset + i) = static_cast<std::uint8_t>(bits >> (8 * i));
        return *this;
    }

    ReplyBytes& Bytes(std::size_t offset, std::string_view text)
    {
        for (std::size_t i = 0; i < text.size(); ++i)
            m_bytes.at(offset + i) = static_cast<std::uint8_t>(text[i]);
        return *this;
    }

    ReplyBytes& Byte(std::size_t offset, std::uint8_t value)
    {
        m_bytes.at(offset) = value;
        return *this;
    }

    std::vector<std::uint8_t>& bytes() { return m_bytes; }
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

inline float FloatAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<std::uint32_t>(bytes.at(offset + i)) << (8 * i);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// A distinct, exactly representable marker for the value placed at an offset.
inline float Marker(std::size_t offset) { return static_cast<float>(offset) + 0.25f; }
