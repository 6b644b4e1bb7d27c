/*
 * The rows of the list widget are the history itself, and no second copy is kept. The constructor
 * fills them from the text file once the widget exists, and the destructor writes them back, so
 * changes reach the disk only when the window is destroyed. AddObjekt uses FindEntry to bring a
 * known object to the top instead of listing it twice, then trims the end. The button, a double
 * click and F11 all lead to Locate, which puts the object number on the message bus.
 */
#include "admin/tools/FormHistory.h"

#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "shell/core/ApplicationPaths.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>
#include <QVBoxLayout>

TFOHistory::TFOHistory(QWidget* owner) : TFOVater(owner, QStringLiteral("FOHistory"))
{
    setWindowTitle(QStringLiteral("Zuletzt bearbeitet"));
    setWindowFlag(Qt::Tool);
    SetFormStorageActive(true);
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Verlauf"), this), 1);
    BtnLocate = new QPushButton(QStringLiteral("Suchen"), this);
    BtnLocate->setObjectName(QStringLiteral("BtnLocate"));
    BtnLocate->setToolTip(QStringLiteral("Sucht das Objekt (F11)"));
    top->addWidget(BtnLocate);
    root->addLayout(top);
    LBHistory = new QListWidget(this);
    LBHistory->setObjectName(QStringLiteral("LBHistory"));
    LBHistory->setToolTip(QStringLiteral("Liste der zuletzt geöffneten Objekte"));
    root->addWidget(LBHistory);
    resize(260, 360);
    connect(BtnLocate, &QPushButton::clicked, this, &TFOHistory::Locate);
    connect(LBHistory, &QListWidget::itemDoubleClicked, this, [this] { Locate(); });
    load();
}

TFOHistory::~TFOHistory()
{
    // The list widget is a child of this window and still exists here, because Qt deletes children
    // only in the base class destructor.
    save();
}

QString TFOHistory::HistoryFile()
{
    return QDir(GetAppPath(apTemp)).filePath(QStringLiteral("History.txt"));
}

QStringList TFOHistory::Entries() const
{
    QStringList out;
    for (int i = 0; i < LBHistory->count(); ++i)
        out << LBHistory->item(i)->text();
    return out;
}

int TFOHistory::FindEntry(const QString& Entry) const
{
    const int blank = Entry.indexOf(u' ');
    // The blank belongs to the key so that a number does not match a longer one: "12 Berger" gives
    // "12 ", which "123 Huber" does not begin with.
    const QString key = blank < 0 ? Entry : Entry.left(blank + 1);
    for (int i = 0; i < LBHistory->count(); ++i)
        if (LBHistory->item(i)->text().startsWith(key)) return i;
    return -1;
}

void TFOHistory::AddObjekt(const QString& Entry)
{
    const QString entry = Entry.trimmed();
    if (entry.isEmpty()) return;
    const int found = FindEntry(entry);
    if (found == 0) return;
    // takeItem hands the row's ownership to the caller, hence the delete.
    if (found > 0) delete LBHistory->takeItem(found);
    LBHistory->insertItem(0, entry);
    while (LBHistory->count() > kMaxEntries)
        delete LBHistory->takeItem(LBHistory->count() - 1);
}

void TFOHistory::Locate()
{
    const QListWidgetItem* item = LBHistory->currentItem();
    // A list can have a current row that is not selected, so both are asked.
    if (!item || !item->isSelected()) return;
    const QString nummer = item->text().section(u' ', 0, 0);
    SendProgramMessage(MSG_LOCATE, QVariantList{QStringLiteral("OBJEKT"), nummer}, this);
}

void TFOHistory::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F11) {
        Locate();
        event->accept();
        return;
    }
    TFOVater::keyPressEvent(event);
}

void TFOHistory::load()
{
    QFile file(HistoryFile());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    QTextStream in(&file);
    QStringList lines;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (!line.trimmed().isEmpty()) lines << line;
    }
    // After a read error nothing is listed, not even the lines read so far.
    if (in.status() != QTextStream::Ok) return;
    LBHistory->addItems(lines.mid(0, kMaxEntries));
}

void TFOHistory::save() const
{
    // The list is written under a temporary name and renamed, so that a failed write keeps the old file.
    QSaveFile file(HistoryFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return;
    QTextStream out(&file);
    for (const QString& line : Entries())
        out << line << '\n';
    // The stream buffers its text, so it has to reach the file before commit renames it.
    out.flush();
    file.commit();
}
