#pragma once

#include "exchange/MachineDescription.h"
#include "exchange/RecordedFile.h"
#include "exchange/ResultTarget.h"
#include "runtime/RuntimeError.h"
#include "vocabulary/Catalogue.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velomark {

enum class ReadResult {
    Imported, // category selected (if the file names one), results written, export disabled
    WrongFormat, // the layout check failed; nothing was applied
};

// The result file (".ptr"): a text of keyed lines, enciphered whole with the
// program's file description as password.
//
// The plain text is in Windows-1252; the texts given to BuildText and to a
// ResultTarget are UTF-8 (the component's and the list's), converted on the
// way in and out.
class ResultFile {
public:
    // (row key, text of its "RESULT" cell), in list order.
    using ResultRows = std::vector<std::pair<std::string, std::string>>;

    static constexpr std::string_view kHeader = "Velomark Result File (Version 1.00.0000)";
    static constexpr std::string_view kHeaderRule = "--------------------------------------------"; // 44
    static constexpr std::string_view kEndRule = "-------------------------"; // 25
    static constexpr std::string_view kLineBreak = "\r\n";
    // 1-based character at which every keyed line's value starts.
    static constexpr std::size_t kValueStart = 11;
    // The key of the line that names the category.
    static constexpr std::string_view kOptionKey = "OPTION";

    // What the import shows when the layout check fails.
    static constexpr std::string_view kWrongFormatMessage = "Number: 0 \r\nDescription: Wrong File-Format.";

    // The largest file read as a result file. A real one is about 1.6 KB;
    // reading anything much larger would only cost memory and time.
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

    // Write errors besides the runtime's 52 and 75.
    static constexpr std::int32_t kDiskFull = err::DiskFull;
    static constexpr std::int32_t kPathNotFound = err::PathNotFound;

    // "ALL", "COMPRESS", "CONVERT", "CRYPT", "MATH", "VB".
    static std::string_view categoryWord(Selection selection);
    // The selection a category word names (case-sensitive); nullopt for any other text.
    static std::optional<Selection> selectionOfWord(std::string_view word);

    // Why a user name or e-mail address (UTF-8) cannot be written, naming the
    // field as given; empty when it can. A line break would split its line
    // and leave a file the program cannot read back, and other control
    // characters (C0, DEL, C1) would reach whoever shows the file.
    static std::string userTextProblem(std::string_view field, std::string_view utf8);
    // The first problem of the user name or the e-mail address, each called
    // by its caller's word for it; empty when both can be written.
    static std::string userTextsProblem(std::string_view nameField, std::string_view name, std::string_view emailField,
                                        std::string_view email);

    // The plain text of a result file. machine is nullopt when the user stays
    // anonymous: then the eight description lines are written with empty
    // values and userName and email are not used. userName and email are
    // written with blanks trimmed (error 5 when userTextProblem refuses one); of rows, those whose result trimmed is
    // not empty, with the result unchanged.
    static std::string BuildText(const std::optional<MachineDescription>& machine, const std::string& userName,
                                 const std::string& email, Selection selection, const ResultRows& rows);

    // The cipher text of a plain text and back (aCryptAPI, kFileDescription).
    static std::string Encipher(const std::string& plainText);
    static std::string Decipher(const std::string& cipherText);

    // Enciphers plainText and stores it at path. The bytes go to a new file in
    // the same folder, which then replaces whatever was at path (a read-only
    // file too); a failed write leaves the old file as it was and removes the
    // new one. Errors: 52 for an empty path, 76 for a missing folder, 61 for
    // a full disk, 75 for anything else the file system refuses.
    static void Write(const std::string& path, const std::string& plainText);
    // Raises, before a long run, the error that Write would end with at path
    // (52, 76, 61 or 75, naming the path); creates and removes a file in its folder.
    static void CheckTarget(const std::string& path);

    // The bytes of the file at path, read without blocking and never more
    // than kMaxFileBytes. Errors, their descriptions naming the path: 53 when
    // it is missing; 75 for a folder, a FIFO, a device or a socket, a file
    // larger than kMaxFileBytes, or one that cannot be read.
    static std::string ReadFileBytes(const std::string& path);

    // What a deciphered text records, without applying it; nullopt when the
    // layout check fails. Raises error 9 where Apply does, before the check
    // for fewer than 11 lines and after it for 11 or 12.
    static std::optional<RecordedFile> parse(const std::string& plainText);
    // Reads the file at path (ReadFileBytes), deciphers and parses it.
    static std::optional<RecordedFile> readRecorded(const std::string& path);

    // A keyed line without its line break: the key padded to 8 characters,
    // "= " and the value.
    static std::string keyedLine(std::string_view key, std::string_view value);

    // Reads the file at path (ReadFileBytes) and applies it.
    static ReadResult Read(const std::string& path, ResultTarget& target);
    // Applies the bytes of a result file.
    static ReadResult ReadContent(const std::string& fileBytes, ResultTarget& target);
    // Applies a deciphered text: checks the layout, selects the recorded
    // category, writes the recorded results in file order and disables the
    // export. A text of fewer than 11 lines (an empty one has none) raises
    // error 9 before the check, one of 11 or 12 lines that passes it raises
    // error 9 before anything is applied; an error from the target ends the
    // import with the results already written left in place.
    static ReadResult Apply(const std::string& plainText, ResultTarget& target);

    // The text split at every CR LF; an empty text has no lines, one ending
    // in CR LF an empty last line.
    static std::vector<std::string> SplitLines(std::string_view text);

    // "Number: " + number + CR LF + "Description: " + description.
    static std::string errorMessage(std::int32_t number, std::string_view description);
    static std::string errorMessage(const RuntimeError& error);
};

} // namespace velomark
