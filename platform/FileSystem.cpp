#include "platform/FileSystem.h"

#include "runtime/RuntimeError.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace velomark {

bool FileSystem::FileExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool FileSystem::FolderExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

std::vector<std::uint8_t> FileSystem::ReadAllBytes(const std::string& path)
{
    if (!FileExists(path))
        RuntimeError::raise(err::FileNotFound);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        RuntimeError::raise(err::PathFileAccess);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        RuntimeError::raise(err::PathFileAccess);
    return bytes;
}

std::string FileSystem::ReadAllText(const std::string& path)
{
    const auto bytes = ReadAllBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

std::string FileSystem::ProgramFolder()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::filesystem::current_path(ec).string();
    return exe.parent_path().string();
}

} // namespace velomark
