#include "components/richtext/Ctltortf.h"

#include "platform/core/CodePage.h"

#include <QSaveFile>

#include <array>

namespace {

// The fixed colour table: index = position.
constexpr std::array<QRgb, 16> kCtrlToRtfColours{
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(128, 128, 128),
    qRgb(192, 192, 192), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};

// A line of the data file as RTF text: a brace or backslash in a value would otherwise end or open a
// group and break the file for the word processor.
QByteArray EscapedLine(const QString& line)
{
    QByteArray out;
    out.reserve(line.size());
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\t') {
            // the field separator of the data file: a tab the word processor reads as one
            out += "\\tab ";
        } else if (u < 0x80) {
            out += char(u);
        } else if (const int code = CodePage::windows1252Code(c); code >= 0) {
            out += "\\'" + QByteArray::number(code, 16).rightJustified(2, '0');
        } else {
            out += "\\u" + QByteArray::number(int(qint16(u))) + '?';
        }
    }
    return out;
}

} // namespace

TCtrlToRTF::TCtrlToRTF(QObject* parent) : QObject(parent) {}

TCtrlToRTF::~TCtrlToRTF() = default;

void TCtrlToRTF::BeginDocument()
{
    m_stream.clear();
    m_stream += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720";
    m_stream += "{\\fonttbl";
    for (const QString& entry : std::as_const(FontTable))
        m_stream += CodePage::toWindows1252(entry);
    m_stream += "}";
    m_stream += "{\\colortbl";
    for (const QRgb c : kCtrlToRtfColours)
        m_stream += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c)) +
                    "\\blue" + QByteArray::number(qBlue(c)) + ";";
    m_stream += "}";
}

void TCtrlToRTF::AddParagraph(const QStringList& Lines, const QFont& Font, const QColor& FontColor,
                              Qt::Alignment Alignment)
{
    m_stream += "\\pard";
    if (Alignment & Qt::AlignHCenter)
        m_stream += "\\qc";
    else if (Alignment & Qt::AlignRight)
        m_stream += "\\qr";
    m_stream += "\\plain";
    int font = 0;
    for (int i = 0; i < FontTable.size(); ++i) {
        if (FontTable.at(i).contains(Font.family())) {
            font = i;
            break;
        }
    }
    m_stream += "\\f" + QByteArray::number(font);
    m_stream += "\\fs" + QByteArray::number(qRound(Font.pointSizeF() * 2));
    if (Font.bold()) m_stream += "\\b";
    if (Font.italic()) m_stream += "\\i";
    if (Font.underline()) m_stream += "\\ul";
    if (Font.strikeOut()) m_stream += "\\strike";
    const QRgb rgb = FontColor.toRgb().rgb() | 0xff000000;
    for (int i = 0; i < int(kCtrlToRtfColours.size()); ++i) {
        if (kCtrlToRtfColours.at(i) == rgb) {
            m_stream += "\\cf" + QByteArray::number(i);
            break;
        }
    }
    for (const QString& line : Lines)
        m_stream += " \\par " + EscapedLine(line);
}

void TCtrlToRTF::SaveToFile(const QString& FileName)
{
    // the second brace closes nothing; word processors ignore it, and the file keeps its known form
    m_stream += "\r\n}}";
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_stream) != m_stream.size() || !file.commit())
        throw ECtrlToRTFError(
            QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(FileName));
    if (AfterFileWritten) AfterFileWritten(this);
}
