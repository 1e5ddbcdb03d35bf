/*
 * Takes a file's look with a single stat call and compares two looks field by field, the
 * modification time down to its nanoseconds.
 */
#include "store/FileLook.h"

bool FileLook::operator==(const FileLook& other) const
{
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

std::optional<FileLook> LookAt(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileLook{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}
