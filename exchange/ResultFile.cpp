/*
 * Writes and reads the enciphered result file. BuildText lays out a fixed grid of lines in
 * Windows-1252: header and rule, eight description lines, the category line, then three lines per
 * result row. Write enciphers the text with the file description as password and replaces the
 * file. Read goes the other way: ReadFileBytes, Decipher, then parse back into a RecordedFile,
 * after which Apply pushes the category and each result into a ResultTarget. The line constants
 * are shared by BuildText and parse, so a change to the layout has to change both sides together.
 */
#include "exchange/ResultFile.h"

#include "cryptoapi/aCryptAPI.h"
#include "platform/FileSystem.h"
#include "runtime/Text.h"
#include "vocabulary/Version.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace velomark {

namespace {

struct CategoryWord {
    Selection selection;
    std::string_view word;
};

// In the order in which the options are asked for the selected one.
constexpr std::array<CategoryWord, 6> kCategoryWords{{
    {Selection::All, "ALL"},
    {Selection::Compress, "COMPRESS"},
    {Selection::Convert, "CONVERT"},
    {Selection::Crypt, "CRYPT"},
    {Selection::Math, "MATH"},
    {Selection::VB, "VB"},
}};

// The keys of lines 3 to 10, as they stand before their "= ".
constexpr std::array<std::string_view, 8> kDescriptionKeys{"WINDOWS", "CPU",   "GRAPHIC", "RAM",
                                                           "HDD",     "CDROM", "NAME",    "EMAIL"};
constexpr std::size_t kFirstDescriptionLine = 3;
// Lines 0 to 10 are checked; line 12 names the category; rows start at 14.
constexpr std::size_t kCheckedLines = 11;
constexpr std::size_t kOptionLine = 12;
constexpr std::size_t kFirstRowLine = 14;
constexpr std::size_t kLinesPerRow = 3;

// A keyed line with its line break.
std::string keyed(std::string_view key, std::string_view value)
{
    // keyedLine pads the key to eight characters and adds "= ", so the value starts at the 11th
    // character, where valueOf reads it back.
    std::string line = ResultFile::keyedLine(key, value);
    line += ResultFile::kLineBreak;
    return line;
}

// The value of a keyed line: everything from its 11th character on.
std::string valueOf(const std::string& line)
{
    const std::size_t start = ResultFile::kValueStart - 1;
    // Example: "CPU     = x" gives "x"; a line of ten characters or fewer gives an empty value.
    return line.size() > start ? line.substr(start) : std::string();
}

// The first control character (C0, DEL or C1) of a UTF-8 text. Bytes that
// are not UTF-8 become "?" in the file and are let through.
std::optional<char32_t> firstControl(std::string_view utf8)
{
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // A bare control byte is returned as its own code point; for example, a tab gives U+0009.
        if (byte < 0x20 || byte == 0x7F)
            return byte;
        // U+0080 to U+009F are C2 80 to C2 9F.
        if (byte == 0xC2 && i + 1 < utf8.size()) {
            const auto next = static_cast<unsigned char>(utf8[i + 1]);
            // The second byte of C2 80 to C2 9F equals the code point, so it is returned as it is.
            if (next >= 0x80 && next <= 0x9F)
                return next;
        }
    }
    return std::nullopt;
}

} // namespace

std::string ResultFile::userTextProblem(std::string_view field, std::string_view utf8)
{
    const std::optional<char32_t> control = firstControl(utf8);
    // An empty result means no problem. Otherwise the message names the field and the code, for
    // example "... (found U+000A)" for a line feed.
    if (!control)
        return {};
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*control));
    return std::string(field) + " must not contain line breaks or other control characters (found " + code + ")";
}

std::string ResultFile::userTextsProblem(std::string_view nameField, std::string_view name, std::string_view emailField,
                                         std::string_view email)
{
    const std::string problem = userTextProblem(nameField, name);
    // The name is checked first; the e-mail address is looked at only when the name has no
    // problem.
    return problem.empty() ? userTextProblem(emailField, email) : problem;
}

std::string_view ResultFile::categoryWord(Selection selection)
{
    for (const CategoryWord& entry : kCategoryWords)
        if (entry.selection == selection)
            return entry.word;
    // A selection missing from the table is written as the first word, ALL.
    return kCategoryWords.front().word;
}

std::optional<Selection> ResultFile::selectionOfWord(std::string_view word)
{
    for (const CategoryWord& entry : kCategoryWords)
        if (entry.word == word)
            return entry.selection;
    // Matching is exact and case-sensitive; an unknown word gives nullopt, which Apply then
    // ignores.
    return std::nullopt;
}

std::string ResultFile::BuildText(const std::optional<MachineDescription>& machine, const std::string& userName,
                                  const std::string& email, Selection selection, const ResultRows& rows)
{
    std::string text;
    text += kHeader;
    text += kLineBreak;
    text += kHeaderRule;
    text += kLineBreak;
    text += kLineBreak;

    if (machine) {
        // User texts are checked only when a description is written. A control character would
        // break the line grid that parse relies on, so this raises before any description line is
        // written.
        if (const std::string problem = userTextsProblem("the user name", userName, "the e-mail address", email);
            !problem.empty())
            RuntimeError::raise(err::InvalidProcedureCall, problem);
        const MachineDescription& m = *machine;
        // Example: "X", "7" and "SP1" give "WINDOWS = X (7, SP1)", with the seven-letter key
        // padded to eight characters.
        text += keyed("WINDOWS", utf8ToCp1252(m.systemName + " (" + m.buildNumber + ", " + m.servicePack + ")"));
        text += keyed("CPU",
                      utf8ToCp1252("Number (" + std::to_string(m.processorCount) + "), Type (" + m.processorNames
                                   + "), Identifier (" + m.processorIdentifiers + "), Speed (" + m.processorSpeeds
                                   + "), Vendor (" + m.processorVendors + ")"));
        text += keyed("GRAPHIC", "");
        // The RAM line holds only ASCII words and digits, so it is written without conversion.
        text += keyed("RAM",
                      "Physical (" + std::to_string(m.physicalMemory) + " KB), Pagefile (" + std::to_string(m.pageFile)
                          + " KB), Virtual (" + std::to_string(m.virtualMemory) + " KB)");
        text += keyed("HDD", "");
        text += keyed("CDROM", "");
        // The name and e-mail address are trimmed before conversion; the component's texts are
        // written as given.
        text += keyed("NAME", utf8ToCp1252(Trim(userName)));
        text += keyed("EMAIL", utf8ToCp1252(Trim(email)));
    } else {
        for (std::string_view key : kDescriptionKeys)
            text += keyed(key, "");
    }

    text += kLineBreak;
    text += keyed(kOptionKey, categoryWord(selection));
    text += kLineBreak;

    for (const auto& [key, result] : rows) {
        // Rows whose result is empty or only blanks are left out, so the file holds only rows that
        // have a result.
        if (Trim(result).empty())
            continue;
        text += keyed("NAME", utf8ToCp1252(key));
        text += keyed("RESULT", utf8ToCp1252(result));
        text += kLineBreak;
    }
    // The end rule and the final break come after the last row; parse counts on these trailing
    // lines to stop before them.
    text += kEndRule;
    text += kLineBreak;
    return text;
}

std::string ResultFile::Encipher(const std::string& plainText)
{
    aCryptAPI cipher;
    // The file description is the password, so a file enciphered under another description cannot
    // be deciphered here.
    return cipher.EncryptString(plainText, kFileDescription);
}

std::string ResultFile::Decipher(const std::string& cipherText)
{
    aCryptAPI cipher;
    return cipher.DecryptString(cipherText, kFileDescription);
}

void ResultFile::Write(const std::string& path, const std::string& plainText)
{
    // An empty path raises before anything is enciphered or touched on disk.
    if (path.empty())
        RuntimeError::raise(err::BadFileNameOrNumber);
    FileSystem::ReplaceFile(path, Encipher(plainText));
}

void ResultFile::CheckTarget(const std::string& path)
{
    if (path.empty())
        RuntimeError::raise(err::BadFileNameOrNumber);
    // Lets a caller learn whether the file can be replaced before the text is built.
    FileSystem::CheckReplaceable(path);
}

std::string ResultFile::ReadFileBytes(const std::string& path)
{
    using Outcome = FileSystem::ReadOutcome;
    // At most kMaxFileBytes are read, so an oversized file is refused without being loaded whole.
    FileSystem::BoundedRead read = FileSystem::ReadAtMost(path, kMaxFileBytes);
    switch (read.outcome) {
    case Outcome::Read: return std::move(read.bytes);
    case Outcome::Missing: RuntimeError::raise(err::FileNotFound, path);
    case Outcome::Folder: RuntimeError::raise(err::PathFileAccess, path + " is a folder, not a result file");
    case Outcome::NamedPipe:
        RuntimeError::raise(err::PathFileAccess, path + " is a named pipe (FIFO), not a result file");
    case Outcome::Device: RuntimeError::raise(err::PathFileAccess, path + " is a device, not a result file");
    case Outcome::Socket: RuntimeError::raise(err::PathFileAccess, path + " is a socket, not a result file");
    case Outcome::TooLarge:
        RuntimeError::raise(err::PathFileAccess, path + " is larger than a result file can be (at most 1 MiB)");
    // A refused read leaves the switch and is reported with the system's message for its error
    // code, for example "path: Permission denied".
    case Outcome::Refused: break;
    }
    RuntimeError::raise(err::PathFileAccess, path + ": " + std::strerror(read.error));
}

ReadResult ResultFile::Read(const std::string& path, ResultTarget& target)
{
    return ReadContent(ReadFileBytes(path), target);
}

ReadResult ResultFile::ReadContent(const std::string& fileBytes, ResultTarget& target)
{
    return Apply(Decipher(fileBytes), target);
}

ReadResult ResultFile::Apply(const std::string& plainText, ResultTarget& target)
{
    const std::optional<RecordedFile> file = parse(plainText);
    // A text whose header or description keys do not match returns WrongFormat before the target
    // is touched.
    if (!file)
        return ReadResult::WrongFormat;
    // An unknown category word leaves the target's category as it is, while the results are still
    // imported.
    if (const auto selection = selectionOfWord(file->categoryWord))
        target.selectCategory(*selection);
    for (const auto& [key, result] : file->results)
        target.writeResult(key, result);
    // Export is turned off only after every result has been written; a writeResult that raises
    // skips this step.
    target.disableExport();
    return ReadResult::Imported;
}

std::optional<RecordedFile> ResultFile::parse(const std::string& plainText)
{
    const std::vector<std::string> lines = SplitLines(plainText);

    // Every condition looks at its line, so a text too short for any of them is
    // a subscript error, not a wrong format.
    if (lines.size() < kCheckedLines)
        RuntimeError::raise(err::SubscriptOutOfRange);
    bool valid = lines[0].find(kHeader) != std::string::npos;
    // Each condition is evaluated before being joined with && to the running flag, so all eleven
    // checked lines are looked at even when an earlier one has failed.
    valid = lines[1].find(kHeaderRule) != std::string::npos && valid;
    for (std::size_t k = 0; k < kDescriptionKeys.size(); ++k) {
        const std::string& line = lines[kFirstDescriptionLine + k];
        // The first seven characters are trimmed and compared: "CPU     = ..." gives "CPU", and
        // "WINDOWS = ..." gives "WINDOWS". A line shorter than seven characters is compared whole.
        valid = Trim(std::string_view(line).substr(0, 7)) == kDescriptionKeys[k] && valid;
    }
    if (!valid)
        return std::nullopt;

    if (lines.size() <= kOptionLine)
        RuntimeError::raise(err::SubscriptOutOfRange);
    RecordedFile file;
    // The category word is kept as written; whether it names a category is decided in Apply.
    file.categoryWord = cp1252ToUtf8(valueOf(lines[kOptionLine]));
    for (std::size_t k = 0; k < kDescriptionKeys.size(); ++k)
        file.description.push_back(
            {std::string(kDescriptionKeys[k]), cp1252ToUtf8(valueOf(lines[kFirstDescriptionLine + k]))});

    // A row is its NAME and RESULT lines; the last one read has its NAME line
    // three lines before the last line (the closing rule and the empty line
    // after it follow it in a written file). The counter is wide enough for
    // any text, so a huge file cannot overflow it.
    const std::size_t last = lines.size() - 1;
    // Example: a file with one row splits into 19 lines (14 NAME, 15 RESULT, 16 blank, 17 end
    // rule, 18 empty after the final break). last is 18, so the row at i = 14 is read, and i = 17
    // ends the loop.
    for (std::size_t i = kFirstRowLine; i + kLinesPerRow <= last; i += kLinesPerRow)
        file.results.emplace_back(cp1252ToUtf8(valueOf(lines[i])), cp1252ToUtf8(valueOf(lines[i + 1])));
    return file;
}

std::optional<RecordedFile> ResultFile::readRecorded(const std::string& path)
{
    return parse(Decipher(ReadFileBytes(path)));
}

std::string ResultFile::keyedLine(std::string_view key, std::string_view value)
{
    std::string line(key);
    // Keys longer than eight characters are kept whole, which pushes the value past the 11th
    // character.
    if (line.size() < 8)
        line.append(8 - line.size(), ' ');
    line += "= ";
    line += value;
    return line;
}

std::vector<std::string> ResultFile::SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    // An empty text gives no lines at all, not one empty line, so parse then raises a subscript
    // error.
    if (text.empty())
        return lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(kLineBreak, start);
        if (end == std::string_view::npos) {
            // The rest after the last break is always added, so a text that ends in a break gives
            // a final empty line.
            lines.emplace_back(text.substr(start));
            return lines;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + kLineBreak.size();
    }
}

std::string ResultFile::errorMessage(std::int32_t number, std::string_view description)
{
    // The message is two lines: "Number: " with the error number, a line break, then "Description:
    // " followed by the description.
    std::string message = "Number: " + std::to_string(number);
    message += kLineBreak;
    message += "Description: ";
    message += description;
    return message;
}

std::string ResultFile::errorMessage(const RuntimeError& error)
{
    return errorMessage(error.number(), error.description());
}

} // namespace velomark
