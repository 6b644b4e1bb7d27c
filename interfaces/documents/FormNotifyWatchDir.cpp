#include "interfaces/documents/FormNotifyWatchDir.h"

#include "components/controls/ZPDBComponent.h"
#include "foundation/system/FileRoutines.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kStillWriting = QStringLiteral("Datei wird noch geschrieben. Bitte noch warten !");
const QString kNotStored = QStringLiteral("Datei konnte nicht zum Objekt gespeichert werden !");

} // namespace

TFONotifyWatchDir::TFONotifyWatchDir(QWidget* owner) : TFOVater(owner, QStringLiteral("FONotifyWatchDir"))
{
    setWindowTitle(QStringLiteral("Benachrichtigung"));
    auto* intro = new QLabel(QStringLiteral("Das überwachte Verzeichnis meldet folgende neue Datei:"), this);
    intro->setObjectName(QStringLiteral("LblText"));
    LblFilename = new QLabel(this);
    LblFilename->setObjectName(QStringLiteral("LblFilename"));
    LblFilename->setTextFormat(Qt::PlainText);
    LblFilename->setWordWrap(true);
    QFont bold = LblFilename->font();
    bold.setBold(true);
    LblFilename->setFont(bold);
    LblMessage = new QLabel(this);
    LblMessage->setObjectName(QStringLiteral("LblMessage"));
    LblMessage->setStyleSheet(QStringLiteral("color: #c00000;"));
    auto* hint =
        new QLabel(QStringLiteral("Bitte wechseln Sie zum Objekt, dem diese Datei zugeordnet werden soll und "
                                  "klicken Sie dann auf OK !"),
                   this);
    hint->setObjectName(QStringLiteral("LblHinweis"));
    hint->setWordWrap(true);
    BtnSpeichern = new QPushButton(QStringLiteral("OK"), this);
    BtnSpeichern->setObjectName(QStringLiteral("BtnSpeichern"));
    BtnSpeichern->setDefault(true);
    BtnEsc = new QPushButton(QStringLiteral("Abbruch"), this);
    BtnEsc->setObjectName(QStringLiteral("BtnEsc"));
    ZPTimer = new TZPTimer(this);
    ZPTimer->setObjectName(QStringLiteral("ZPTimer"));
    ZPTimer->SetInterval(1000);
    ZPTimer->OnTimer = [this](QObject*) { ZPTimerTimer(); };

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnSpeichern);
    buttons->addWidget(BtnEsc);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(LblFilename);
    layout->addWidget(LblMessage);
    layout->addWidget(hint);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(BtnSpeichern, &QPushButton::clicked, this, &TFONotifyWatchDir::BtnSpeichernClick);
    connect(BtnEsc, &QPushButton::clicked, this, &TFONotifyWatchDir::BtnEscClick);
}

TFONotifyWatchDir::~TFONotifyWatchDir() = default;

void TFONotifyWatchDir::SetWatchDir(const QString& Folder)
{
    m_watchDir = Folder.isEmpty() || Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
}

void TFONotifyWatchDir::ShowFile(const QString& FileName)
{
    LblFilename->setText(FileName);
    show();
    raise();
}

QString TFONotifyWatchDir::FullName() const
{
    return m_watchDir + LblFilename->text();
}

void TFONotifyWatchDir::showEvent(QShowEvent* event)
{
    TFOVater::showEvent(event);
    FormShow();
}

void TFONotifyWatchDir::FormShow()
{
    LblMessage->clear();
}

void TFONotifyWatchDir::BtnSpeichernClick()
{
    if (!StoreCallback) return;
    // A file that is gone is no longer written: the callback reports that it cannot be stored.
    if (IsFileLocked(FullName())) {
        LblMessage->setText(kStillWriting);
        ZPTimer->SetEnabled(true);
        return;
    }
    if (StoreCallback(FullName()))
        close();
    else
        LblMessage->setText(kNotStored);
}

void TFONotifyWatchDir::ZPTimerTimer()
{
    if (IsFileLocked(FullName())) {
        LblMessage->setText(kStillWriting);
        return;
    }
    ZPTimer->SetEnabled(false);
    LblMessage->clear();
}

void TFONotifyWatchDir::BtnEscClick()
{
    close();
}
