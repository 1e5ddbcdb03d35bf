#include "store/FileLook.h"

bool FileLook::operator==(const FileLook& other) const
{
    return device == other.device && inode == other.inode && size == other.size &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

std::optional<FileLook> LookAt(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileLook{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}
