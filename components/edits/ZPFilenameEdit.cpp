/*
 * Two boxes whose button lets the user pick a file or a folder. ButtonClick passes a copy of the
 * text to ExecuteDialog, which changes it only when the dialog is confirmed; OnAfterDialog then
 * sees name and verdict, and the verdict it leaves decides whether the copy becomes the text.
 * NameFilters and startFolder turn the stored settings into what the Qt dialogs expect.
 */
#include "components/edits/ZPFilenameEdit.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStyle>

namespace {

QIcon folderGlyph(const QWidget& w)
{
    return w.style()->standardIcon(QStyle::SP_DirOpenIcon);
}

// The folder a dialog starts in: the one of the current text when it exists, else the initial one.
QString startFolder(const QString& current, const QString& initialDir, bool currentIsFolder)
{
    if (!current.isEmpty()) {
        // A bare file name resolves against the working directory, so that folder is then tried
        // before the initial one.
        const QString folder = currentIsFolder ? current : QFileInfo(current).absolutePath();
        if (QDir(folder).exists()) return folder;
    }
    return initialDir;
}

} // namespace

// ---------------------------------------------------------------------------------- TZPFilenameEdit

TZPFilenameEdit::TZPFilenameEdit(QWidget* parent) : TZPCustomBox(parent)
{
    Button().SetGlyph(folderGlyph(*this));
    Button().SetWidth(20);
}

TZPFilenameEdit::~TZPFilenameEdit() = default;

QStringList TZPFilenameEdit::NameFilters(const QString& filter)
{
    QStringList out;
    const QStringList parts = filter.split(u'|');
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    // Parts are read in pairs of description and patterns; a last part without a partner is
    // dropped, and an empty filter gives an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        // Qt reads the patterns from the parentheses, so those in the description go first:
        // "Bilder (*.jpg)" with "*.jpg;*.png" becomes "Bilder (*.jpg *.png)".
        description.remove(trailingPatterns);
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        out << QStringLiteral("%1 (%2)").arg(description.trimmed(), patterns.simplified());
    }
    return out;
}

bool TZPFilenameEdit::ExecuteDialog(QString& name)
{
    QFileDialog dialog(window());
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = NameFilters(m_filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // The 1-based index is clamped: with two filters, 0 selects the first and 5 the second.
        dialog.selectNameFilter(filters.value(qBound(1, m_filterIndex, int(filters.size())) - 1));
    }
    dialog.setDirectory(startFolder(name, m_initialDir, false));
    if (!name.isEmpty()) dialog.selectFile(QFileInfo(name).fileName());
    if (!m_defaultExt.isEmpty()) dialog.setDefaultSuffix(m_defaultExt);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    name = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
    return true;
}

void TZPFilenameEdit::ButtonClick(QObject*)
{
    QString name = Text();
    bool action = ExecuteDialog(name);
    // The handler runs after a cancel too, then with the old text.
    if (OnAfterDialog) OnAfterDialog(this, name, action);
    if (action) SetText(name);
}

// --------------------------------------------------------------------------------- TZPDirectoryEdit

TZPDirectoryEdit::TZPDirectoryEdit(QWidget* parent) : TZPCustomBox(parent)
{
    Button().SetGlyph(folderGlyph(*this));
    Button().SetWidth(20);
}

TZPDirectoryEdit::~TZPDirectoryEdit() = default;

bool TZPDirectoryEdit::ExecuteDialog(QString& dir)
{
    const QString chosen =
        QFileDialog::getExistingDirectory(window(), m_dialogText, startFolder(dir, m_initialDir, true));
    // Qt returns an empty string when the dialog is cancelled.
    if (chosen.isEmpty()) return false;
    dir = QDir::toNativeSeparators(chosen);
    return true;
}

void TZPDirectoryEdit::ButtonClick(QObject*)
{
    QString dir = Text();
    bool action = ExecuteDialog(dir);
    if (OnAfterDialog) OnAfterDialog(this, dir, action);
    if (action) SetText(dir);
}
