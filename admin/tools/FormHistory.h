#pragma once

#include "customers/objectwindow/IVerlaufFenster.h"
#include "shell/windows/FormVater.h"

#include <QString>

class QListWidget;
class QPushButton;

// "Zuletzt bearbeitet": the objects the object window showed last, newest first, at most 50; the list
// outlives the program run in "History.txt" of the temp folder. Locating a line asks the object window
// (over the bus) to move to that object.
class TFOHistory : public TFOVater, public IVerlaufFenster
{
    Q_OBJECT

public:
    static constexpr int kMaxEntries = 50;

    explicit TFOHistory(QWidget* owner = nullptr);
    // Writes the list back.
    ~TFOHistory() override;

    QWidget* VerlaufWidget() override { return this; }
    void AddObjekt(const QString& Entry) override;
    // The first line that begins with the entry's key (the text up to and with its first blank; the whole
    // text without one); -1 when none.
    int FindEntry(const QString& Entry) const;
    // Sends MSG_LOCATE ["OBJEKT", number] for the selected line; nothing without one.
    void Locate();
    QStringList Entries() const;
    // "History.txt" in the temp folder.
    static QString HistoryFile();

    QListWidget* LBHistory = nullptr;
    QPushButton* BtnLocate = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void load();
    void save() const;
};
