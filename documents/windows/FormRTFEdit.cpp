/*
 * Wraps the RTF editor kit in a dialog with German texts. The kit does the editing and file work
 * and calls back into CheckFileSave before changed text would be lost; reject asks the same
 * question when the dialog is left. A protected constructor lets descendants choose their own
 * object name and title suffix.
 */
#include "documents/windows/FormRTFEdit.h"

#include "documents/windows/RtfEditorKit.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

RtfEditorKit::Texts rtfEditTexts(const QString& titleSuffix)
{
    RtfEditorKit::Texts t;
    t.Untitled = QStringLiteral("Unbenannt");
    t.TitleSuffix = titleSuffix;
    t.SaveQuestion = QStringLiteral("Datei speichern unter %1 ?");
    t.Overwrite = QStringLiteral("OK, um die Datei zu überschreiben %1");
    t.Position = QStringLiteral("Zeile: %1   Col: %2");
    t.Modified = QStringLiteral("Geändert");
    return t;
}

} // namespace

// Only this constructor looks at the program arguments. Descendants use the protected one and so
// never open a file from the command line.
TRTFEdit::TRTFEdit(QWidget* owner)
    : TRTFEdit(owner, QStringLiteral("RTFEdit"), QStringLiteral("Rich Text Editor"))
{
    // The program's first argument opens like "&Öffnen" when it names a file; the main program's is
    // the configuration name.
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 1 && QFileInfo(args.at(1)).isFile()) m_kit->PerformFileOpen(args.at(1));
}

TRTFEdit::TRTFEdit(QWidget* owner, const QString& name, const QString& titleSuffix)
    : QDialog(owner),
      m_kit(new RtfEditorKit(this, rtfEditTexts(titleSuffix), [this] { return CheckFileSave(); }))
{
    setObjectName(name);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    resize(760, 520);
}

TRTFEdit::~TRTFEdit() = default;

TZPRichEdit* TRTFEdit::Editor() const
{
    return m_kit->Editor();
}

bool TRTFEdit::CheckFileSave()
{
    return m_kit->AskSaveChanges();
}

void TRTFEdit::reject()
{
    // closing, Esc and "&Ende" all end here
    if (!CheckFileSave()) return;
    // Reached only after the question was answered with something other than cancel. Without this
    // call the dialog stays visible, and Qt then ignores the close event that led here.
    QDialog::reject();
}
