#include "programs/maintenance/textora/DataTextora.h"

#include "components/rtf/RtfTokens.h"
#include "platform/core/CodePage.h"
#include "reports/engine/TRTFReport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The integer between the first "(" and the ")" after it; ok is false for anything else.
int VersionOf(const QString& line, bool* ok)
{
    *ok = false;
    const int open = line.indexOf(u'(');
    if (open < 0) return 0;
    const int close = line.indexOf(u')', open + 1);
    if (close < 0) return 0;
    return line.mid(open + 1, close - open - 1).toInt(ok);
}

// The first ".." of text replaced by replacement (case does not matter for dots).
QString FirstDoubleDot(const QString& text, const QString& replacement)
{
    QString result = text;
    const int at = result.indexOf(QStringLiteral(".."));
    if (at >= 0) result.replace(at, 2, replacement);
    return result;
}

} // namespace

bool ContainsNotAtEnd(const QString& part, const QString& text, bool ignoreCase)
{
    const int at = text.indexOf(part, 0, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
    if (at < 0) return false;
    return at + part.size() != text.size();
}

TDMTextora::TDMTextora(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DMTextora"));
    RTFReport = new TRTFReport(this);
    RTFReport->setObjectName(QStringLiteral("RTFReport"));
    RTFReport->Charset = 0;
    RTFReport->LangID = 0;
    RTFReport->ANSICodePage = 0;
    RTFReport->FreeDatasets = false;
    RTFReport->ProcessMessages = false;
    RTFReport->BeforeInsertText = [this](QString& text) { RTFReportBeforeInsertText(text); };
}

TDMTextora::~TDMTextora() = default;

QStringList TDMTextora::ConversionLines(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (text.contains(QChar::ReplacementCharacter)) text = CodePage::fromWindows1252(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(u'\n')) text.chop(1);
    return text.split(u'\n');
}

void TDMTextora::SetConversion(const QStringList& lines)
{
    m_lines = lines;
    m_pairs.clear();
    for (const QString& line : lines) {
        if (line.contains(QStringLiteral("Version"), Qt::CaseInsensitive)) {
            bool ok = false;
            const int version = VersionOf(line, &ok);
            if (ok) m_version = version;
        }
        const int eq = line.indexOf(u'=');
        if (eq >= 0) m_pairs.append({line.left(eq), line.mid(eq + 1)});
    }
}

void TDMTextora::ReplaceOne(QString& text, const QString& oldText, const QString& newText)
{
    // Nothing to look for: an empty name would otherwise be "found" before the first character.
    if (oldText.isEmpty()) return;
    const int at = text.indexOf(oldText, 0, Qt::CaseInsensitive);
    if (at < 0) return;
    if (oldText.endsWith(QStringLiteral("FREI1"), Qt::CaseInsensitive) ||
        oldText.endsWith(QStringLiteral("FREI2"), Qt::CaseInsensitive)) {
        // "FREI1" must not take the front of "FREI10" ... "FREI19".
        if (ContainsNotAtEnd(oldText, text, true) && text.at(at + oldText.size()).isDigit()) return;
    }
    text.replace(at, oldText.size(), newText);
}

void TDMTextora::ReplaceField(QString& text, const QString& oldText, const QString& newText)
{
    // The ways a tag names a field: "table..field", "table.field", "table.#field" (which the
    // templates use up to twice in one tag) and "table.*field".
    ReplaceOne(text, oldText, newText);
    ReplaceOne(text, FirstDoubleDot(oldText, QStringLiteral(".")),
               FirstDoubleDot(newText, QStringLiteral(".")));
    const QString hashOld = FirstDoubleDot(oldText, QStringLiteral(".#"));
    const QString hashNew = FirstDoubleDot(newText, QStringLiteral(".#"));
    ReplaceOne(text, hashOld, hashNew);
    ReplaceOne(text, hashOld, hashNew);
    ReplaceOne(text, FirstDoubleDot(oldText, QStringLiteral(".*")),
               FirstDoubleDot(newText, QStringLiteral(".*")));
}

void TDMTextora::RTFReportBeforeInsertText(QString& text)
{
    if (text.contains(QStringLiteral("Version"), Qt::CaseInsensitive)) {
        bool ok = false;
        const int version = VersionOf(text, &ok);
        if (ok && version >= m_version) {
            // The template is current: it stays untouched.
            m_changed = false;
            RTFReport->Aborted = true;
        }
        return;
    }
    const QString remembered = text;
    for (const Pair& pair : std::as_const(m_pairs))
        ReplaceField(text, pair.oldText, pair.newText);
    if (text != remembered && remembered.compare(QStringLiteral("Word"), Qt::CaseInsensitive) != 0)
        m_changed = true;
}

bool TDMTextora::ConvertFile(const QString& templatePath)
{
    m_changed = false;
    m_backupFailed = false;
    m_writeFailed = false;
    const QFileInfo info(templatePath);
    const QString archive = info.absolutePath() + QStringLiteral("/Alt/");
    QDir().mkpath(archive);

    QString result;
    if (!RTFReport->LoadFromFile(templatePath)) return false;
    RTFReport->ConvertTags(result);
    if (!m_changed) return false;

    // The former text is kept first; an existing copy (a second run within the same minute) is never
    // replaced, and then the template stays as it is.
    const QString copy = archive + info.completeBaseName() +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmm")) +
                         (info.suffix().isEmpty() ? QString() : u'.' + info.suffix());
    if (QFileInfo::exists(copy) || !QFile::copy(templatePath, copy)) {
        m_backupFailed = true;
        return true;
    }
    // Written beside the template and renamed over it, so that a failed write never loses it.
    QSaveFile out(templatePath);
    if (!out.open(QIODevice::WriteOnly) || out.write(RtfDocumentBytes(result)) < 0 || !out.commit())
        m_writeFailed = true;
    return true;
}
