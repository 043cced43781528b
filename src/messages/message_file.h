#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace keldo {

class Visit;

/// A player's message file "OLM." + player number: messages appended one after the other, each
///   "\xAE" + kind + "\xAF"       the tag
///   date                       the sender's DateText
///   alias                      the sender's alias ("\xAEThe Chief\xAF" for the Chief)
///   number                     the sender's player number
///   ...                        the kind's own lines
///   "\xAE" "EOM\xAF"             the end line
/// every line ended by CR LF.  Writers take the file's lock, then append, creating the file when it
/// does not exist; a file is never truncated by a writer.  Every line is written with its control
/// bytes made blanks, and a line that would read as the end line (the sender's alias, a body
/// line) is written as an empty line, so no text can end a message early.
std::string MessageFileName(int player);

/// The most a message file may hold, 16 MiB: over 12,000 messages of the longest kind, where a
/// player's file holds a few dozen at most.  A larger one is refused whole (run-time error 100)
/// rather than read into memory.
inline constexpr size_t kMessageFileLimit = size_t{16} << 20;

/// One whole message as it stands in a message file: the four header lines, `lines`, the end
/// line, each ended by CR LF.  For programs that stage messages the way the main game writes
/// them (the demo game, the sysop's tool); the module's own writers below add the sender.
std::string MessageText(std::string_view kind, std::string_view date, std::string_view sender,
                        int sender_number, const std::vector<std::string>& lines);

/// WriteMessage: kinds "MESSAGE", "The Chief" (body lines only), "TRANSFER", "TAMPERED" and
/// "SABOTAGE" (body lines, then the amount).  File code "df".
void WriteMessage(Visit& visit, int recipient, std::string_view kind,
                  const std::vector<std::string>& body, int32_t amount);

/// WriteNotice: a message of `kind` with no lines of its own ("ACCPART", "REJPART", "PARTNER").
/// File code "Data".
void WriteNotice(Visit& visit, int recipient, std::string_view kind);

/// WriteFlirtAnswer: the answer (0 accepted, 1 rejected) to flirt `flirt`.  File code "Data1".
void WriteFlirtAnswer(Visit& visit, int recipient, int flirt, int answer);

/// WriteSabotageNotice: the recipient loses `hours` (1..3) explaining himself.  File code "df".
void WriteSabotageNotice(Visit& visit, int recipient, int hours);

}  // namespace keldo
