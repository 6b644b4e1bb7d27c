#pragma once

#include "components/controls/ZPCustomBox.h"

// An edit for a file name or a folder with a button that opens the file or folder dialog; the chosen
// name becomes the text. Both are boxes, so they have the mandatory colour and keyboard rules.

// (sender, name, action): called after the dialog with the chosen name and whether it was confirmed;
// the handler may change both, and the name becomes the text when action is true.
using TExecOpenDialogEvent = std::function<void(QObject* sender, QString& name, bool& action)>;

class TZPFilenameEdit : public TZPCustomBox
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPFilenameEdit)

public:
    explicit TZPFilenameEdit(QWidget* parent = nullptr);
    ~TZPFilenameEdit() override;

    QString FileName() const { return Text(); }
    void SetFileName(const QString& name) { SetText(name); }
    // Filter in the form "SQL-Skript (*.sql)|*.sql|Alle Dateien (*.*)|*.*".
    QString Filter() const { return m_filter; }
    void SetFilter(const QString& filter) { m_filter = filter; }
    // 1-based index of the filter the dialog starts with.
    int FilterIndex() const { return m_filterIndex; }
    void SetFilterIndex(int index) { m_filterIndex = index; }
    QString InitialDir() const { return m_initialDir; }
    void SetInitialDir(const QString& dir) { m_initialDir = dir; }
    // Extension (without point) added to a name typed without one.
    QString DefaultExt() const { return m_defaultExt; }
    void SetDefaultExt(const QString& ext) { m_defaultExt = ext; }

    // The dialog's name filters for the filter text.
    static QStringList NameFilters(const QString& filter);

    TExecOpenDialogEvent OnAfterDialog;

protected:
    void ButtonClick(QObject* sender) override;
    // Shows the dialog starting at name; true with the chosen name when confirmed.
    virtual bool ExecuteDialog(QString& name);

private:
    QString m_filter;
    int m_filterIndex = 1;
    QString m_initialDir;
    QString m_defaultExt;
};

class TZPDirectoryEdit : public TZPCustomBox
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPDirectoryEdit)

public:
    // The dialog styles of the forms; both open the same folder dialog here.
    enum class TDirDialogKind
    {
        dkVCL,
        dkWin32
    };

    explicit TZPDirectoryEdit(QWidget* parent = nullptr);
    ~TZPDirectoryEdit() override;

    QString Directory() const { return Text(); }
    void SetDirectory(const QString& dir) { SetText(dir); }
    TDirDialogKind DialogKind() const { return m_dialogKind; }
    void SetDialogKind(TDirDialogKind kind) { m_dialogKind = kind; }
    QString InitialDir() const { return m_initialDir; }
    void SetInitialDir(const QString& dir) { m_initialDir = dir; }
    // The text the dialog shows ("Geben Sie hier den Zielordner (USB-Laufwerk) an:").
    QString DialogText() const { return m_dialogText; }
    void SetDialogText(const QString& text) { m_dialogText = text; }

    TExecOpenDialogEvent OnAfterDialog;

protected:
    void ButtonClick(QObject* sender) override;
    virtual bool ExecuteDialog(QString& dir);

private:
    TDirDialogKind m_dialogKind = TDirDialogKind::dkWin32;
    QString m_initialDir;
    QString m_dialogText;
};
