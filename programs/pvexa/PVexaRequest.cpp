/*
 * Turns the first line of a request into a PVexaRequest in three steps: cut the line at its end,
 * recognise the command word, split the rest into parts. A line without a known word comes back as
 * a default request, with Command None and no parts, so a caller tells success by the command
 * alone. How the parts are split depends on the command, so the word has to be settled first. The
 * accessors of PVexaRequest then pick their values by position from that list.
 */
#include "programs/pvexa/PVexaRequest.h"

#include <QRegularExpression>

namespace {

// Counted in characters of the whole rest, separators included, not per part; a part that crosses
// the limit is kept but cut short.
constexpr qsizetype kMaxPartsLength = 255;

struct CommandWord
{
    // Includes the ":" because the parser compares the text up to and including the first colon.
    // The match is exact and case-sensitive, so "deviceconfig:" or a leading blank gives None.
    const char* word;
    PVexaRequest::Command command;
};

const CommandWord kCommands[] = {
    {"DeviceConfig:", PVexaRequest::DeviceConfig},
    {"NeueDatenbank:", PVexaRequest::NeueDatenbank},
    {"ChangeDevicename:", PVexaRequest::ChangeDevicename},
};

} // namespace

// For "NeueDatenbank:A,,B;x" the first part is "A,,B" and the result is A and B. Blanks around a
// name stay, since nothing is trimmed.
QStringList PVexaRequest::deviceNames() const
{
    // The emptiness check has to come before first(), which needs a non-empty list;
    // "NeueDatenbank:;" arrives here with no parts at all.
    if (command != NeueDatenbank || parts.isEmpty()) return {};
    return parts.first().split(QLatin1Char(','), Qt::SkipEmptyParts);
}

PVexaRequest ParsePVexaRequestLine(const QString& firstLine)
{
    PVexaRequest request;
    QString line = firstLine;
    // Either character ends the line, so CR, LF and CR LF all work, and text from later lines
    // can't get into the last part.
    const qsizetype lineEnd = line.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (lineEnd >= 0) line.truncate(lineEnd);
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0) return request;
    // The colon stays in the word, to match the spelling in kCommands; a later colon belongs to
    // the parts.
    const QString word = line.left(colon + 1);
    for (const CommandWord& c : kCommands) {
        // The words differ from each other, so at most one entry matches and the order of the
        // table doesn't matter.
        if (word == QLatin1String(c.word)) request.command = c.command;
    }
    if (request.command == PVexaRequest::None) return request;

    const QString rest = line.mid(colon + 1, kMaxPartsLength);
    // "DeviceConfig:a;;c;" splits into a, empty, c, empty and ends as three parts. With the other
    // commands "a;;c" gives a and c, so their positions count non-empty parts only.
    request.parts =
        rest.split(QLatin1Char(';'),
                   request.command == PVexaRequest::DeviceConfig ? Qt::KeepEmptyParts : Qt::SkipEmptyParts);
    // Removes one empty part, not all of them: "DeviceConfig:a;;" leaves a and one empty part. It
    // also clears the single empty part that splitting an empty rest yields, and it means six
    // values followed by ";" don't count as a seventh part for hasYear().
    if (!request.parts.isEmpty() && request.parts.last().isEmpty()) request.parts.removeLast();
    return request;
}
