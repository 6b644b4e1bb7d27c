#pragma once

#include "shell/windows/FrameBasis.h"

#include <QListWidget>
#include <functional>

class QLabel;
class QSpinBox;
class TDMKontaktart;
class TZPPageControl;

// A check list of contact kinds whose entries are reordered by dragging them within the list itself.
// The mouse press, the drag test and the drop go to the frame through the three handlers.
class TKontaktCheckList : public QListWidget
{
    Q_OBJECT

public:
    explicit TKontaktCheckList(QWidget* parent = nullptr);

    // The row under the mouse when it was pressed (-1 on no entry).
    std::function<void(int Index)> OnMouseDown;
    // Whether a drag from Source may be dropped here.
    std::function<bool(QObject* Source)> OnDragOver;
    // A drop on the row (-1 on no entry).
    std::function<void(int Index)> OnDragDrop;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// The two rankings of contact kinds: list 1 for property contacts, list 2 for customer contacts, each
// with its number of contacts and up to five kinds K1..K5 (0 = none) taken from the ticked entries
// from top to bottom.
class TFRKontakte : public TFRBasis
{
    Q_OBJECT

public:
    explicit TFRKontakte(QWidget* owner = nullptr, const QString& name = QStringLiteral("FRKontakte"));
    ~TFRKontakte() override;

    TDMKontaktart* DM = nullptr;
    QLabel* LBTitel = nullptr;
    TZPPageControl* PCKontakte = nullptr;
    QSpinBox* EDAnzahl[2] = {};
    TKontaktCheckList* CLKontakte[2] = {};

    // List is 1 or 2; other numbers are ignored (and read as 0).
    void SetKontakte(int List, int K1, int K2, int K3, int K4, int K5);
    int GetKontakt1(int List) const { return kontakt(List, 0); }
    int GetKontakt2(int List) const { return kontakt(List, 1); }
    int GetKontakt3(int List) const { return kontakt(List, 2); }
    int GetKontakt4(int List) const { return kontakt(List, 3); }
    int GetKontakt5(int List) const { return kontakt(List, 4); }
    int GetAnzahl(int List) const;
    void SetAnzahl(int List, int Value);

    // The list from the ranking: the ranked kinds that exist, ticked, then every other kind by ID.
    void FillList(int List);
    // The ranking from the list: the first five ticked entries from the top.
    void ReadList(int List);

    // Reordering: the pressed row is remembered; only a drag from the same list is accepted; a drop on
    // another entry moves the remembered one there and reads the ranking back.
    void ListMouseDown(int List, int Index);
    bool ListDragOver(int List, QObject* Source) const;
    void ListDragDrop(int List, int Index);

    // The kind ID of an entry of the list.
    static int KindOf(const QListWidgetItem* Item);

private:
    int kontakt(int List, int Slot) const;
    bool valid(int List) const { return List == 1 || List == 2; }

    int m_kontakte[2][5] = {};
    int m_dragIndex[2] = {-1, -1};
    bool m_filling = false;
};
