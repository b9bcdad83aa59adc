/*
 * Implements a command-line tool over a settings store laid out like a registry. run upper-cases
 * the command and sorts the remaining arguments into switches and positional arguments inside an
 * Options record. It then resolves the key's root and subpath and dispatches to query, add, remove
 * or exportKey. Each of those that passes its own argument checks opens a RegistryStore at its
 * default path and locates or creates the key, turning any other store result into an exit code
 * and a message through failure. The usage text and the roff manual page are both built from the
 * same kSynopsis, kDetails, kStore and kExitCodes texts, so editing one text changes both outputs.
 */
#include "HivelinkTool.h"

#include "RegExporter.h"
#include "RegistryStore.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>
#include <ostream>

namespace hivelink {

namespace {

// The usage and the manual page are made from these texts. Each text is
// printed as it stands in the usage; the manual page fills its lines.
constexpr const char* kSynopsis[] = {
    "query KEY [/v NAME | /ve]",
    "add KEY [/v NAME | /ve] [/t TYPE] [/s SEPARATOR] [/d DATA] [/f]",
    "delete KEY (/v NAME | /ve) [/f]",
    "export KEY FILE [/y]",
};
// Each entry becomes one paragraph of the manual page; a newline inside an entry is a line break
// in the usage but turns into a space in the manual page, where roff fills the text.
constexpr const char* kDetails[] = {
    "KEY is ROOT\\SUBKEY, ROOT one of HKCR, HKCU, HKLM, HKU or HKEY_CLASSES_ROOT,\n"
    "HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_VELOMARK_DATA.",
    "/v NAME names a value, /ve the key's default value.",
    "TYPE is REG_SZ (the default), REG_EXPAND_SZ, REG_DWORD, REG_BINARY or REG_MULTI_SZ.",
    "DATA of REG_DWORD is a number (decimal or 0x hex), of REG_BINARY hex digits,\n"
    "of REG_MULTI_SZ strings separated by \\0 or by the character given with /s.",
    "export writes KEY and all its subkeys to FILE in the REGEDIT4 format.",
    "/f and /y are accepted for compatibility; nothing is ever asked.",
};
constexpr const char* kStore = "The store is the file named by HIVELINK_STORE, or else hivelink/registry.db\n"
                               "in the user's data folder ($XDG_DATA_HOME or ~/.local/share).";
constexpr const char* kExitCodes = "Exit codes: 0 done, 1 key or value not found, 2 bad usage,\n"
                                   "3 the store or the export file could not be used.";

// Printed for a missing key and a missing value alike, since failure maps both store results to
// it.
constexpr const char* kNotFound = "ERROR: The system was unable to find the specified registry key or value.";
constexpr const char* kDone = "The operation completed successfully.";

// A null shortName means the root can only be matched by its long name, which is why run tests
// shortName for null before comparing it.
struct Root {
    const char* shortName;
    const char* longName;
    HKEY handle;
};

constexpr Root kRoots[] = {
    {"HKCR", "HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},    {"HKCU", "HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKLM", "HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},  {"HKU", "HKEY_USERS", HKEY_USERS},
    {nullptr, "HKEY_VELOMARK_DATA", HKEY_VELOMARK_DATA},
};

struct TypeName {
    const char* name;
    DWORD type;
};

// Serves both directions: typeName maps a stored type to its name, and add maps a /t name back to
// a type, which kAddableTypes then restricts further.
constexpr TypeName kTypes[] = {
    {"REG_NONE", REG_NONE},           {"REG_SZ", REG_SZ},
    {"REG_EXPAND_SZ", REG_EXPAND_SZ}, {"REG_BINARY", REG_BINARY},
    {"REG_DWORD", REG_DWORD},         {"REG_DWORD_BIG_ENDIAN", REG_DWORD_BIG_ENDIAN},
    {"REG_LINK", REG_LINK},           {"REG_MULTI_SZ", REG_MULTI_SZ},
    {"REG_QWORD", REG_QWORD},
};

// The types that add accepts.
constexpr DWORD kAddableTypes[] = {REG_SZ, REG_EXPAND_SZ, REG_BINARY, REG_DWORD, REG_MULTI_SZ};

// Goes through unsigned char so bytes above 127 never reach toupper as negative values; it makes
// commands, switches, root names and type names case-insensitive.
std::string upper(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
    return out;
}

// A type not listed in kTypes, say 255, prints as its upper-case hex number with a prefix, 0xFF.
std::string typeName(DWORD type)
{
    for (const auto& entry : kTypes)
        if (entry.type == type)
            return entry.name;
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(type));
    return text;
}

// Two upper-case digits per byte, high nibble first, with no separators: bytes 0A and FF give
// 0AFF.
std::string hexBytes(const std::vector<std::uint8_t>& data)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const auto byte : data) {
        out += digits[byte >> 4];
        out += digits[byte & 0x0F];
    }
    return out;
}

// Walks from the last byte to the first so that the first byte ends up least significant: bytes 01
// 02 00 00 give 0x0201, which is 513. display only passes 4 or 8 bytes, which fit the 64-bit
// result.
std::uint64_t littleEndian(const std::vector<std::uint8_t>& data)
{
    std::uint64_t number = 0;
    for (std::size_t i = data.size(); i-- > 0;)
        number = number << 8 | data[i];
    return number;
}

// The data as the query shows it.
std::string display(const StoredValue& value)
{
    // Views the raw bytes as characters without copying, so the string types can be searched for
    // NUL.
    const std::string_view bytes(reinterpret_cast<const char*>(value.data.data()), value.data.size());
    switch (value.type) {
    case REG_SZ:
    // A string shows up to its first NUL, or in full if it has none.
    case REG_EXPAND_SZ: return std::string(bytes.substr(0, bytes.find('\0')));
    case REG_MULTI_SZ: {
        // The list ends at its first empty string (the closing NUL).
        std::string out;
        std::size_t start = 0;
        while (start < bytes.size()) {
            // min turns npos into the end of the data, so a last string without a terminator is
            // still shown. Bytes a NUL b NUL NUL display as a\0b, with \0 written as text, the
            // same form add accepts by default.
            const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
            if (end == start)
                break;
            if (!out.empty())
                out += "\\0";
            out += bytes.substr(start, end - start);
            start = end + 1;
        }
        return out;
    }
    // A DWORD or QWORD of the wrong length falls through to the hex form below, as does every
    // other type.
    case REG_DWORD:
        if (value.data.size() == 4)
            return std::to_string(littleEndian(value.data));
        break;
    case REG_QWORD:
        if (value.data.size() == 8)
            return std::to_string(littleEndian(value.data));
        break;
    default: break;
    }
    return hexBytes(value.data);
}

// The empty name is the key's default value and is shown as (Default); the fields are separated by
// four spaces.
void printValue(std::ostream& out, const StoredValue& value)
{
    out << "    " << (value.name.empty() ? std::string("(Default)") : value.name) << "    " << typeName(value.type)
        << "    " << display(value) << '\n';
}

// Accepts an optional leading minus, then decimal digits or 0x/0X hex digits; the value is read
// into 64 bits so that values above 32 bits can be refused by range.
bool parseNumber(const std::string& text, std::uint32_t& number)
{
    std::string_view digits = text;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative)
        digits.remove_prefix(1);
    int base = 10;
    // At least one digit must follow the prefix: a bare 0x stays decimal and then fails at the x.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        base = 16;
    }
    // A second sign after the minus or after the hex prefix is refused here, so --5 and 0x+5 both
    // fail.
    if (digits.empty() || digits.front() == '+' || digits.front() == '-')
        return false;
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    // The whole text must be consumed: 12abc stops at the a and is refused.
    if (error != std::errc() || end != digits.data() + digits.size())
        return false;
    if (negative) {
        // Negative numbers are the DWORD's two's complement, down to the smallest 32-bit integer.
        if (magnitude > 0x80000000u)
            return false;
        // Worked values: -1 gives 0xFFFFFFFF and -2147483648 gives 0x80000000, while -0 gives
        // 0x100000000, which the cast wraps to 0.
        number = static_cast<std::uint32_t>(0x100000000ULL - magnitude);
        return true;
    }
    if (magnitude > 0xFFFFFFFFu)
        return false;
    number = static_cast<std::uint32_t>(magnitude);
    return true;
}

// Odd lengths are refused before data is touched; empty text yields no bytes and succeeds. Each
// pair is parsed on its own, so 0A1B gives bytes 0A and 1B, and a pair such as G1 fails.
bool parseHex(const std::string& text, std::vector<std::uint8_t>& data)
{
    if (text.size() % 2 != 0)
        return false;
    data.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        std::uint8_t byte = 0;
        const auto [end, error] = std::from_chars(text.data() + i, text.data() + i + 2, byte, 16);
        if (error != std::errc() || end != text.data() + i + 2)
            return false;
        data.push_back(byte);
    }
    return true;
}

// The bytes of the text followed by one NUL: ab adds 61 62 00.
void appendString(std::vector<std::uint8_t>& data, std::string_view text)
{
    data.insert(data.end(), text.begin(), text.end());
    data.push_back(0);
}

} // namespace

namespace {

// Text as roff reads it: backslashes and dashes escaped, a line that would
// start with a control character guarded, line breaks filled.
std::string roff(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        // \e is roff's printable backslash, so a key path such as ROOT\SUBKEY keeps its backslash
        // in the manual page.
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else if (c == '\n')
            out += ' ';
        else
            out += c;
    }
    // \& is a zero-width character that stops a leading dot or quote from being read as a roff
    // request.
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out.insert(0, "\\&");
    return out;
}

} // namespace

// Each synopsis line gets the program name in front; the details, the store text and the exit
// codes follow, separated by blank lines.
std::string HivelinkTool::usage()
{
    std::string out = "Usage:\n";
    for (const char* line : kSynopsis)
        out += std::string("  hivelink ") + line + "\n";
    out += "\n";
    for (const char* detail : kDetails)
        out += std::string(detail) + "\n";
    return out + "\n" + kStore + "\n" + kExitCodes + "\n";
}

std::string HivelinkTool::manualPage()
{
    // No word is hyphenated at a line's end, so a switch is never split.
    std::string out = ".nr HY 0\n.TH HIVELINK 1 \"\" \"Hivelink 1.0\" \"User Commands\"\n.nh\n.ad l\n"
                      ".SH NAME\nhivelink \\- reads and writes the values of Hivelink's settings store\n"
                      ".SH SYNOPSIS\n";
    for (const std::string_view line : kSynopsis) {
        // Splits at the first space: the subcommand word is set in bold with .B and the rest
        // follows as plain argument text, between .SY and .YS.
        const std::size_t space = line.find(' ');
        out += ".SY hivelink\n.B " + roff(line.substr(0, space)) + "\n" + roff(line.substr(space + 1)) + "\n.YS\n";
    }
    // An extra synopsis for the help switches, which kSynopsis does not hold, so the usage itself
    // does not list them.
    out += ".SY hivelink\n/? | \\-\\-help\n.YS\n.SH DESCRIPTION\n";
    for (const char* detail : kDetails)
        out += ".PP\n" + roff(detail) + "\n";
    out += ".SH FILES\n" + roff(kStore) + "\n";
    out += ".SH EXIT STATUS\n" + roff(kExitCodes) + "\n";
    return out;
}

// Filled only by run. value, type, data and separator stay empty when their switch is absent, and
// run refuses a second use of the same switch.
struct HivelinkTool::Options {
    std::string command;
    std::vector<std::string> positional;
    std::optional<std::string> value; // "" for /ve
    std::optional<std::string> type;
    std::optional<std::string> data;
    std::optional<std::string> separator;
    // Parsed from the first positional argument.
    HKEY root = 0;
    // Everything after the first backslash of KEY; empty when KEY is a bare root.
    std::string subPath;
};

HivelinkTool::HivelinkTool(std::ostream& out, std::ostream& err) : m_out(out), m_err(err)
{
}

// Writes to the error stream and returns BadUsage, so callers can return its result directly.
int HivelinkTool::usageError(const std::string& message)
{
    m_err << "ERROR: " << message << "\nType \"hivelink /?\" for usage.\n";
    return BadUsage;
}

int HivelinkTool::run(const std::vector<std::string>& arguments)
{
    // With no arguments the usage goes to the error stream together with BadUsage; help that is
    // asked for goes to the output stream together with Success.
    if (arguments.empty()) {
        m_err << usage();
        return BadUsage;
    }
    // Upper-cased once so that /?, --help, Help and query match in any case; messages still quote
    // the original text from arguments[0].
    const std::string command = upper(arguments[0]);
    if (command == "/?" || command == "-?" || command == "-H" || command == "--HELP" || command == "HELP") {
        m_out << usage();
        return Success;
    }
    Options options;
    if (command == "QUERY" || command == "ADD" || command == "DELETE" || command == "EXPORT")
        options.command = command;
    else
        return usageError("Invalid command \"" + arguments[0] + "\".");

    // Switches begin with "/" or "-"; an unknown "/..." is taken as a file
    // path, since paths begin with "/" here.
    const std::string allowed = command == "QUERY" ? "V VE"
        : command == "ADD"                         ? "V VE T D S F"
        : command == "DELETE"                      ? "V VE F"
                                                   : "Y";
    // Pads both the list and the name with spaces so that V never matches inside VE: " V " is
    // found in " V VE F ", but " T " is not.
    auto permitted
        = [&](const std::string& name) { return (" " + allowed + " ").find(" " + name + " ") != std::string::npos; };
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone / or - is too short to be a switch and becomes a positional argument.
        const bool switchLike = argument.size() >= 2 && (argument[0] == '/' || argument[0] == '-');
        const std::string name = switchLike ? upper(argument.substr(1)) : std::string();
        const bool known
            = name == "V" || name == "VE" || name == "T" || name == "D" || name == "S" || name == "F" || name == "Y";
        // An unknown name after - is an error, but after / the argument is a path: /tmp/out.reg is
        // positional for export, while -x is refused.
        if (!switchLike || (!known && argument[0] == '/')) {
            options.positional.push_back(argument);
            continue;
        }
        // Reaches here for a known switch that this command does not allow, such as /t with query,
        // as well as for an unknown one that starts with -.
        if (!known || !permitted(name))
            return usageError("Invalid switch \"" + argument + "\" for " + arguments[0] + ".");
        // /f and /y take no value and change nothing.
        if (name == "F" || name == "Y")
            continue;
        // /v and /ve share options.value, so giving both, or giving either twice, is caught by the
        // has_value check below.
        std::optional<std::string>* target = name == "T" ? &options.type
            : name == "D"                                ? &options.data
            : name == "S"                                ? &options.separator
                                                         : &options.value;
        if (target->has_value())
            return usageError(name == "V" || name == "VE" ? "Give one of /v NAME and /ve, once."
                                                          : "The switch \"" + argument + "\" is given twice.");
        if (name == "VE") {
            *target = std::string();
            continue;
        }
        // The next argument is taken as it stands even if it starts with / or -, so /d -5 gives
        // the data -5.
        if (i + 1 >= arguments.size())
            return usageError("The switch \"" + argument + "\" needs a value.");
        *target = arguments[++i];
    }

    // The positional count must be exact: one KEY, or a KEY and a FILE for export.
    const std::size_t wanted = command == "EXPORT" ? 2 : 1;
    if (options.positional.size() < wanted)
        return usageError(command == "EXPORT" ? "export needs a KEY and a FILE." : "A KEY is needed.");
    if (options.positional.size() > wanted)
        return usageError("Unexpected argument \"" + options.positional[wanted] + "\".");

    const std::string& key = options.positional[0];
    // HKCU\Software\App splits into the root name HKCU and the subPath Software\App; a key with no
    // backslash names the root itself.
    const std::size_t slash = key.find('\\');
    const std::string rootName = upper(key.substr(0, slash));
    // Every entry is compared; because its shortName is null, HKEY_VELOMARK_DATA is matched only
    // by its long name.
    for (const auto& root : kRoots)
        if ((root.shortName && rootName == root.shortName) || rootName == root.longName)
            options.root = root.handle;
    if (options.root == 0)
        return usageError("Invalid key name \"" + key
                          + "\": it must begin with HKCR, HKCU, HKLM, HKU or a root's full name.");
    options.subPath = slash == std::string::npos ? std::string() : key.substr(slash + 1);

    if (command == "QUERY")
        return query(options);
    if (command == "ADD")
        return add(options);
    if (command == "DELETE")
        return remove(options);
    return exportKey(options);
}

namespace {

// Turns a store result into the exit code, with a message for the user.
int failure(std::ostream& err, LONG rc, const std::string& key)
{
    // Missing keys or values give NotFound, names that the store refuses give BadUsage, and any
    // other code gives Failed with the raw number shown.
    switch (rc) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_KEY_DELETED: err << kNotFound << '\n'; return HivelinkTool::NotFound;
    case ERROR_BAD_PATHNAME:
        err << "ERROR: Invalid key name \"" << key << "\": it holds an empty name.\n";
        return HivelinkTool::BadUsage;
    case ERROR_INVALID_PARAMETER:
        err << "ERROR: Invalid key name \"" << key << "\": a name is longer than " << MAX_KEY_NAME
            << " bytes or the tree is too deep.\n";
        return HivelinkTool::BadUsage;
    default:
        // The store has already said what is wrong with it.
        err << "ERROR: The settings store could not be used (error " << rc << ").\n";
        return HivelinkTool::Failed;
    }
}

} // namespace

// The key must already exist; keyPath supplies its stored path, which heads the output.
int HivelinkTool::query(const Options& options)
{
    RegistryStore store(RegistryStore::defaultPath());
    const std::string& keyText = options.positional[0];
    KeyId key = 0;
    if (const LONG rc = store.findKey(RegistryStore::rootKey(options.root), options.subPath, key); rc != ERROR_SUCCESS)
        return failure(m_err, rc, keyText);
    std::string path;
    if (const LONG rc = store.keyPath(key, path); rc != ERROR_SUCCESS)
        return failure(m_err, rc, keyText);

    // With /v or /ve only that one value is printed; a store error for it goes through failure
    // just like an error for the key.
    if (options.value) {
        StoredValue value;
        if (const LONG rc = store.getValue(key, *options.value, value); rc != ERROR_SUCCESS)
            return failure(m_err, rc, keyText);
        m_out << path << '\n';
        printValue(m_out, value);
        return Success;
    }
    KeySnapshot tree;
    // Called with false here and with true in exportKey, whose output covers all subkeys; only the
    // names of the snapshot's direct subkeys are printed below.
    if (const LONG rc = store.snapshot(key, false, tree); rc != ERROR_SUCCESS)
        return failure(m_err, rc, keyText);
    m_out << path << '\n';
    for (const auto& value : tree.values)
        printValue(m_out, value);
    // Subkeys follow after a blank line, each printed as the key's path, a backslash and the
    // subkey name.
    if (!tree.subkeys.empty()) {
        m_out << '\n';
        for (const auto& subkey : tree.subkeys)
            m_out << path << '\\' << subkey.name << '\n';
    }
    return Success;
}

// Every argument check and the whole data encoding happen before the store is opened, so a refused
// call leaves the store untouched.
int HivelinkTool::add(const Options& options)
{
    DWORD type = REG_SZ;
    if (options.type) {
        const std::string wanted = upper(*options.type);
        // Looks the name up in all of kTypes first, then refuses a name such as REG_QWORD that
        // exists but is not in kAddableTypes.
        const auto found = std::find_if(std::begin(kTypes), std::end(kTypes),
                                        [&](const TypeName& entry) { return wanted == entry.name; });
        if (found == std::end(kTypes)
            || std::find(std::begin(kAddableTypes), std::end(kAddableTypes), found->type) == std::end(kAddableTypes))
            return usageError("Invalid type \"" + *options.type
                              + "\": use REG_SZ, REG_EXPAND_SZ, REG_DWORD, REG_BINARY or REG_MULTI_SZ.");
        type = found->type;
    }
    // Without /v or /ve, add only creates the key, so /t, /d and /s would have nothing to apply
    // to.
    if (!options.value && (options.type || options.data || options.separator))
        return usageError("/t, /d and /s need a value name: /v NAME or /ve.");
    if (options.separator && type != REG_MULTI_SZ)
        return usageError("/s is only for REG_MULTI_SZ.");
    if (options.separator && options.separator->size() != 1)
        return usageError("The separator of /s must be one character.");

    // The bytes are stored as the registry's own tools store them: strings with
    // their terminating NUL, a REG_MULTI_SZ list closed by an empty string.
    const std::string text = options.data.value_or(std::string());
    std::vector<std::uint8_t> data;
    switch (type) {
    case REG_DWORD: {
        std::uint32_t number = 0;
        if (!parseNumber(text, number))
            return usageError("Invalid REG_DWORD data \"" + text
                              + "\": give a number from -2147483648 to 4294967295 (or 0x0 to 0xFFFFFFFF).");
        // Stored little-endian, the order littleEndian reads back: 513 (0x201) becomes 01 02 00
        // 00.
        data = {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
                static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(number >> 24)};
        break;
    }
    case REG_BINARY:
        if (!parseHex(text, data))
            return usageError("Invalid REG_BINARY data \"" + text + "\": give pairs of hex digits, as 0A1B2C.");
        break;
    case REG_MULTI_SZ: {
        const std::string separator = options.separator.value_or("\\0");
        std::size_t start = 0;
        // Empty text skips the loop and stores only the closing NUL, which is an empty list.
        // Otherwise two separators in a row, or a separator at either end, produce an empty string
        // and are refused: for a\0, the second pass finds end equal to start.
        while (!text.empty()) {
            const std::size_t end = std::min(text.find(separator, start), text.size());
            if (end == start)
                return usageError("Invalid REG_MULTI_SZ data \"" + text + "\": a string of the list is empty.");
            appendString(data, std::string_view(text).substr(start, end - start));
            if (end == text.size())
                break;
            start = end + separator.size();
        }
        // This NUL, after the last string's own terminator, closes the list.
        data.push_back(0);
        break;
    }
    // REG_SZ and REG_EXPAND_SZ store the text followed by its NUL.
    default: appendString(data, text); break;
    }

    RegistryStore store(RegistryStore::defaultPath());
    const std::string& keyText = options.positional[0];
    KeyId key = 0;
    if (const LONG rc = store.createKey(RegistryStore::rootKey(options.root), options.subPath, key);
        rc != ERROR_SUCCESS)
        return failure(m_err, rc, keyText);
    if (options.value) {
        // ERROR_INVALID_PARAMETER from setValue is reported as a usage error about the name's
        // length; every other code goes through failure.
        if (const LONG rc = store.setValue(key, *options.value, type, data); rc != ERROR_SUCCESS) {
            if (rc == ERROR_INVALID_PARAMETER)
                return usageError("The value name is longer than " + std::to_string(MAX_VALUE_NAME) + " bytes.");
            return failure(m_err, rc, keyText);
        }
    }
    m_out << kDone << '\n';
    return Success;
}

// Only values are deleted; without /v or /ve the command is refused before the store is opened.
int HivelinkTool::remove(const Options& options)
{
    if (!options.value)
        return usageError("delete needs /v NAME or /ve; whole keys are not deleted.");
    RegistryStore store(RegistryStore::defaultPath());
    const std::string& keyText = options.positional[0];
    KeyId key = 0;
    if (const LONG rc = store.findKey(RegistryStore::rootKey(options.root), options.subPath, key); rc != ERROR_SUCCESS)
        return failure(m_err, rc, keyText);
    // /ve passes the empty name, which deletes the key's default value.
    if (const LONG rc = store.deleteValue(key, *options.value); rc != ERROR_SUCCESS)
        return failure(m_err, rc, keyText);
    m_out << kDone << '\n';
    return Success;
}

// Same lookup as query, but the snapshot covers all subkeys. RegExporter renders it under the
// stored path and writes FILE, and a write error is printed with its own text and returns Failed.
int HivelinkTool::exportKey(const Options& options)
{
    RegistryStore store(RegistryStore::defaultPath());
    const std::string& keyText = options.positional[0];
    KeyId key = 0;
    if (const LONG rc = store.findKey(RegistryStore::rootKey(options.root), options.subPath, key); rc != ERROR_SUCCESS)
        return failure(m_err, rc, keyText);
    std::string path;
    if (const LONG rc = store.keyPath(key, path); rc != ERROR_SUCCESS)
        return failure(m_err, rc, keyText);
    KeySnapshot tree;
    if (const LONG rc = store.snapshot(key, true, tree); rc != ERROR_SUCCESS)
        return failure(m_err, rc, keyText);
    std::string error;
    if (!RegExporter::writeFile(options.positional[1], RegExporter::render(path, tree), error)) {
        m_err << "ERROR: " << error << '\n';
        return Failed;
    }
    m_out << kDone << '\n';
    return Success;
}

} // namespace hivelink
