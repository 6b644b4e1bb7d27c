#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;

// The tiny box in which the user types the one-letter identification of an employee. It has no
// button: the first typed character closes it with OK (Accepted), and EDKenn holds the letter; any
// other result means no input. The caller places it, shows it modally and frees it.
class TZPKennBuchst : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPKennBuchst)

public:
    explicit TZPKennBuchst(QWidget* parent = nullptr);
    ~TZPKennBuchst() override;

    QFrame* Panel1() const { return m_panel; }
    QLabel* Label1() const { return m_label; }
    QLineEdit* EDKenn() const { return m_edit; }

    void EDKennChange();

private:
    QFrame* m_panel;
    QLabel* m_label;
    QLineEdit* m_edit;
};
