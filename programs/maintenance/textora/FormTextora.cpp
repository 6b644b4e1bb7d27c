/*
 * Builds the converter's window and runs conversions from it. The constructor creates the
 * controls, takes the templates folder from the ini and fills the list; picking another choice
 * refills that list with its own mask. A click on either button settles the conversion file,
 * passes its lines to the data object and then converts the selected template or every listed one,
 * logging one line for each. SetConversion has to come before ConvertFile, because the pairs and
 * the version it keeps decide what a template needs. List entries are bare file names joined to
 * m_templates, so that folder must end with a slash.
 */
#include "programs/maintenance/textora/FormTextora.h"

#include "components/edits/ZPFilenameEdit.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/ini/IniFile.h"
#include "programs/maintenance/textora/DataTextora.h"
#include "shell/core/ApplicationPaths.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Gives callers a folder they can append a file name to: "C:\Vorlagen" becomes "C:/Vorlagen/". An
// empty folder stays empty, since a lone "/" would name the root directory instead of nothing.
QString WithSlash(QString folder)
{
    folder.replace(u'\\', u'/');
    if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
    return folder;
}

QString ReadError(const QString& file)
{
    return QStringLiteral("Fehler beim Lesen der Datei \"%1\"").arg(file);
}

// Choices 0 and 1 share this one file; they differ only in the mask that fills the template list.
const QString PredefinedFile = QStringLiteral("RTFConvertOÖ2024.inf");

} // namespace

// The fallback asks Qt for the program's folder, which needs an existing QApplication, so this
// must not be called before main has created one.
QString TFOTextora::ApplicationFolder()
{
    try {
        return WithSlash(GetAppPath(apApplication));
    } catch (const ERuVexaError&) {
        return WithSlash(QCoreApplication::applicationDirPath());
    }
}

// Returns a path without checking that the file exists; the constructor does that and reports it.
// The fallback is itself guarded against ERuVexaError by ApplicationFolder().
QString TFOTextora::ProgramIniFile()
{
    try {
        return GetIniFilePath();
    } catch (const ERuVexaError&) {
        // No installation to ask ("Application.ini" missing): the application folder's own ini.
        return ApplicationFolder() + QStringLiteral("Ruvexa.ini");
    }
}

// All controls are created and connected before the ini is looked for. With a missing ini the
// object is therefore complete but has an empty list and no templates folder, and the caller has
// to ask IniFound() before showing it.
TFOTextora::TFOTextora(const QString& iniFile, const QString& applicationFolder, QWidget* owner)
    : QWidget(owner), m_application(WithSlash(applicationFolder))
{
    setObjectName(QStringLiteral("FOTextora"));
    setWindowTitle(QStringLiteral("Textora"));
    DMTextora = new TDMTextora(this);

    auto* layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringLiteral("Bestehende Befundvorlagen müssen auf die neuen \n"
                                       "Datenfelder konvertiert werden.\n"
                                       "Bitte klicken sie auf \"Alle konvertieren\", um die \n"
                                       "Umstellung durchzuführen!"));
    Memo1->setMaximumHeight(90);
    layout->addWidget(Memo1);

    auto* middle = new QHBoxLayout;
    FLVorlagen = new QListWidget(this);
    FLVorlagen->setObjectName(QStringLiteral("FLVorlagen"));
    middle->addWidget(FLVorlagen, 1);

    auto* right = new QVBoxLayout;
    RGAuswahl = new QGroupBox(QStringLiteral("Konvertierungsvorgang auswählen "), this);
    RGAuswahl->setObjectName(QStringLiteral("RGAuswahl"));
    RGAuswahlItems = new QButtonGroup(RGAuswahl);
    auto* choices = new QVBoxLayout(RGAuswahl);
    // The position in this list becomes the button id. RGAuswahlClick and BtnConvClick compare ids
    // with 0 and 2, and the hint at the end of the constructor quotes the labels by index, so a
    // new order needs changes there too.
    const QStringList items = {QStringLiteral("Oberösterreich Abnahmebefund 2024"),
                               QStringLiteral("Oberösterreich 2024"),
                               QStringLiteral("Konvertierungsdatei auswählen")};
    for (int i = 0; i < items.size(); ++i) {
        auto* item = new QRadioButton(items.at(i), RGAuswahl);
        RGAuswahlItems->addButton(item, i);
        choices->addWidget(item);
    }
    // Checking a button from code does not emit idClicked. The panel and the list for choice 0 are
    // therefore set up by hand in this constructor.
    RGAuswahlItems->button(0)->setChecked(true);
    right->addWidget(RGAuswahl);

    PAKonfig = new QWidget(this);
    PAKonfig->setObjectName(QStringLiteral("PAKonfig"));
    auto* konfig = new QVBoxLayout(PAKonfig);
    konfig->setContentsMargins(0, 0, 0, 0);
    konfig->addWidget(new QLabel(QStringLiteral("Konfigurationsdatei:"), PAKonfig));
    EDConfig = new TZPFilenameEdit(PAKonfig);
    EDConfig->setObjectName(QStringLiteral("EDConfig"));
    konfig->addWidget(EDConfig);
    PAKonfig->setVisible(false);
    right->addWidget(PAKonfig);

    BtnConv = new QPushButton(QStringLiteral("Vorlage konvertieren"), this);
    BtnConv->setObjectName(QStringLiteral("BtnConv"));
    BtnConvAlle = new QPushButton(QStringLiteral("Alle konvertieren"), this);
    BtnConvAlle->setObjectName(QStringLiteral("BtnConvAlle"));
    right->addWidget(BtnConv);
    right->addWidget(BtnConvAlle);
    right->addStretch(1);
    middle->addLayout(right);
    layout->addLayout(middle, 1);

    LBCurrent = new QLabel(this);
    LBCurrent->setObjectName(QStringLiteral("LBCurrent"));
    layout->addWidget(LBCurrent);
    MEResult = new QPlainTextEdit(this);
    MEResult->setObjectName(QStringLiteral("MEResult"));
    MEResult->setReadOnly(true);
    layout->addWidget(MEResult, 1);
    resize(760, 560);

    connect(RGAuswahlItems, &QButtonGroup::idClicked, this, [this] { RGAuswahlClick(); });
    // Both buttons share one handler, which tells them apart by the pointer passed here.
    connect(BtnConv, &QPushButton::clicked, this, [this] { BtnConvClick(BtnConv); });
    connect(BtnConvAlle, &QPushButton::clicked, this, [this] { BtnConvClick(BtnConvAlle); });

    // Leaves before m_iniFound is set; that flag is how main learns that it has to end with an
    // error code.
    if (!QFileInfo::exists(iniFile)) {
        MessageDlg(ReadError(iniFile), TMsgDlgType::Error, mbOK);
        return;
    }
    m_iniFound = true;
    const IniFile ini(iniFile);
    QString dataFolder;
    try {
        dataFolder = WithSlash(GetAppPath(apData));
    } catch (const ERuVexaError&) {
        // No installation around the program: the templates folder must come from the ini.
    }
    // A data folder "D:/Daten/" without a VORLAGEN entry gives "D:/Daten/Vorlagen/". If the data
    // folder is unknown too, the default is the relative "Vorlagen/", which resolves against the
    // working directory.
    m_templates = WithSlash(ini.ReadString(QStringLiteral("Einstellungen"), QStringLiteral("VORLAGEN"),
                                           dataFolder + QStringLiteral("Vorlagen")));
    // Must be the same mask that RGAuswahlClick uses for choice 0, the one checked at the start.
    fillList(QStringLiteral("*Abnahme*.rtf"));
    EDConfig->SetInitialDir(dataFolder);
    // Only a starting value for choice 2: a click on a convert button under choice 0 or 1 replaces
    // it with the predefined file.
    EDConfig->SetFileName(m_application + QStringLiteral("RTFConvertOÖ.inf"));
    // The installation does not ship the conversion of the two predefined choices (the office gets it
    // with the new forms, see the README): the clerk learns it before choosing, not from the click.
    const QString predefined = m_application + PredefinedFile;
    if (!QFileInfo::exists(predefined))
        MEResult->setPlainText(
            QStringLiteral("Die Konvertierungsdatei \"%1\" ist nicht vorhanden: \"%2\" und \"%3\" können "
                           "nicht konvertiert werden. Eine eigene Datei wird mit \"%4\" gewählt.")
                .arg(predefined, items.at(0), items.at(1), items.at(2)));
}

TFOTextora::~TFOTextora() = default;

// The name filter ignores case, so "*Abnahme*.rtf" also finds "abnahme.RTF". The first row is
// selected to give "Vorlage konvertieren" a target; in an empty list nothing is current and that
// button converts nothing.
void TFOTextora::fillList(const QString& mask)
{
    FLVorlagen->clear();
    FLVorlagen->addItems(QDir(m_templates).entryList({mask}, QDir::Files, QDir::Name | QDir::IgnoreCase));
    if (FLVorlagen->count() > 0) FLVorlagen->setCurrentRow(0);
}

void TFOTextora::RGAuswahlClick()
{
    const int choice = RGAuswahlItems->checkedId();
    PAKonfig->setVisible(choice == 2);
    fillList(choice == 0 ? QStringLiteral("*Abnahme*.rtf") : QStringLiteral("*.rtf"));
}

void TFOTextora::BtnConvClick(QPushButton* sender)
{
    // Set at click time, so the predefined choices do not depend on what the hidden file field
    // held before.
    if (RGAuswahlItems->checkedId() != 2) EDConfig->SetFileName(m_application + PredefinedFile);
    const QString file = EDConfig->FileName();
    if (!QFileInfo::exists(file)) {
        MEResult->setPlainText(ReadError(file));
        MessageDlg(ReadError(file), TMsgDlgType::Error, mbOK);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors form a stack, so each set needs exactly one restore. The destructor does it
    // on every way out, including the early return for an unreadable file.
    struct CursorBack
    {
        ~CursorBack() { QApplication::restoreOverrideCursor(); }
    } cursorBack;
    MEResult->clear();
    QFile in(file);
    // A path can exist and still not open, for example a folder or a file without read permission.
    if (!in.open(QIODevice::ReadOnly)) {
        MEResult->setPlainText(ReadError(file));
        return;
    }
    // The file is read anew at each click, so edits to it take effect without a restart.
    DMTextora->SetConversion(TDMTextora::ConversionLines(in.readAll()));
    if (sender == BtnConvAlle) {
        // A template that fails is logged by convertOne and does not stop the ones after it.
        for (int i = 0; i < FLVorlagen->count(); ++i)
            convertOne(FLVorlagen->item(i)->text());
        MessageDlg(QStringLiteral("Konvertierung beendet. Sie können das Programm nun schließen!"),
                   TMsgDlgType::Information, mbOK);
    } else if (FLVorlagen->currentItem()) {
        convertOne(FLVorlagen->currentItem()->text());
    }
}

// The flags of the data object are asked only when tags changed, and the backup comes first
// because writing is attempted only once the copy exists. "nicht erforderlich" covers both a
// template already at the conversion's version and one without a matching field.
void TFOTextora::convertOne(const QString& name)
{
    LBCurrent->setText(name);
    const bool changed = DMTextora->ConvertFile(m_templates + name);
    QString outcome;
    if (!changed)
        outcome = QStringLiteral(" nicht erforderlich");
    else if (DMTextora->BackupFailed())
        outcome = QStringLiteral(" nicht konvertiert (Sicherungskopie nicht möglich)");
    else if (DMTextora->WriteFailed())
        outcome = QStringLiteral(" nicht konvertiert (Datei konnte nicht geschrieben werden)");
    else
        outcome = QStringLiteral(" abgeschlossen");
    // The outcomes start with a blank because they are appended to the name, as in "Abnahme1.rtf
    // abgeschlossen".
    LBCurrent->setText(LBCurrent->text() + outcome);
    MEResult->appendPlainText(LBCurrent->text());
}
