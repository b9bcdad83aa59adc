/*
 * Turns a KeySnapshot tree into REGEDIT4 text and replaces a file with given text. render writes
 * the header and recurses through appendKey, which writes each key's header, its values and then
 * its subkeys under their full paths. appendValue picks a quoted string, dword or hex form for
 * each value. writeFile fills and flushes a new file beside the target and renames it over the
 * target.
 */
#include "RegExporter.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hivelink {

namespace {

constexpr const char* kNewLine = "\r\n";
// Hex data lines are wrapped before they grow past this many characters.
constexpr std::size_t kLineWidth = 77;

std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

// column is the width of the current line so far, counted from the start of the value's line.
// After each comma that brings it to kLineWidth or more, the line ends with "\" and the next one
// starts with two spaces. Each byte adds 3 characters ("ab,"). From column 8 (`"a"=hex:`), the
// first wrap therefore follows the 23rd byte (8 + 23×3 = 77). No comma or wrap follows the last
// byte.
void appendHex(std::string& out, std::size_t column, const std::vector<std::uint8_t>& data)
{
    static constexpr char digits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < data.size(); ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 0x0F];
        column += 2;
        if (i + 1 < data.size()) {
            out += ',';
            ++column;
            if (column >= kLineWidth) {
                out += '\\';
                out += kNewLine;
                out += "  ";
                column = 2;
            }
        }
    }
}

// A REG_SZ value is written as a quoted string when that reads back as the
// same text: no NUL (but an optional final one), no line break.
bool plainText(const std::vector<std::uint8_t>& data, std::string_view& text)
{
    // text points into data, so it is valid only while data is.
    text = std::string_view(reinterpret_cast<const char*>(data.data()), data.size());
    if (!text.empty() && text.back() == '\0')
        text.remove_suffix(1);
    return text.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos;
}

void appendValue(std::string& out, const StoredValue& value)
{
    const std::size_t lineStart = out.size();
    out += value.name.empty() ? std::string("@") : quoted(value.name);
    out += '=';
    std::string_view text;
    if (value.type == REG_SZ && plainText(value.data, text)) {
        out += quoted(text);
    } else if (value.type == REG_DWORD && value.data.size() == 4) {
        // The value is little-endian: bytes 01 02 00 00 give "dword:00000201". The top byte is
        // widened to unsigned before the 24-bit shift, so it never shifts into the sign bit of
        // int.
        const std::uint32_t number = value.data[0] | value.data[1] << 8 | value.data[2] << 16
            | static_cast<std::uint32_t>(value.data[3]) << 24;
        char digits[16];
        std::snprintf(digits, sizeof digits, "%08x", number);
        out += "dword:";
        out += digits;
    } else {
        if (value.type == REG_BINARY) {
            out += "hex:";
        } else {
            char prefix[24];
            std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(value.type));
            out += prefix;
        }
        appendHex(out, out.size() - lineStart, value.data);
    }
    out += kNewLine;
}

void appendKey(std::string& out, const std::string& path, const KeySnapshot& key)
{
    out += '[';
    out += path;
    out += ']';
    out += kNewLine;
    for (const auto& value : key.values)
        appendValue(out, value);
    // A blank line ends the key's values. Its subkeys follow depth first, each under its full
    // path.
    out += kNewLine;
    for (const auto& subkey : key.subkeys)
        appendKey(out, path + '\\' + subkey.name, subkey);
}

std::string systemError(const std::string& what, const std::string& path)
{
    return what + " \"" + path + "\": " + std::strerror(errno);
}

} // namespace

std::string RegExporter::render(const std::string& keyPath, const KeySnapshot& tree)
{
    std::string out = "REGEDIT4";
    out += kNewLine;
    out += kNewLine;
    appendKey(out, keyPath, tree);
    return out;
}

bool RegExporter::writeFile(const std::string& path, std::string_view content, std::string& error)
{
    static std::atomic<unsigned> counter = 0;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        // The process id and the atomic counter keep the names of other processes and threads
        // apart. O_EXCL refuses a name that is taken, and such a name is retried until attempt
        // 100.
        temporary = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt >= 100)) {
            error = systemError("cannot create", temporary);
            return false;
        }
    }
    auto abandon = [&](const std::string& message) {
        error = message;
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    };

    for (std::size_t written = 0; written < content.size();) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // systemError reads errno while the argument is built, before abandon's close and
            // unlink can change it.
            return abandon(systemError("cannot write", temporary));
        }
        written += static_cast<std::size_t>(n);
    }
    struct stat old { };
    // The permission bits of an existing regular file are copied to the new file; without one, the
    // new file keeps 0666 less the umask.
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);
    // The data reach the disk before the rename makes them visible under path.
    if (::fsync(fd) != 0)
        return abandon(systemError("cannot write", temporary));
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return abandon(systemError("cannot write", temporary));
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return abandon(systemError("cannot write", path));

    // Make the rename itself last.
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace hivelink
