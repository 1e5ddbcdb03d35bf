/*
 * Keeps one heap buffer and its length; Assign frees the old buffer before copying, so its data
 * must not point into this blob.
 */
#include "store/DbBlob.h"

#include <cstring>
#include <new>

DbBlob::~DbBlob() { Free(); }

int DbBlob::Assign(const void* data, int size)
{
    if (data == nullptr || size < 0)
        return 0;
    Free();
    // An empty value still gets a byte, so Data() is not null and it binds as an empty blob, not
    // as NULL.
    m_data = new (std::nothrow) uint8_t[size > 0 ? size : 1];
    if (m_data == nullptr)
        return 0;
    if (size > 0)
        std::memcpy(m_data, data, size);
    m_size = size;
    return 1;
}

void DbBlob::Free()
{
    delete[] m_data;
    m_data = nullptr;
    m_size = 0;
}
