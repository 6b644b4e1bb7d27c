// The string-field commands of the templates: named entries of a text column read, defaulted, written
// by questions and compared with a saved value.
#include "documents/templates/SourcesRTF.h"

#include "components/controls/ZPDBStringFields.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/data/DataSet.h"
#include "platform/data/Variants.h"
#include "reports/engine/CheckedFormat.h"

namespace {

// The entry as a template shows it: a number or date in the format when one is given, else its text.
QString formatEntry(const QVariant& value, const QString& format)
{
    if (!format.isEmpty() && (data::IsNumericValue(value) || data::IsDateTimeValue(value))) {
        QString formatted, error;
        if (CheckedFormat(format, {value}, formatted, error)) return formatted.trimmed();
    }
    return TStringFields::ValueText(value).trimmed();
}

} // namespace

QVariant TSRCRtf::stringEntry(TZPDataSource* Source, const QString& Column, const QString& Entry,
                              const QString& Default)
{
    if (!Source || !Source->DataSet() || Column.isEmpty() || Entry.isEmpty()) return Default;
    DBStringField->SetDataSource(Source);
    DBStringField->SetDataField(Column);
    const QVariant value = DBStringField->FieldValue(Entry);
    if (!TStringFields::ValueText(value).isEmpty() || Default.isEmpty()) return value;
    // The default becomes the entry of the record; the next post of its data set stores it.
    setStringEntry(Source, Column, Entry, Default);
    return Default;
}

void TSRCRtf::setStringEntry(TZPDataSource* Source, const QString& Column, const QString& Entry,
                             const QVariant& Value)
{
    data::DataSet* ds = Source ? Source->DataSet() : nullptr;
    if (!ds || Entry.isEmpty()) return;
    if (!ds->Active()) ds->Open();
    DBStringField->SetDataSource(Source);
    DBStringField->SetDataField(Column);
    if (!DBStringField->Field()) return;
    DBStringField->SetFieldValue(Entry, Value);
    // into the column now: the link is bound to another string field by the next command
    DBStringField->Write();
}

QVariant TSRCRtf::cmdStringFeld()
{
    m_stringSource = Command.Source;
    m_stringColumn = Command.Field;
    const QVariant value = stringEntry(Command.Source, Command.Field, Command.Arg4, Command.Arg2);
    QString shown = TrimRight(formatEntry(value, Command.Arg3));
    if (shown.isEmpty()) shown = Command.Arg2;
    if (!Command.Silent) {
        LastInsertedText = shown;
        insertText(shown);
    }
    return value;
}

void TSRCRtf::cmdSetStringFeld()
{
    m_stringContext = Command;
    m_stringSource = Command.Source;
    m_stringColumn = Command.Field;
    const qsizetype semicolon = Command.Arg5.indexOf(u';');
    m_matchText = semicolon < 0 ? Command.Arg5 : Command.Arg5.left(semicolon);
    m_mismatchText = semicolon < 0 ? QString() : Command.Arg5.mid(semicolon + 1);
}

QVariant TSRCRtf::cmdStrf(TZPDataSource* Source, const QString& Column)
{
    QString value = formatEntry(stringEntry(Source, Column, Command.Name, Command.Arg2), Command.Arg3);
    if (value.isEmpty()) value = Command.Arg2;
    if (!Command.Silent) {
        LastInsertedText = value;
        // The engine inserts the value itself.
        Generator->TagHandled = false;
    }
    return value;
}

QVariant TSRCRtf::cmdChk(bool Negate)
{
    const QString value =
        formatEntry(stringEntry(m_stringSource, m_stringColumn, Command.Name, Command.Arg2), Command.Arg3);
    const bool match = value.compare(m_stringContext.Arg2, Qt::CaseInsensitive) == 0;
    const QString chosen = match != Negate ? m_matchText : m_mismatchText;
    if (!Command.Silent) Generator->TagHandled = false;
    return chosen;
}

TZPDataSource* TSRCRtf::stringFieldSource(const QString& Command)
{
    if (Command == u"sffang") return SRFang;
    if (Command == u"sffeuer") return SRFeuer;
    if (Command == u"sfmessung") return SREmission;
    if (Command == u"sftermin") return SRTermin;
    if (Command == u"sferledigt") return SRTerminErledigt;
    return nullptr;
}
