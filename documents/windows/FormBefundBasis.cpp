/*
 * Hosts an RTF editor kit in a program window and ties the kit's save question to the closing of
 * the window. The kit does the editing and file work; this class supplies the texts, opens a file
 * named on the command line and decides whether the window may close.
 */
#include "documents/windows/FormBefundBasis.h"

#include "documents/windows/RtfEditorKit.h"
#include "foundation/errors/MessageDlg.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

RtfEditorKit::Texts befundTexts()
{
    RtfEditorKit::Texts t;
    t.Untitled = QStringLiteral("Untitled");
    t.TitleSuffix = ApplicationTitle();
    t.SaveQuestion = QStringLiteral("Änderungen speichern ?");
    t.Overwrite = QStringLiteral("OK to overwrite %1");
    t.Position = QStringLiteral("Line: %1   Col: %2");
    t.Modified = QStringLiteral("Modified");
    t.WordProcessor = true;
    t.NewDocument = false;
    return t;
}

} // namespace

// The kit gets CheckFileSave as a callback. It is a virtual call made when the question arises, so
// a descendant's override takes effect there.
TFOBefundBasis::TFOBefundBasis(QWidget* owner)
    : TFOBasis(owner, QStringLiteral("FOBefundBasis")),
      m_kit(new RtfEditorKit(this, befundTexts(), [this] { return CheckFileSave(); }))
{
    resize(760, 520);
    const QStringList args = QCoreApplication::arguments();
    // Argument 0 is the program itself. An argument that is a directory or names no existing file
    // is ignored, and the editor starts without it.
    if (args.size() > 1 && QFileInfo(args.at(1)).isFile()) m_kit->PerformFileOpen(args.at(1));
}

TFOBefundBasis::~TFOBefundBasis() = default;

TZPRichEdit* TFOBefundBasis::Editor() const
{
    return m_kit->Editor();
}

bool TFOBefundBasis::CheckFileSave()
{
    return m_kit->AskSaveChanges();
}

void TFOBefundBasis::FormCloseQuery(bool& CanClose)
{
    TFOBasis::FormCloseQuery(CanClose);
    // Asked only when the base agrees to close, so the user gets no save question for a close that
    // is refused anyway.
    if (CanClose) CanClose = CheckFileSave();
}
