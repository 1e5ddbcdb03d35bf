#pragma once
// An owned byte buffer for blob values bound to or read from the database.

#include <cstdint>

class DbBlob {
public:
    DbBlob() = default;
    ~DbBlob();
    DbBlob(const DbBlob&) = delete;
    DbBlob& operator=(const DbBlob&) = delete;

    // Replaces the content with a copy of `size` bytes. A null `data` keeps the
    // old content and returns 0; so does a negative size or a failed allocation
    // (the blob is then empty).
    int Assign(const void* data, int size);
    void Free();

    const uint8_t* Data() const { return m_data; }
    int Size() const { return m_size; }

private:
    uint8_t* m_data = nullptr;
    int m_size = 0;
};
