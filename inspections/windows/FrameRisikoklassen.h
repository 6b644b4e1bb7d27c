#pragma once

#include <QFrame>
#include <QList>

class TZPDataSource;
class TZPDBRadioButton;

// The risk class of the property (field FBArt of the inspection row): one radio button per letter of the
// option "RISIKOKLASSEN", 30 pixels apart, in the order the option lists them.
class TFRRisikoklassen : public QFrame
{
    Q_OBJECT

public:
    explicit TFRRisikoklassen(QWidget* parent = nullptr);
    ~TFRRisikoklassen() override;

    // The owner binds it to its inspection list.
    TZPDataSource* SRObjekt = nullptr;
    QList<TZPDBRadioButton*> Buttons;
};
